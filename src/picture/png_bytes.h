#pragma once
#include <cstdint>
#include <vector>

#include "picture/colour_value.h"
#include "picture/raster.h"

namespace qirvo {

// A PNG file (8-bit RGBA, no interlace) in which every pixel of the transparent colour is
// fully transparent and every other pixel opaque. The image data is deflated in stored
// blocks: nothing beyond the standard library, at the price of a file about a third larger
// than the BMP. An empty raster gives nothing.
std::vector<std::uint8_t> encodePngWithAlpha(const Raster& image, ColourValue transparent);

}  // namespace qirvo
