/*
 * Lists the pixels not of the background colour whose count of background neighbours isSpeckle
 * accepts for the mode. Reads go through atOrBlack, so reads past the edges see black.
 */
#include "picture/speckle_rule.h"

namespace qirvo {

std::vector<Point> findSpeckles(const Raster& image, SpeckleMode mode, ColourValue background) {
  std::vector<Point> found;
  // Off finds nothing and scans nothing.
  if (mode == SpeckleMode::Off) return found;
  for (int y = 1; y <= image.height(); ++y) {
    for (int x = 1; x <= image.width(); ++x) {
      if (image.atOrBlack(x, y) == background) continue;
      const int n = (image.atOrBlack(x - 1, y) == background ? 1 : 0) +
                    (image.atOrBlack(x + 1, y) == background ? 1 : 0) +
                    (image.atOrBlack(x, y - 1) == background ? 1 : 0) +
                    (image.atOrBlack(x, y + 1) == background ? 1 : 0);
      if (isSpeckle(mode, n)) found.push_back({x, y});
    }
  }
  return found;
}

}  // namespace qirvo
