#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "cli/template_search.h"

namespace qirvo {

// A place where the template lies, and how many of its pixels pass the match rule there.
struct ScoredMatch {
  Point at;
  int passing = 0;  // template pixels not of the transparent colour that pass here
  int total = 0;    // template pixels not of the transparent colour
  // The share of the template's pixels that pass; 1 where it matches (also when the
  // template is all transparent).
  double score() const { return total == 0 ? 1.0 : static_cast<double>(passing) / total; }
  bool exact() const { return passing == total; }
  friend bool operator==(const ScoredMatch&, const ScoredMatch&) = default;
};

struct ScoredQuery {
  SearchSettings rule;
  // A place counts from this score on. At 1, the plain search: every place where the
  // template matches, in reading order, overlapping ones included.
  double minScore = 1.0;
  // Only places whose whole box lies in this rectangle of the screen (clipped to it).
  std::optional<Rect> region;
  std::size_t maxResults = SIZE_MAX;
};

// The fewest passing pixels of `total` that reach `minScore`.
int passingNeeded(double minScore, int total);

// The places that reach the query's score. Below a score of 1, overlapping places are told
// once, as the best of them (mergeOverlapping), best first.
std::vector<ScoredMatch> searchScored(const Raster& screen, const Raster& templ,
                                      const ScoredQuery& query);

// The same answer the plain way, every pixel of every position; the reference of the tests.
std::vector<ScoredMatch> searchScoredNaive(const Raster& screen, const Raster& templ,
                                           const ScoredQuery& query);

// Best first (more passing pixels, then reading order), each place kept only when its
// width x height box overlaps no place kept before it.
std::vector<ScoredMatch> mergeOverlapping(std::vector<ScoredMatch> matches, int width, int height);

// The template's passing pixels at `at`, counted the plain way.
ScoredMatch scoreAt(const Raster& screen, const Raster& templ, Point at,
                    const SearchSettings& settings);

// The part of `from` in r (r lies inside it).
Raster cropOf(const Raster& from, Rect r);

}  // namespace qirvo
