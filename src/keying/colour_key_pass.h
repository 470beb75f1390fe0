#pragma once
#include <stop_token>
#include <string>

#include "picture/match_rule.h"

namespace qirvo {

class AppContext;

// A press on the source canvas: takes the colour under the pointer as the key and paints
// the output canvas on a worker thread, ending the running colour-key and speckle-removal passes
// first.
void startColourKeyPass(AppContext& app);

// The worker body. Reads the threshold, "去背景" and the background colour afresh for every
// pixel, so a change takes effect from the next pixel on; paints nothing once stopped.
void runColourKeyPass(std::stop_token stop, AppContext& app);

// The progress caption after `count` of `total` pixels: the percentage worked out in
// double precision, count / total first, and truncated.
std::string progressCaption(int count, int total);

}  // namespace qirvo
