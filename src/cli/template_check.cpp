#include "cli/template_check.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <thread>
#include <utility>

#include "cli/template_probes.h"

namespace qirvo {

namespace {

bool overlaps(Point a, Point b, int width, int height) {
  return std::abs(a.x - b.x) < width && std::abs(a.y - b.y) < height;
}

bool inside(Rect box, Rect area) {
  return box.left >= area.left && box.top >= area.top && box.right <= area.right &&
         box.bottom <= area.bottom;
}

// Counts the template's passing pixels at places of one screen, giving up on a place once it
// cannot reach a given count.
class PlaceScorer {
 public:
  PlaceScorer(const Raster& screen, const Raster& templ, const SearchSettings& rule)
      : screen_(screen),
        table_(rule.threshold),
        t_(templateProbes(templ, screen.width(), rule, table_)) {}

  // The place's score, or none when it has fewer than `atLeast` passing pixels.
  std::optional<ScoredMatch> score(Point at, int atLeast) const {
    const std::uint32_t* base =
        screen_.data() + static_cast<std::ptrdiff_t>(at.y) * screen_.width() + at.x;
    const int allowed = t_.total - atLeast;
    int fails = 0;
    if (table_.equalityOnly()) {
      for (const Probe& p : t_.probes)
        if (!EqualWords{}(base[p.offset], p.word) && ++fails > allowed) return std::nullopt;
    } else {
      const TableWords match{&table_};
      for (const Probe& p : t_.probes)
        if (!match(base[p.offset], p.word) && ++fails > allowed) return std::nullopt;
    }
    return ScoredMatch{at, t_.total - fails, t_.total};
  }

 private:
  const Raster& screen_;
  const MatchTable table_;
  const TemplateProbes t_;
};

bool better(const ScoredMatch& a, const std::optional<ScoredMatch>& b) {
  return !b || a.passing > b->passing ||
         (a.passing == b->passing && std::pair(a.at.y, a.at.x) < std::pair(b->at.y, b->at.x));
}

inline constexpr int kMostThreads = 8;

// Runs work(part, thread) for part 0 .. parts - 1 on as many cores as there are; `thread`
// (below kMostThreads) tells which thread runs it.
template <class Work>
void onCores(int parts, Work work) {
  const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                                 std::clamp(parts, 1, kMostThreads));
  std::atomic<int> next{0};
  const auto run = [&](int thread) {
    for (int part = next++; part < parts; part = next++) work(part, thread);
  };
  std::vector<std::jthread> helpers;
  for (int i = 1; i < threads; ++i) helpers.emplace_back(run, i);
  run(0);
}

// The best place that overlaps none of `places`, among those that share a tile of the
// template pixel for pixel. Places that share more tiles are scored first, and a place only
// as far as it can still beat the best so far, so a poor one costs little.
std::optional<ScoredMatch> bestRival(const Raster& screen, const Raster& searched, Rect area,
                                     const Raster& templ, const SearchSettings& rule,
                                     const std::vector<Point>& places, std::size_t placeCount) {
  const int tw = templ.width();
  const int th = templ.height();
  // With places the search cannot list, everything overlaps one of them or is unknown.
  if (placeCount > places.size()) return std::nullopt;
  const int columns = std::min(kCheckTiles, tw);
  const int rows = std::min(kCheckTiles, th);
  const MatchTable table(rule.threshold);
  std::vector<std::vector<Point>> sightings(static_cast<std::size_t>(columns * rows));
  onCores(columns * rows, [&](int i, int) {
    const int row = i / columns;
    const int column = i % columns;
    const Rect tile{tw * column / columns, th * row / rows, tw * (column + 1) / columns,
                    th * (row + 1) / rows};
    auto found = findTemplate(searched, cropOf(templ, tile), rule, kTileSightings + 1, table);
    if (found.size() > kTileSightings) return;
    for (Point& s : found) s = {area.left + s.x - tile.left, area.top + s.y - tile.top};
    sightings[static_cast<std::size_t>(i)] = std::move(found);
  });
  std::map<std::pair<int, int>, int> shared;  // by (y, x): how many tiles lead there
  for (const auto& tile : sightings) {
    for (const Point at : tile) {
      if (!inside({at.x, at.y, at.x + tw, at.y + th}, area)) continue;
      if (std::any_of(places.begin(), places.end(),
                      [&](Point q) { return overlaps(at, q, tw, th); }))
        continue;
      ++shared[{at.y, at.x}];
    }
  }
  std::vector<std::pair<int, Point>> order;
  for (const auto& [yx, tiles] : shared) order.push_back({tiles, {yx.second, yx.first}});
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  const PlaceScorer scorer(screen, templ, rule);
  std::atomic<int> bound{0};  // the best count so far: a place below it is given up
  std::vector<std::optional<ScoredMatch>> best(kMostThreads);  // each thread's own
  constexpr int kBatch = 64;
  const int batches = static_cast<int>((order.size() + kBatch - 1) / kBatch);
  onCores(batches, [&](int batch, int thread) {
    auto& mine = best[static_cast<std::size_t>(thread)];
    const std::size_t end = std::min(order.size(), static_cast<std::size_t>(batch + 1) * kBatch);
    for (std::size_t i = static_cast<std::size_t>(batch) * kBatch; i < end; ++i) {
      const auto m = scorer.score(order[i].second, bound.load(std::memory_order_relaxed));
      if (!m || !better(*m, mine)) continue;
      mine = m;
      for (int b = bound.load(); b < m->passing && !bound.compare_exchange_weak(b, m->passing);) {
      }
    }
  });
  std::optional<ScoredMatch> all;
  for (const auto& m : best)
    if (m && better(*m, all)) all = m;
  return all;
}

// The smallest part of the template that matches at `anchor` and nowhere else; parts with
// nothing to compare are skipped.
std::optional<Rect> uniqueCrop(const Raster& screen, const Raster& searched, const Raster& templ,
                               const SearchSettings& rule, Point anchor) {
  const int tw = templ.width();
  const int th = templ.height();
  // Counts over the template's rectangles, from sums of its top-left parts: the pixels
  // compared, and those that fail at the anchor. A part matches there when it holds no
  // failing pixel, so millions of parts cost no more than a look each.
  const auto at = [&](const std::vector<int>& sums, int x, int y) {
    return sums[static_cast<std::size_t>(y) * (tw + 1) + x];
  };
  std::vector<int> compared(static_cast<std::size_t>(tw + 1) * (th + 1));
  std::vector<int> failing(compared.size());
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      const ColourValue t = templ.at(x, y);
      const bool counts = t != rule.transparent;
      const bool fails =
          counts && !pixelMatches(screen.at(anchor.x + x, anchor.y + y), t, rule.threshold);
      const std::size_t i = static_cast<std::size_t>(y + 1) * (tw + 1) + x + 1;
      compared[i] = counts + at(compared, x + 1, y) + at(compared, x, y + 1) - at(compared, x, y);
      failing[i] = fails + at(failing, x + 1, y) + at(failing, x, y + 1) - at(failing, x, y);
    }
  }
  const auto count = [&](const std::vector<int>& sums, Rect r) {
    return at(sums, r.right, r.bottom) - at(sums, r.left, r.bottom) - at(sums, r.right, r.top) +
           at(sums, r.left, r.top);
  };
  std::vector<std::pair<int, int>> shapes;
  for (int h = 1; h <= th; ++h)
    for (int w = 1; w <= tw; ++w) shapes.push_back({w, h});
  std::stable_sort(shapes.begin(), shapes.end(),
                   [](auto a, auto b) { return a.first * a.second < b.first * b.second; });
  int trials = 0;
  for (const auto& [w, h] : shapes) {
    for (int y = 0; y + h <= th; ++y) {
      for (int x = 0; x + w <= tw; ++x) {
        const Rect part{x, y, x + w, y + h};
        if (count(compared, part) == 0 || count(failing, part) != 0) continue;
        if (++trials > kCropTrials) return std::nullopt;
        if (findTemplate(searched, cropOf(templ, part), rule, 2).size() == 1) return part;
      }
    }
  }
  return std::nullopt;
}

// The screen around the template's place: `box` without its part `inner` (relative to
// box, where the template lies), compared pixel by pixel with the same shape at `to`.
bool sameAround(const Raster& screen, const SearchSettings& rule, Rect box, Rect inner, Point to) {
  for (int y = 0; y < box.height(); ++y) {
    for (int x = 0; x < box.width(); ++x) {
      if (x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom) continue;
      const ColourValue key = screen.at(box.left + x, box.top + y);
      if (key == rule.transparent) continue;
      if (!pixelMatches(screen.atOrBlack(to.x + x, to.y + y), key, rule.threshold)) return false;
    }
  }
  return true;
}

// The template at places[0] grown by the same margin on every side (clipped to the area)
// until no other place shows the same piece of screen.
std::optional<Rect> uniqueScreenCrop(const Raster& screen, const Raster& templ,
                                     const SearchSettings& rule, Rect area,
                                     const std::vector<Point>& places) {
  const int tw = templ.width();
  const int th = templ.height();
  const Point first = places.front();
  for (int d = 1;; ++d) {
    const Rect grown =
        Rect{first.x - d, first.y - d, first.x + tw + d, first.y + th + d}.intersected(area);
    const Rect inner{first.x - grown.left, first.y - grown.top, first.x - grown.left + tw,
                     first.y - grown.top + th};
    bool alone = true;
    for (std::size_t i = 1; alone && i < places.size(); ++i) {
      const Point to{places[i].x - inner.left, places[i].y - inner.top};
      const Rect there{to.x, to.y, to.x + grown.width(), to.y + grown.height()};
      if (inside(there, area) && sameAround(screen, rule, grown, inner, to)) alone = false;
    }
    if (alone) return grown;
    if (grown == area) return std::nullopt;
  }
}

}  // namespace

CheckReport checkTemplate(const Raster& screen, const Raster& templ, const SearchSettings& rule,
                          std::optional<Rect> region) {
  CheckReport report;
  Rect area = screen.bounds();
  if (region) area = area.intersected(*region);
  if (templ.empty() || templ.width() > area.width() || templ.height() > area.height())
    return report;
  // The screen itself when the region is all of it: a copy of a screen costs milliseconds.
  const bool whole = area == screen.bounds();
  const Raster part = whole ? Raster() : cropOf(screen, area);
  const Raster& searched = whole ? screen : part;
  const auto all = findTemplate(searched, templ, rule);
  report.placeCount = all.size();
  for (std::size_t i = 0; i < all.size() && i < kListedPlaces; ++i)
    report.places.push_back({all[i].x + area.left, all[i].y + area.top});
  report.rival = bestRival(screen, searched, area, templ, rule, report.places, report.placeCount);
  if (report.placeCount == 0 && report.rival)
    report.crop = uniqueCrop(screen, searched, templ, rule, report.rival->at);
  if (report.placeCount > 1 && report.placeCount <= kListedPlaces)
    report.screenCrop = uniqueScreenCrop(screen, templ, rule, area, report.places);
  return report;
}

}  // namespace qirvo
