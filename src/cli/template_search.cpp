#include "cli/template_search.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "picture/match_rule.h"

namespace qirvo {

namespace {

constexpr std::uint32_t kColourBits = 0xFFFFFFu;

// One template pixel to compare: where it lies from the position's top-left pixel in the
// screen's storage, and its colour as a raster word.
struct Probe {
  std::ptrdiff_t offset;
  std::uint32_t word;
  int uses;  // how many template pixels share the colour
};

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
          std::vector<Point>& found) {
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
      } else {
        const Probe rejecting = p[k];
        std::memmove(p + 1, p, k * sizeof(Probe));
        p[0] = rejecting;
      }
    }
  }
}

}  // namespace

std::vector<Point> findTemplate(const Raster& screen, const Raster& templ,
                                const SearchSettings& settings) {
  std::vector<Point> found;
  if (!fits(screen, templ)) return found;
  const MatchTable table(settings.threshold);
  const std::uint32_t transparentWord = Raster::toWord(settings.transparent) & kColourBits;
  std::unordered_map<std::uint32_t, int> uses;
  std::vector<Probe> probes;
  for (int y = 0; y < templ.height(); ++y) {
    for (int x = 0; x < templ.width(); ++x) {
      const std::uint32_t word = templ.data()[y * templ.width() + x] & kColourBits;
      // A pixel that any screen pixel matches decides nothing; at a threshold of 0 that is
      // every pixel, and comparing them all would cost hours on a large screen.
      if (word == transparentWord || table.matchesEveryPixel(Raster::fromWord(word))) continue;
      ++uses[word];
      probes.push_back({static_cast<std::ptrdiff_t>(y) * screen.width() + x, word, 0});
    }
  }
  if (probes.empty()) {
    // Nothing to compare: the template matches wherever it fits.
    for (int y = 0; y <= screen.height() - templ.height(); ++y)
      for (int x = 0; x <= screen.width() - templ.width(); ++x) found.push_back({x, y});
    return found;
  }
  for (Probe& probe : probes) probe.uses = uses[probe.word];
  std::stable_sort(probes.begin(), probes.end(),
                   [](const Probe& a, const Probe& b) { return a.uses < b.uses; });

  if (table.equalityOnly()) {
    scan(
        screen, templ, probes,
        [](std::uint32_t s, std::uint32_t t) { return ((s ^ t) & kColourBits) == 0; }, found);
  } else {
    scan(
        screen, templ, probes,
        [&table](std::uint32_t s, std::uint32_t t) {
          return table.channel((s >> 16) & 0xFF, (t >> 16) & 0xFF) &&
                 table.channel((s >> 8) & 0xFF, (t >> 8) & 0xFF) &&
                 table.channel(s & 0xFF, t & 0xFF);
        },
        found);
  }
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
