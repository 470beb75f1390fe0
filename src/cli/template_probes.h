#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cli/template_search.h"
#include "picture/match_rule.h"

namespace qirvo {

inline constexpr std::uint32_t kColourBits = 0xFFFFFFu;

// One template pixel to compare: where it lies from the position's top-left pixel in the
// screen's storage, and its colour as a raster word.
struct Probe {
  std::ptrdiff_t offset;
  std::uint32_t word;
  int uses;  // how many template pixels share the colour
};

// The template's pixels as the searches compare them.
struct TemplateProbes {
  // The pixels that decide something, rarest colour first: a rare colour rejects a wrong
  // place sooner than a common one.
  std::vector<Probe> probes;
  // Pixels not of the transparent colour that pass against any screen pixel (at a threshold
  // of 0, all of them): counted as passing, never compared.
  int alwaysPassing = 0;
  // Every pixel not of the transparent colour: what a score is a share of.
  int total = 0;
};

TemplateProbes templateProbes(const Raster& templ, int screenWidth, const SearchSettings& settings,
                              const MatchTable& table);

// Whether a screen word passes against a template word, as the table says; whole words are
// compared where the rule passes only equal channels.
struct EqualWords {
  bool operator()(std::uint32_t s, std::uint32_t t) const { return ((s ^ t) & kColourBits) == 0; }
};
struct TableWords {
  const MatchTable* table;
  bool operator()(std::uint32_t s, std::uint32_t t) const {
    return table->channel((s >> 16) & 0xFF, (t >> 16) & 0xFF) &&
           table->channel((s >> 8) & 0xFF, (t >> 8) & 0xFF) && table->channel(s & 0xFF, t & 0xFF);
  }
};

}  // namespace qirvo
