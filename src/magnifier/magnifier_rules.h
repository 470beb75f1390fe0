#pragma once
#include <optional>
#include <string>

#include "picture/colour_value.h"
#include "picture/rect.h"
#include "toolkit/canvas.h"
#include "toolkit/desktop_layout.h"
#include "toolkit/live_screen.h"

namespace qirvo {

// The zoom shows the screen square of this side around the pointer, each pixel this many
// times enlarged.
inline constexpr int kZoomSide = 20;
inline constexpr int kZoomFactor = 10;
// How near (in pixels) the pointer may come to a top corner before the window moves away.
inline constexpr int kKeepAway = 300;

// Where the two placement rules put the window, or nothing when neither applies. The
// first rule (pointer near the top-left corner of its monitor: go to that monitor's
// top-right corner) reads `first`, the second (pointer near the top-right corner of its
// monitor: go to that monitor's top-left) reads `second`; when both apply, as on a monitor
// narrower than twice kKeepAway, the second decides. Each pointer's monitor is the one
// under it (the nearest, off every monitor).
std::optional<Point> magnifierPlacement(Point first, Point second, const DesktopLayout& desktop,
                                        int windowWidth);
// The same on one screen of this width at (0, 0).
std::optional<Point> magnifierPlacement(Point first, Point second, int screenWidth,
                                        int windowWidth);

// "颜色:" and the red, green and blue bytes as two uppercase hexadecimal digits each.
std::string colourReadout(ColourValue c);

// Where the four arrows reach: taken from every application (the system gave all four), or
// only while the magnifier window itself has the keyboard focus.
enum class ArrowReach { Everywhere, WhileFocused };

// The two lines of the hint label: what stands in the way, the live screen's trouble before
// the pointer mover's, and where nothing does, where the arrows reach. With the screen and
// the mover Ready and the arrows taken everywhere it is the layout's own text.
std::string magnifierHint(LiveAccess screen, LiveAccess mover, ArrowReach arrows);

// The crosshair over the pointer's block of the zoom: a horizontal and a vertical line of
// 20 pixels each, drawn in the canvas's mode; their crossing is covered twice.
void drawCrosshair(Canvas& zoom);

}  // namespace qirvo
