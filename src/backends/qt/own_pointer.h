#pragma once
#include <optional>

#include "picture/colour_value.h"
#include "picture/rect.h"

namespace qirvo {

class Canvas;

// Where the pointer last was over one of the program's own canvases, for a session that
// tells a client nothing about the pointer or the pixels outside its windows (Wayland).
// There the colour under the pointer is the one the program itself shows at that point:
// the canvas's picture pixel, by the same pixel mapping that turns a press into picture
// pixels at any scale factor. Canvas widgets report each pointer event here before they
// hand it on, so a handler that reads the colour finds the pixel of its own press. Any
// thread may read.
class OwnPointer {
 public:
  // The pointer is over `canvas` at picture pixel `pixel`, and at `screen` in device pixels.
  static void over(const Canvas& canvas, Point pixel, Point screen);
  // The pointer left `canvas` (another canvas it is over since stays).
  static void left(const Canvas& canvas);
  // The shown colour of the canvas pixel under the pointer; none off the canvases.
  static std::optional<ColourValue> pixel();
  // The last place of the pointer over a canvas, in device pixels; none before any.
  static std::optional<Point> position();
};

}  // namespace qirvo
