#pragma once
#include "toolkit/layout.h"
#include "toolkit/window.h"

namespace qirvo {

// MagnifierWindow: 320 x 200 without a frame (the client area is the whole window), grey
// 192, on top, out of the task bar and never taking the keyboard focus. 画板_放大 on the
// left shows the zoom; on the right the colour readout, the swatch and the arrow-key hint.
// 时钟1 ticks every 100 ms from the opening.
const WindowLayout& magnifierWindowLayout();

// 透明标签1's text in the layout: the arrows move the pointer.
inline constexpr const char* kMagnifierArrowHint = "键盘↑↓←→ \r\n可移动鼠标";

// MagnifierWindow's controls by what they are for.
struct MagnifierWindowControls {
  CanvasControl zoom;   // the enlarged screen with the crosshair
  Control& colourText;  // "颜色:RRGGBB"
  Control& swatch;      // the colour as a patch
  Control& hint;        // how the arrows move the pointer, or what stands in the way
  Control& clock;       // the 100 ms timer
};
MagnifierWindowControls magnifierWindowControls(const Window& w);

}  // namespace qirvo
