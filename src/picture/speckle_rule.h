#pragma once
#include <vector>

#include "picture/colour_value.h"
#include "picture/raster.h"
#include "picture/rect.h"

namespace qirvo {

// Which pixels speckle removal repaints: none, those whose four direct neighbours are all
// of the background colour, or those with at least three such neighbours.
enum class SpeckleMode {
  Off,
  AllFourNeighbours,
  ThreeNeighbours,
};

// Whether a pixel that is not of the background colour, with this many of its four direct
// neighbours of the background colour, is a speckle to repaint.
constexpr bool isSpeckle(SpeckleMode mode, int backgroundNeighbours) {
  return (mode == SpeckleMode::AllFourNeighbours && backgroundNeighbours == 4) ||
         (mode == SpeckleMode::ThreeNeighbours && backgroundNeighbours >= 3);
}

// The speckles of a still picture, in the order the window's pass meets them: lines and
// columns from 1 up to and including the height and width, every read beyond the picture
// black. So column 0 and line 0 are never repainted, and with a black background the
// neighbour beyond the last column or line counts as background.
std::vector<Point> findSpeckles(const Raster& image, SpeckleMode mode, ColourValue background);

}  // namespace qirvo
