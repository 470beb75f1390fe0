/*
 * Describes MagnifierWindow's controls and hands out the ones the features use, looking them up by
 * the names the layout gives them.
 */
#include "resources/magnifier_window_layout.h"

namespace qirvo {

namespace {

// The toolkit's face colour, the default background of a picture box or canvas.
constexpr ColourValue kFace = 0xF0F0F0;

}  // namespace

const WindowLayout& magnifierWindowLayout() {
  using K = ControlKind;
  // The last value, 12632256, is 0xC0C0C0, with red, green and blue all 192: the window's grey.
  // With red in the low byte of a ColourValue, 透明标签1's text colour of 255 is pure red.
  static const WindowLayout layout{
      "",
      WindowStyle::BorderlessTopmostNoFocus,
      320,
      200,
      {
          // Its text falls below the window's bottom edge, so nothing of it shows.
          {.name = "透明标签2",
           .kind = K::TransparentLabel,
           .left = 272,
           .top = 184,
           .width = 100,
           .height = 100,
           .text = "透明标签"},
          {.name = "透明标签1",
           .kind = K::TransparentLabel,
           .left = 210,
           .top = 96,
           .width = 112,
           .height = 32,
           .text = kMagnifierArrowHint,
           .textColour = 255,
           .textFlow = TextFlow::Wrapped},
          {.name = "透明标签_当前颜色",
           .kind = K::TransparentLabel,
           .left = 210,
           .top = 54,
           .width = 68,
           .height = 24,
           .text = ""},
          {.name = "图片框_放大色彩",
           .kind = K::PictureBox,
           .left = 281,
           .top = 56,
           .width = 20,
           .height = 20,
           .text = "",
           .border = BorderStyle::ThinLine},
          {.name = "画板_放大",
           .kind = K::Canvas,
           .left = 0,
           .top = 0,
           .width = 200,
           .height = 200,
           .text = "",
           .background = kFace,
           .drawMode = CanvasDrawMode::NotXor},
          {.name = "时钟1",
           .kind = K::Timer,
           .left = 0,
           .top = 0,
           .width = 0,
           .height = 0,
           .text = "",
           .period = 100},
      },
      12632256};
  return layout;
}

MagnifierWindowControls magnifierWindowControls(const Window& w) {
  // Each name must match the layout exactly. The labels, the swatch and the timer come back as
  // plain controls, and only the zoom canvas as a canvas handle.
  return {.zoom = w.canvasControl("画板_放大"),
          .colourText = w.control("透明标签_当前颜色"),
          .swatch = w.control("图片框_放大色彩"),
          .hint = w.control("透明标签1"),
          .clock = w.control("时钟1")};
}

}  // namespace qirvo
