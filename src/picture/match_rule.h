#pragma once
#include "picture/colour_value.h"

namespace qirvo {

// A pixel matches the key when no channel's ratio (smaller over larger) falls more than
// 1e-7 below the threshold. A channel that is 0 in both has no ratio and always passes.
bool pixelMatches(ColourValue pixel, ColourValue key, double threshold);

}  // namespace qirvo
