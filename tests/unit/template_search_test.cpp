#include "cli/template_search.h"

#include <gtest/gtest.h>

#include <random>

#include "picture/match_rule.h"

namespace qirvo {
namespace {

TEST(MatchTable, AnswersWhatTheRuleAnswers) {
  for (const double t : {0.0, 0.5, 0.55, 0.9, 0.95, 0.9999999, 1.0, 1.0000001, 1.5}) {
    const MatchTable table(t);
    bool onlyEqual = true;
    for (int k = 0; k < 256; ++k) {
      for (int p = 0; p < 256; ++p) {
        ASSERT_EQ(table.channel(p, k), channelMatches(p, k, t)) << t << " " << p << " " << k;
        onlyEqual = onlyEqual && channelMatches(p, k, t) == (p == k);
      }
    }
    EXPECT_EQ(table.equalityOnly(), onlyEqual) << t;
    for (int k = 0; k < 256; ++k) {
      bool all = true;
      for (int p = 0; p < 256; ++p) all = all && channelMatches(p, k, t);
      EXPECT_EQ(table.matchesEveryPixel(makeColour(k, k, k)), all) << t << " " << k;
    }
  }
  EXPECT_TRUE(MatchTable(1.0).equalityOnly());
  EXPECT_FALSE(MatchTable(0.95).equalityOnly());
}

// A few colours close to each other, so that lower thresholds find more than 1.0.
Raster randomPicture(std::mt19937& random, int w, int h) {
  const ColourValue palette[] = {makeColour(200, 100, 50), makeColour(190, 95, 48), kBlack,
                                 makeColour(10, 250, 0), kWhite};
  std::uniform_int_distribution<int> pick(0, 4);
  Raster r(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.set(x, y, palette[pick(random)]);
  return r;
}

Raster crop(const Raster& from, Rect r) {
  Raster out(r.width(), r.height());
  out.blit(from, r.left, r.top, r.width(), r.height(), 0, 0);
  return out;
}

TEST(TemplateSearch, EqualsTheNaiveSearch) {
  std::mt19937 random(7);
  int found = 0;
  for (int round = 0; round < 60; ++round) {
    const Raster screen = randomPicture(random, 40, 30);
    const int tw = 1 + round % 5;
    const int th = 1 + round % 3;
    // A piece of the screen, so it is found at least there; a black pixel of it is ignored.
    const Rect at{round % 30, round % 20, round % 30 + tw, round % 20 + th};
    const Raster templ = round % 7 == 0 ? randomPicture(random, tw, th) : crop(screen, at);
    for (const double t : {1.0, 0.95, 0.5, 0.0}) {
      const SearchSettings s{t, round % 2 ? kBlack : kWhite};
      const auto fast = findTemplate(screen, templ, s);
      ASSERT_EQ(fast, findTemplateNaive(screen, templ, s)) << round << " " << t;
      found += static_cast<int>(fast.size());
    }
  }
  EXPECT_GT(found, 0);
}

TEST(TemplateSearch, EdgeCases) {
  const Raster screen(6, 4, kWhite);
  // Larger than the screen: nowhere.
  EXPECT_TRUE(findTemplate(screen, Raster(7, 1, kWhite), {}).empty());
  // All transparent: everywhere, in reading order.
  const auto all = findTemplate(screen, Raster(5, 3, kBlack), {});
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1], (Point{1, 0}));
  EXPECT_EQ(all[2], (Point{0, 1}));
  // The same size as the screen.
  EXPECT_EQ(findTemplate(screen, Raster(6, 4, kWhite), {}), (std::vector<Point>{Point{0, 0}}));
  // One colour everywhere but the template's last pixel: nowhere.
  Raster almost(5, 3, kWhite);
  almost.set(4, 2, makeColour(1, 2, 3));
  EXPECT_TRUE(findTemplate(screen, almost, {}).empty());
}

}  // namespace
}  // namespace qirvo
