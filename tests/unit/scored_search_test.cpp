#include "cli/scored_search.h"

#include <gtest/gtest.h>

#include <random>

#include "cli/template_check.h"

namespace qirvo {

void PrintTo(const ScoredMatch& m, std::ostream* os) {
  *os << "(" << m.at.x << "," << m.at.y << " " << m.passing << "/" << m.total << ")";
}

namespace {

// A few colours close to each other, so that lower thresholds and scores find more.
Raster randomPicture(std::mt19937& random, int w, int h, int colours) {
  const ColourValue palette[] = {makeColour(200, 100, 50), kBlack, makeColour(190, 95, 48),
                                 makeColour(10, 250, 0), kWhite};
  std::uniform_int_distribution<int> pick(0, colours - 1);
  Raster r(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.set(x, y, palette[pick(random)]);
  return r;
}

struct Case {
  const char* name;
  double threshold;
  double minScore;
  std::optional<Rect> region;
  std::size_t max;
};

TEST(ScoredSearch, EqualsTheNaiveSearch) {
  const Case cases[] = {
      {"exact", 1.0, 1.0, std::nullopt, SIZE_MAX},
      {"exact in a region", 1.0, 1.0, Rect{5, 3, 30, 22}, SIZE_MAX},
      {"exact, the first three", 0.95, 1.0, std::nullopt, 3},
      {"near", 1.0, 0.8, std::nullopt, SIZE_MAX},
      {"near, similar colours", 0.95, 0.75, std::nullopt, SIZE_MAX},
      {"near in a region off the edge", 1.0, 0.7, Rect{-4, 10, 25, 60}, SIZE_MAX},
      {"near, the best two", 1.0, 0.6, std::nullopt, 2},
      {"every place", 1.0, 0.0, std::nullopt, SIZE_MAX},
      {"threshold 0", 0.0, 0.5, std::nullopt, SIZE_MAX},
  };
  std::mt19937 random(11);
  std::size_t found = 0;
  for (const Case& c : cases) {
    for (int round = 0; round < 25; ++round) {
      const Raster screen = randomPicture(random, 36, 28, 2 + round % 4);
      const int tw = 1 + round % 6;
      const int th = 1 + (round * 7) % 5;
      Raster templ = randomPicture(random, tw, th, 2 + round % 4);
      if (round % 3) {
        // A piece of the screen, with a pixel changed: near it, not exactly.
        const Point at{round % 25, round % 20};
        templ = cropOf(screen, {at.x, at.y, at.x + tw, at.y + th});
        if (round % 2) templ.set(tw / 2, th / 2, makeColour(1, 2, 3));
      }
      const ScoredQuery q{{c.threshold, round % 5 ? kBlack : kWhite}, c.minScore, c.region, c.max};
      const auto fast = searchScored(screen, templ, q);
      ASSERT_EQ(fast, searchScoredNaive(screen, templ, q)) << c.name << ", round " << round;
      found += fast.size();
    }
  }
  EXPECT_GT(found, 100u);
}

TEST(ScoredSearch, MergingKeepsTheBestOfOverlappingPlaces) {
  const auto m = [](int x, int y, int passing) { return ScoredMatch{{x, y}, passing, 10}; };
  // 4 x 3 boxes: (0,0) overlaps (3,2); (7,0) and (-3,-2) only touch it at an edge or not.
  const auto merged = mergeOverlapping({m(0, 0, 8), m(3, 2, 9), m(7, 0, 8), m(-3, -2, 8)}, 4, 3);
  EXPECT_EQ(merged, (std::vector<ScoredMatch>{m(3, 2, 9), m(-3, -2, 8), m(7, 0, 8)}));
  // Equal scores: the first in reading order stays.
  EXPECT_EQ(mergeOverlapping({m(1, 1, 7), m(0, 1, 7)}, 2, 2), (std::vector{m(0, 1, 7)}));
}

TEST(ScoredSearch, PassingNeededIsExactAtEveryShare) {
  for (int total = 1; total <= 300; ++total) {
    for (int k = 0; k <= total; ++k) {
      const double share = static_cast<double>(k) / total;
      ASSERT_EQ(passingNeeded(share, total), k) << k << "/" << total;
    }
  }
  EXPECT_EQ(passingNeeded(0.9, 10609), 9549);  // 9548.1 passing pixels round up
  EXPECT_EQ(passingNeeded(-1, 5), 0);
  EXPECT_EQ(passingNeeded(2, 5), 5);
}

// A screen of noise with the template's pattern planted where a test wants it.
struct Planted {
  Raster screen;
  Raster templ;
};

Planted planted(std::vector<Point> at) {
  std::mt19937 random(5);
  Planted p{randomPicture(random, 60, 40, 5), randomPicture(random, 8, 6, 5)};
  for (const Point q : at) p.screen.blit(p.templ, 0, 0, 8, 6, q.x, q.y);
  return p;
}

TEST(CheckTemplate, FoundOnceWithItsNearestRival) {
  Planted p = planted({{10, 5}});
  // Elsewhere, the same pattern with three pixels changed: the rival, 45 of 48 (or fewer,
  // where the pattern has the transparent colour).
  p.screen.blit(p.templ, 0, 0, 8, 6, 40, 30);
  for (const Point q : {Point{41, 30}, Point{44, 33}, Point{47, 35}})
    p.screen.set(q.x, q.y, makeColour(1, 2, 3));
  const CheckReport r = checkTemplate(p.screen, p.templ, {}, std::nullopt);
  EXPECT_TRUE(r.unique());
  EXPECT_EQ(r.places, (std::vector<Point>{{10, 5}}));
  ASSERT_TRUE(r.rival);
  EXPECT_EQ(r.rival->at, (Point{40, 30}));
  EXPECT_EQ(*r.rival, scoreAt(p.screen, p.templ, {40, 30}, {}));
  EXPECT_LT(r.rival->passing, r.rival->total);
  EXPECT_FALSE(r.crop);
  EXPECT_FALSE(r.screenCrop);
}

TEST(CheckTemplate, FoundTwiceHasNoUniqueCropButAScreenPieceAroundIt) {
  Planted p = planted({{10, 5}, {40, 20}});
  const CheckReport r = checkTemplate(p.screen, p.templ, {}, std::nullopt);
  EXPECT_FALSE(r.unique());
  EXPECT_EQ(r.placeCount, 2u);
  EXPECT_FALSE(r.crop);
  ASSERT_TRUE(r.screenCrop);
  // The piece of the screen holds the first place and is found there alone.
  const Rect c = *r.screenCrop;
  EXPECT_LE(c.left, 10);
  EXPECT_GE(c.right, 18);
  EXPECT_EQ(searchScored(p.screen, cropOf(p.screen, c), {}).size(), 1u);
  EXPECT_EQ(c.width(), 8 + 2);  // one pixel around it is enough on noise
  // Inside a region that holds only the second place, the template is unique.
  const CheckReport inRegion = checkTemplate(p.screen, p.templ, {}, Rect{30, 10, 60, 40});
  EXPECT_EQ(inRegion.places, (std::vector<Point>{{40, 20}}));
}

TEST(CheckTemplate, NotFoundGivesTheSmallestPartFoundOnceAtTheClosestPlace) {
  Planted p = planted({{20, 12}});
  // The screen changed under the template's left column: it is found nowhere.
  for (int y = 12; y < 18; ++y) p.screen.set(20, y, makeColour(7, 7, 7));
  const CheckReport r = checkTemplate(p.screen, p.templ, {}, std::nullopt);
  EXPECT_EQ(r.placeCount, 0u);
  ASSERT_TRUE(r.rival);
  EXPECT_EQ(r.rival->at, (Point{20, 12}));
  ASSERT_TRUE(r.crop);
  const Rect c = *r.crop;
  EXPECT_GE(c.left, 1);  // the changed column is left out
  const Raster part = cropOf(p.templ, c);
  EXPECT_EQ(searchScored(p.screen, part, {}),
            (std::vector<ScoredMatch>{
                {{20 + c.left, 12 + c.top}, c.width() * c.height(), c.width() * c.height()}}));
  // Nothing smaller is found exactly once there: every smaller part is found elsewhere too.
  for (int h = 1; h <= 6; ++h)
    for (int w = 1; w <= 8; ++w)
      for (int y = 0; w * h < c.width() * c.height() && y + h <= 6; ++y)
        for (int x = 1; x + w <= 8; ++x)
          ASSERT_NE(searchScored(p.screen, cropOf(p.templ, {x, y, x + w, y + h}), {}).size(), 1u)
              << x << "," << y << " " << w << "x" << h;
}

}  // namespace
}  // namespace qirvo
