#include "cli/template_search.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "cli/template_probes.h"
#include "picture/match_rule.h"

namespace qirvo {

namespace {

bool fits(const Raster& screen, const Raster& templ) {
  return !screen.empty() && !templ.empty() && templ.width() <= screen.width() &&
         templ.height() <= screen.height();
}

// Almost every position fails at its first compared pixel, so the whole search costs about
// one compare a position as long as the pixel compared first is one that fails. The order
// therefore starts with the template's rarest colours and then learns: the pixel that
// rejected a position moves to the front. A screen of one colour against a template that
// differs from it in one pixel costs one full comparison, then one compare a position.
template <class Match>
void scan(const Raster& screen, const Raster& templ, std::vector<Probe>& probes, Match match,
          std::size_t limit, std::vector<Point>& found) {
  const int lastX = screen.width() - templ.width();
  const int lastY = screen.height() - templ.height();
  Probe* const p = probes.data();
  const std::size_t n = probes.size();
  for (int y = 0; y <= lastY; ++y) {
    const std::uint32_t* row = screen.data() + static_cast<std::ptrdiff_t>(y) * screen.width();
    for (int x = 0; x <= lastX; ++x) {
      const std::uint32_t* at = row + x;
      if (!match(at[p[0].offset], p[0].word)) continue;
      std::size_t k = 1;
      while (k < n && match(at[p[k].offset], p[k].word)) ++k;
      if (k == n) {
        found.push_back({x, y});
        if (found.size() >= limit) return;
      } else {
        const Probe rejecting = p[k];
        std::memmove(p + 1, p, k * sizeof(Probe));
        p[0] = rejecting;
      }
    }
  }
}

}  // namespace

TemplateProbes templateProbes(const Raster& templ, int screenWidth, const SearchSettings& settings,
                              const MatchTable& table) {
  TemplateProbes out;
  const std::uint32_t transparentWord = Raster::toWord(settings.transparent) & kColourBits;
  std::unordered_map<std::uint32_t, int> uses;
  for (int y = 0; y < templ.height(); ++y) {
    for (int x = 0; x < templ.width(); ++x) {
      const std::uint32_t word = templ.data()[y * templ.width() + x] & kColourBits;
      if (word == transparentWord) continue;
      ++out.total;
      // A pixel that any screen pixel matches decides nothing; at a threshold of 0 that is
      // every pixel, and comparing them all would cost hours on a large screen.
      if (table.matchesEveryPixel(Raster::fromWord(word))) {
        ++out.alwaysPassing;
        continue;
      }
      ++uses[word];
      out.probes.push_back({static_cast<std::ptrdiff_t>(y) * screenWidth + x, word, 0});
    }
  }
  for (Probe& probe : out.probes) probe.uses = uses[probe.word];
  std::stable_sort(out.probes.begin(), out.probes.end(),
                   [](const Probe& a, const Probe& b) { return a.uses < b.uses; });
  return out;
}

std::vector<Point> findTemplate(const Raster& screen, const Raster& templ,
                                const SearchSettings& settings) {
  return findTemplate(screen, templ, settings, SIZE_MAX);
}

std::vector<Point> findTemplate(const Raster& screen, const Raster& templ,
                                const SearchSettings& settings, std::size_t limit) {
  if (!fits(screen, templ) || limit == 0) return {};
  return findTemplate(screen, templ, settings, limit, MatchTable(settings.threshold));
}

std::vector<Point> findTemplate(const Raster& screen, const Raster& templ,
                                const SearchSettings& settings, std::size_t limit,
                                const MatchTable& table) {
  std::vector<Point> found;
  if (!fits(screen, templ) || limit == 0) return found;
  std::vector<Probe> probes = templateProbes(templ, screen.width(), settings, table).probes;
  if (probes.empty()) {
    // Nothing to compare: the template matches wherever it fits.
    for (int y = 0; y <= screen.height() - templ.height(); ++y)
      for (int x = 0; x <= screen.width() - templ.width(); ++x) {
        if (found.size() >= limit) return found;
        found.push_back({x, y});
      }
    return found;
  }
  if (table.equalityOnly())
    scan(screen, templ, probes, EqualWords{}, limit, found);
  else
    scan(screen, templ, probes, TableWords{&table}, limit, found);
  return found;
}

std::vector<Point> findTemplateNaive(const Raster& screen, const Raster& templ,
                                     const SearchSettings& settings) {
  std::vector<Point> found;
  if (!fits(screen, templ)) return found;
  for (int y = 0; y + templ.height() <= screen.height(); ++y) {
    for (int x = 0; x + templ.width() <= screen.width(); ++x) {
      bool all = true;
      for (int ty = 0; all && ty < templ.height(); ++ty) {
        for (int tx = 0; all && tx < templ.width(); ++tx) {
          const ColourValue t = templ.at(tx, ty);
          if (t == settings.transparent) continue;
          all = pixelMatches(screen.at(x + tx, y + ty), t, settings.threshold);
        }
      }
      if (all) found.push_back({x, y});
    }
  }
  return found;
}

}  // namespace qirvo
