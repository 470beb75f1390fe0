#pragma once
#include <optional>

#include "capture/capture_pointers.h"
#include "capture/selection_types.h"
#include "picture/rect.h"
#include "toolkit/screen_reader.h"

namespace qirvo {

// What the overlay shows after one input to the editor.
struct EditorView {
  // The selection to draw anew: the outline between these corners, in any order (a drag
  // that turned the selection over gives them turned), with the clean screen shown inside
  // `inside`. None: the overlay keeps what it shows.
  struct Drawing {
    Rect corners;
    SelectionRect inside;
  };
  std::optional<Drawing> draw;
  // The pointer shape from now on; none: it keeps its shape.
  std::optional<PointerSlot> pointer;
  // The pointer was judged against the selection while it hovered: the screen should
  // catch up with the shape now.
  bool hovered = false;
};

// The capture window's selection, edited by mouse, arrow keys and wheel. A value: each
// opening of the window starts a fresh one, and every input returns what the overlay must
// show, so the rules can be followed (and tested) without a window.
//
// - A press outside the selection (or before there is one) starts a new selection from the
//   press point; a press on an edge, a corner or inside drags that part. The press is
//   judged by what lies under the pointer then, never by an earlier hover.
// - While the button is held every movement redraws; corners on one line make no
//   rectangle, and the selection (and what is drawn) stays the last real one.
// - Moving without the button judges the pointer against the selection: the shape tells
//   what a press would do.
// - Arrow keys and the wheel edit the selection under a still pointer, which is judged
//   again at `pointer` (unless the button is held: the shape of the press stays).
class SelectionEditor {
 public:
  // Points and the selection are in desktop coordinates; `desktop` is the rectangle of all
  // monitors, which moves and growth keep to.
  explicit SelectionEditor(Rect desktop) : desktop_(desktop) {}

  EditorView press(Point at);
  EditorView move(Point at);
  EditorView release(Point at);
  EditorView key(int key, int modifiers, Point pointer);
  EditorView wheel(int notches, Point pointer);

  // Whether a double-click at `at` takes the selection: there is one and the point lies
  // inside it, edges included.
  bool takes(Point at) const;
  SelectionRect selection() const { return selection_; }

 private:
  // Draws from these corners, making them the selection when they make a rectangle.
  EditorView redraw(int x1, int y1, int x2, int y2);
  // The pointer's shape for what lies under `at`, when that changed.
  std::optional<PointerSlot> judge(Point at);
  // After a key or wheel edit: the still pointer judged again.
  void followStillPointer(EditorView& view, Point pointer);

  Rect desktop_;
  SelectionRect selection_{0, 0, 0, 0};
  bool exists_ = false;
  bool buttonDown_ = false;
  DragMode drag_ = DragMode::New;
  HitRegion region_ = HitRegion::None;
  Point pressPoint_{};
  Point anchor_{};
  SelectionRect atPress_{};
  SelectionRect working_{};
};

}  // namespace qirvo
