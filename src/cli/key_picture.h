#pragma once
#include "cli/command_line.h"
#include "picture/raster.h"

namespace qirvo {

struct KeySettings {
  ColourValue key = kBlack;
  double threshold = 1.0;
  KeyMode mode = KeyMode::KeepMatching;
  ColourValue background = kBlack;
  KeyExtent extent = KeyExtent::LikeTheWindow;
  SpeckleMode despeckle = SpeckleMode::Off;
};

// The colour-key pass of the window on a still picture, then the speckle pass. With
// LikeTheWindow it gives the very picture that the output canvas holds after a capture of the
// input's size, a press on the key colour and the chosen 去杂 item: columns and lines 1 to 100
// examined, an output 3 pixels larger (up to 103) that starts in the background colour.
Raster keyPicture(const Raster& input, const KeySettings& settings);

}  // namespace qirvo
