#pragma once
#include <stop_token>

#include "picture/speckle_rule.h"

namespace qirvo {

class AppContext;

// An item chosen in the speckle removal list: starts a speckle-removal pass beside whatever runs.
void startSpeckleRemoval(AppContext& app);

// The worker body: examines the whole of the output canvas first and repaints the collected pixels
// afterwards, so that every decision rests on the canvas as it was before any repaint.
// The mode and the background colour are read anew at every use.
void runSpeckleRemoval(std::stop_token stop, AppContext& app);

}  // namespace qirvo
