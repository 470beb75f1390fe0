#pragma once
#include <cstddef>
#include <vector>

#include "picture/colour_value.h"
#include "picture/match_rule.h"
#include "picture/raster.h"
#include "picture/rect.h"

namespace qirvo {

struct SearchSettings {
  double threshold = 1.0;
  ColourValue transparent = kBlack;  // template pixels of this colour are not compared
};

// Every top-left position where the template lies wholly on the screen and each of its
// pixels that is not of the transparent colour matches the screen's pixel under it by the
// colour-key pass's rule, in row-major order.
std::vector<Point> findTemplate(const Raster& screen, const Raster& templ,
                                const SearchSettings& settings);
// The same, stopping once `limit` places are found: the first `limit` of them.
std::vector<Point> findTemplate(const Raster& screen, const Raster& templ,
                                const SearchSettings& settings, std::size_t limit);
// The same with the rule's table for settings.threshold made already, for a caller that
// searches many templates at one threshold.
std::vector<Point> findTemplate(const Raster& screen, const Raster& templ,
                                const SearchSettings& settings, std::size_t limit,
                                const MatchTable& table);

// The same answer the plain way: every position, every pixel in reading order. The
// reference that tests and benchmarks hold findTemplate to.
std::vector<Point> findTemplateNaive(const Raster& screen, const Raster& templ,
                                     const SearchSettings& settings);

}  // namespace qirvo
