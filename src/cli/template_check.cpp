#include "cli/template_check.h"

#include <algorithm>
#include <cstdint>
#include <set>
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

// The best place that overlaps none of `places`, among those that share a tile of the
// template pixel for pixel. A place is scored only as far as it can still beat the best so
// far, so a poor one costs little.
std::optional<ScoredMatch> bestRival(const Raster& screen, const Raster& searched, Rect area,
                                     const Raster& templ, const SearchSettings& rule,
                                     const std::vector<Point>& places, std::size_t placeCount) {
  const int tw = templ.width();
  const int th = templ.height();
  // With places the search cannot list, everything overlaps one of them or is unknown.
  if (placeCount > places.size()) return std::nullopt;
  const auto taken = [&](Point p) {
    return std::any_of(places.begin(), places.end(),
                       [&](Point q) { return overlaps(p, q, tw, th); });
  };
  const PlaceScorer scorer(screen, templ, rule);
  std::set<std::pair<int, int>> seen;
  std::optional<ScoredMatch> best;
  const int columns = std::min(kCheckTiles, tw);
  const int rows = std::min(kCheckTiles, th);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const Rect tile{tw * column / columns, th * row / rows, tw * (column + 1) / columns,
                      th * (row + 1) / rows};
      const auto sightings = findTemplate(searched, cropOf(templ, tile), rule, kTileSightings + 1);
      if (sightings.size() > kTileSightings) continue;
      for (const Point s : sightings) {
        const Point at{area.left + s.x - tile.left, area.top + s.y - tile.top};
        if (!inside({at.x, at.y, at.x + tw, at.y + th}, area) || taken(at) ||
            !seen.insert({at.y, at.x}).second)
          continue;
        const auto m = scorer.score(at, best ? best->passing : 0);
        if (!m) continue;
        if (!best || m->passing > best->passing ||
            (m->passing == best->passing &&
             std::pair(m->at.y, m->at.x) < std::pair(best->at.y, best->at.x)))
          best = m;
      }
    }
  }
  return best;
}

// The smallest part of the template that matches at `anchor` and nowhere else; parts with
// nothing to compare are skipped.
std::optional<Rect> uniqueCrop(const Raster& screen, const Raster& templ,
                               const SearchSettings& rule, Rect area, Point anchor) {
  const int tw = templ.width();
  const int th = templ.height();
  std::vector<std::pair<int, int>> shapes;
  for (int h = 1; h <= th; ++h)
    for (int w = 1; w <= tw; ++w) shapes.push_back({w, h});
  std::stable_sort(shapes.begin(), shapes.end(),
                   [](auto a, auto b) { return a.first * a.second < b.first * b.second; });
  const Raster searched = cropOf(screen, area);
  int trials = 0;
  for (const auto& [w, h] : shapes) {
    for (int y = 0; y + h <= th; ++y) {
      for (int x = 0; x + w <= tw; ++x) {
        const Rect part{x, y, x + w, y + h};
        const Raster piece = cropOf(templ, part);
        const ScoredMatch here = scoreAt(screen, piece, {anchor.x + x, anchor.y + y}, rule);
        if (here.total == 0 || !here.exact()) continue;
        if (++trials > kCropTrials) return std::nullopt;
        if (findTemplate(searched, piece, rule, 2).size() == 1) return part;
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
  const Raster searched = cropOf(screen, area);
  const auto all = findTemplate(searched, templ, rule);
  report.placeCount = all.size();
  for (std::size_t i = 0; i < all.size() && i < kListedPlaces; ++i)
    report.places.push_back({all[i].x + area.left, all[i].y + area.top});
  report.rival = bestRival(screen, searched, area, templ, rule, report.places, report.placeCount);
  if (report.placeCount == 0 && report.rival)
    report.crop = uniqueCrop(screen, templ, rule, area, report.rival->at);
  if (report.placeCount > 1 && report.placeCount <= kListedPlaces)
    report.screenCrop = uniqueScreenCrop(screen, templ, rule, area, report.places);
  return report;
}

}  // namespace qirvo
