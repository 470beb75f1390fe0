/*
 * Finds where a template lies on a screen when some of its pixels may fail, scoring each place by
 * its count of passing non-transparent pixels. searchScored clips the query region to the screen
 * and crops to it, then works out how many passing pixels a place needs. With every pixel needed
 * it hands off to the plain findTemplate. Otherwise it splits the start rows between threads
 * running scanScored, keeps the best non-overlapping places with mergeOverlapping, trims to
 * maxResults and shifts back to screen coordinates. searchScoredNaive gives the same answer by
 * scoring every pixel of every place with scoreAt.
 */
#include "cli/scored_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "cli/template_probes.h"

namespace qirvo {

namespace {

// Order used for merging: more passing pixels first, then top to bottom, then left to right.
bool before(const ScoredMatch& a, const ScoredMatch& b) {
  if (a.passing != b.passing) return a.passing > b.passing;
  if (a.at.y != b.at.y) return a.at.y < b.at.y;
  return a.at.x < b.at.x;
}

// Two width x height boxes overlap when both offsets are smaller than the size; with width 10, x 0
// and 9 overlap but 0 and 10 do not.
bool overlap(Point a, Point b, int width, int height) {
  return std::abs(a.x - b.x) < width && std::abs(a.y - b.y) < height;
}

// Lines firstY..endY - 1 of positions. A place is given up at the failure that leaves it
// below the score, so a wrong place costs about as many compares as it may fail; the pixel
// that gave it up is compared first at the next place, as the plain search learns.
template <class Match>
void scanScored(const Raster& screen, int lastX, int firstY, int endY, std::vector<Probe> probes,
                Match match, const TemplateProbes& t, int needed, std::vector<ScoredMatch>& out) {
  // With total 100 and needed 90, allowed is 10, so the 11th failure gives the place up.
  const int allowed = t.total - needed;  // failures a place may have
  Probe* const p = probes.data();
  const std::size_t n = probes.size();
  for (int y = firstY; y < endY; ++y) {
    const std::uint32_t* row = screen.data() + static_cast<std::ptrdiff_t>(y) * screen.width();
    for (int x = 0; x <= lastX; ++x) {
      const std::uint32_t* at = row + x;
      int fails = 0;
      std::size_t k = 0;
      for (; k < n; ++k)
        if (!match(at[p[k].offset], p[k].word) && ++fails > allowed) break;
      // Every probe was tried without going over the allowed failures, so the place passes with
      // total minus fails.
      if (k == n) {
        out.push_back({{x, y}, t.total - fails, t.total});
      } else if (k > 0) {
        // Move-to-front: the probe that gave the place up goes to index 0 and the k before it move
        // up one; `probes` is a by-value parameter, so each thread reorders only its own.
        const Probe rejecting = p[k];
        std::memmove(p + 1, p, k * sizeof(Probe));
        p[0] = rejecting;
      }
    }
  }
}

std::vector<ScoredMatch> scoredPlaces(const Raster& screen, const Raster& templ,
                                      const SearchSettings& rule, int needed) {
  const MatchTable table(rule.threshold);
  const TemplateProbes t = templateProbes(templ, screen.width(), rule, table);
  // lastX is the last start column; lines is the count of start rows, e.g. 91 for a 100-high
  // screen and a 10-high template.
  const int lastX = screen.width() - templ.width();
  const int lines = screen.height() - templ.height() + 1;
  // The lines are shared out between the cores; each part keeps its own learning order.
  const int parts =
      std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(8, lines));
  std::vector<std::vector<ScoredMatch>> found(static_cast<std::size_t>(parts));
  const auto run = [&](int part) {
    // Integer split with no gaps: 10 lines in 3 parts give rows 0..3, 3..6 and 6..10.
    const int first = lines * part / parts;
    const int end = lines * (part + 1) / parts;
    auto& out = found[static_cast<std::size_t>(part)];
    if (table.equalityOnly())
      scanScored(screen, lastX, first, end, t.probes, EqualWords{}, t, needed, out);
    else
      scanScored(screen, lastX, first, end, t.probes, TableWords{&table}, t, needed, out);
  };
  std::vector<std::jthread> workers;
  for (int part = 1; part < parts; ++part) workers.emplace_back(run, part);
  run(0);
  // Clearing the jthreads joins them, so every part of `found` is written before it is read.
  workers.clear();
  std::vector<ScoredMatch> all;
  for (auto& part : found) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct Clipped {
  Rect area;  // the part of the screen searched
  bool fits;
};

Clipped searchedArea(const Raster& screen, const Raster& templ, const ScoredQuery& query) {
  Rect area = screen.bounds();
  // The region is clipped to the screen, so a region partly off screen searches only its visible
  // part.
  if (query.region) area = area.intersected(*query.region);
  const bool fits = !templ.empty() && !area.isEmpty() && templ.width() <= area.width() &&
                    templ.height() <= area.height();
  return {area, fits};
}

void shift(std::vector<ScoredMatch>& matches, Point by) {
  for (ScoredMatch& m : matches) m.at = {m.at.x + by.x, m.at.y + by.y};
}

// Counts the template pixels that are not the transparent colour; an all-transparent template
// gives 0.
int compared(const Raster& templ, ColourValue transparent) {
  int n = 0;
  for (int y = 0; y < templ.height(); ++y)
    for (int x = 0; x < templ.width(); ++x) n += templ.at(x, y) != transparent;
  return n;
}

}  // namespace

int passingNeeded(double minScore, int total) {
  // The negated test also sends NaN to 0.
  if (!(minScore > 0)) return 0;
  if (minScore >= 1) return total;
  // The smallest count whose share is not below minScore, without the rounding of a
  // product deciding it: 0.9 of 10 is 9, never 8.999... or 9.000...1.
  int needed = static_cast<int>(std::ceil(minScore * total - 1e-9));
  // The two loops correct rounding either way; for 0.9 of 10 the ceil gives 9, 8/10 is below 0.9
  // and 9/10 is not, so 9 stays.
  needed = std::clamp(needed, 0, total);
  while (needed > 0 && static_cast<double>(needed - 1) / total >= minScore) --needed;
  while (needed < total && static_cast<double>(needed) / total < minScore) ++needed;
  return needed;
}

std::vector<ScoredMatch> mergeOverlapping(std::vector<ScoredMatch> matches, int width, int height) {
  std::sort(matches.begin(), matches.end(), before);
  // After sorting, a non-positive size means no two boxes can overlap, so all places are returned.
  if (width <= 0 || height <= 0) return matches;
  // Kept places by cell of the template's size: a place can overlap only kept places in
  // its own cell and the eight around it, and no more than four fit in a cell.
  std::unordered_map<std::uint64_t, std::vector<Point>> cells;
  // Packs the two cell indices into one 64-bit key, x in the high half.
  const auto key = [](int cx, int cy) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
           static_cast<std::uint32_t>(cy);
  };
  // Floor division for negatives: -1 and -10 fall in cell -1 and -11 in cell -2 for size 10.
  const auto cellOf = [](int v, int size) { return v >= 0 ? v / size : (v + 1) / size - 1; };
  std::vector<ScoredMatch> kept;
  for (const ScoredMatch& m : matches) {
    const int cx = cellOf(m.at.x, width);
    const int cy = cellOf(m.at.y, height);
    bool free = true;
    for (int dy = -1; free && dy <= 1; ++dy) {
      for (int dx = -1; free && dx <= 1; ++dx) {
        const auto it = cells.find(key(cx + dx, cy + dy));
        if (it == cells.end()) continue;
        for (const Point q : it->second)
          if (overlap(m.at, q, width, height)) free = false;
      }
    }
    if (!free) continue;
    kept.push_back(m);
    cells[key(cx, cy)].push_back(m.at);
  }
  return kept;
}

Raster cropOf(const Raster& from, Rect r) {
  Raster out = Raster::unfilled(r.width(), r.height());
  out.blit(from, r.left, r.top, r.width(), r.height(), 0, 0);
  return out;
}

std::vector<ScoredMatch> searchScored(const Raster& screen, const Raster& templ,
                                      const ScoredQuery& query) {
  const Clipped c = searchedArea(screen, templ, query);
  if (!c.fits || query.maxResults == 0) return {};
  // The cropped raster has the area's top-left at (0, 0), hence the shift back before returning.
  const bool whole = c.area == screen.bounds();
  const Raster part = whole ? Raster() : cropOf(screen, c.area);
  const Raster& searched = whole ? screen : part;
  const int total = compared(templ, query.rule.transparent);
  const int needed = passingNeeded(query.minScore, total);
  std::vector<ScoredMatch> found;
  // Every pixel must pass, so the plain search answers, in its own order and with overlapping
  // places kept.
  if (needed == total) {
    for (const Point p : findTemplate(searched, templ, query.rule, query.maxResults))
      found.push_back({p, total, total});
  } else {
    found = mergeOverlapping(scoredPlaces(searched, templ, query.rule, needed), templ.width(),
                             templ.height());
    // Trimmed after merging, so the places kept are the best non-overlapping ones.
    if (found.size() > query.maxResults) found.resize(query.maxResults);
  }
  shift(found, {c.area.left, c.area.top});
  return found;
}

ScoredMatch scoreAt(const Raster& screen, const Raster& templ, Point at,
                    const SearchSettings& settings) {
  ScoredMatch m{at, 0, 0};
  for (int y = 0; y < templ.height(); ++y) {
    for (int x = 0; x < templ.width(); ++x) {
      const ColourValue t = templ.at(x, y);
      if (t == settings.transparent) continue;
      ++m.total;
      m.passing += pixelMatches(screen.atOrBlack(at.x + x, at.y + y), t, settings.threshold);
    }
  }
  return m;
}

std::vector<ScoredMatch> searchScoredNaive(const Raster& screen, const Raster& templ,
                                           const ScoredQuery& query) {
  const Clipped c = searchedArea(screen, templ, query);
  if (!c.fits || query.maxResults == 0) return {};
  std::vector<ScoredMatch> all;
  const int total = compared(templ, query.rule.transparent);
  const int needed = passingNeeded(query.minScore, total);
  // right and bottom are exclusive, so a place fits when its far edge reaches them.
  for (int y = c.area.top; y + templ.height() <= c.area.bottom; ++y) {
    for (int x = c.area.left; x + templ.width() <= c.area.right; ++x) {
      const ScoredMatch m = scoreAt(screen, templ, {x, y}, query.rule);
      if (m.passing >= needed) all.push_back(m);
    }
  }
  // As in searchScored, places are merged only below an exact match.
  if (needed < total) {
    // Greedy, the slow way: every place against every place kept.
    std::stable_sort(all.begin(), all.end(), before);
    std::vector<ScoredMatch> kept;
    for (const ScoredMatch& m : all) {
      if (std::none_of(kept.begin(), kept.end(), [&](const ScoredMatch& k) {
            return overlap(m.at, k.at, templ.width(), templ.height());
          }))
        kept.push_back(m);
    }
    all = std::move(kept);
  }
  if (all.size() > query.maxResults) all.resize(query.maxResults);
  return all;
}

}  // namespace qirvo
