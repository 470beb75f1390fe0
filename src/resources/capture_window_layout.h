#pragma once
#include "toolkit/layout.h"
#include "toolkit/window.h"

namespace qirvo {

// CaptureWindow: borderless and on top, sized to the screen when it is set up. Its two
// canvases cover it exactly, so canvas coordinates are screen coordinates. 画板2 (the clean
// snapshot) is created first and 画板1 (the dimmed overlay that takes all input) second,
// which puts 画板1 above it.
const WindowLayout& captureWindowLayout();

// CaptureWindow's canvases by what they are for.
struct CaptureWindowControls {
  CanvasControl overlay;  // the dimmed copy that takes all input, with the selection on it
  CanvasControl clean;    // the clean snapshot under it
};
CaptureWindowControls captureWindowControls(const Window& w);

}  // namespace qirvo
