#pragma once
#include <optional>
#include <string>
#include <vector>

#include "picture/colour_value.h"
#include "toolkit/canvas_style.h"

namespace qirvo {

enum class ControlKind {
  Button,
  Label,
  // Draws only its text, over whatever lies behind it.
  TransparentLabel,
  EditBox,
  ComboList,      // drop-down list, not editable
  ComboEditable,  // drop-down with an editable text
  CheckBox,
  ColourPicker,
  PictureBox,
  Canvas,
  HtmlView,
  // No face: calls its tick handler every `period` milliseconds while the period is above 0.
  Timer,
};

enum class WindowStyle {
  // Fixed-size frame with title bar, close and minimise boxes, no maximise box; centred.
  FixedDialog,
  // No border, no title, on top, not in the task bar.
  BorderlessTopmost,
  // As BorderlessTopmost, but it never takes the keyboard focus: the application the user
  // works in keeps it while this window shows.
  BorderlessTopmostNoFocus,
};

enum class BorderStyle { None, ThinLine };
// How a label lays out its text: one line centred vertically, or wrapped from the top.
enum class TextFlow { OneLineCentred, Wrapped };

// One control of a window layout, in creation order.
struct ControlLayout {
  std::string name;
  ControlKind kind;
  int left;
  int top;
  int width;
  int height;
  std::string text;
  std::vector<std::string> items = {};
  bool visible = true;
  std::string parent = {};  // a canvas that holds this control; positions are relative to it
  CanvasStore store = CanvasStore::Transient;
  BorderStyle border = BorderStyle::None;
  CanvasPlacement placement = CanvasPlacement::TopLeft;
  ColourValue background = kBlack;  // a canvas's background colour
  CanvasDrawMode drawMode = CanvasDrawMode::Copy;
  ColourValue textColour = kBlack;  // labels
  TextFlow textFlow = TextFlow::OneLineCentred;
  int period = 0;  // timers, in milliseconds
};

struct WindowLayout {
  std::string title;
  WindowStyle style;
  int clientWidth;
  int clientHeight;
  std::vector<ControlLayout> controls;
  // Absent: the toolkit's own window colour.
  std::optional<ColourValue> background = {};
};

}  // namespace qirvo
