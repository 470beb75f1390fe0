#include "capture/selection_editor.h"

#include "capture/hit_test.h"
#include "capture/selection_edit.h"

namespace qirvo {

EditorView SelectionEditor::redraw(int x1, int y1, int x2, int y2) {
  normaliseSelection(selection_, x1, y1, x2, y2);
  if (x1 == x2 || y1 == y2) {
    // Corners on one line make no rectangle and the selection stays as it was; draw that
    // selection, not the flat line, so that the overlay never hides what a double-click
    // would capture (a drag brought back to its press point would leave an invisible one).
    x1 = selection_.left;
    y1 = selection_.top;
    x2 = selection_.right;
    y2 = selection_.bottom;
  }
  EditorView view;
  view.draw = EditorView::Drawing{{x1, y1, x2, y2}, selection_};
  return view;
}

std::optional<PointerSlot> SelectionEditor::judge(Point at) {
  const HitRegion region = hitRegionAt(selection_, at.x, at.y);
  if (region == region_) return std::nullopt;
  region_ = region;
  return pointerSlotOf(region);
}

EditorView SelectionEditor::press(Point at) {
  pressPoint_ = at;
  buttonDown_ = true;
  EditorView view;
  if (exists_) {
    atPress_ = selection_;
    // Judge the press point itself. The region of the last movement may be gone (every
    // release clears it, and a double-click presses again without moving) or stale (keys
    // and the wheel move the selection under a still pointer); a press must move, resize
    // or start anew by what is under the pointer now, never replay an old drag.
    view.pointer = judge(at);
    if (region_ != HitRegion::Outside) {
      anchor_ = at;
      drag_ = DragMode::Drag;
      return view;
    }
  }
  exists_ = false;
  drag_ = DragMode::New;
  return view;
}

EditorView SelectionEditor::move(Point at) {
  if (buttonDown_) {
    if (drag_ != DragMode::Drag) return redraw(pressPoint_.x, pressPoint_.y, at.x, at.y);
    working_ = dragRect(region_, atPress_, at.x - anchor_.x, at.y - anchor_.y, working_, desktop_);
    return redraw(working_.left, working_.top, working_.right, working_.bottom);
  }
  if (!exists_) return {};
  EditorView view;
  view.pointer = judge(at);
  view.hovered = true;
  return view;
}

EditorView SelectionEditor::release(Point at) {
  if (!buttonDown_) return {};
  buttonDown_ = false;
  exists_ = true;
  region_ = HitRegion::None;
  // An edit drag's last movement has already set the selection.
  if (drag_ != DragMode::Drag)
    normaliseSelection(selection_, pressPoint_.x, pressPoint_.y, at.x, at.y);
  return {};
}

void SelectionEditor::followStillPointer(EditorView& view, Point pointer) {
  // Keys and the wheel move the selection under a pointer that did not move, so no
  // movement will classify the point again; do it here, or the shape would promise a
  // move where the next press resizes, or a resize where it starts anew. While a button
  // is held the shape stays the one of the press, as during a drag.
  if (buttonDown_ || !exists_) return;
  view.pointer = judge(pointer);
}

EditorView SelectionEditor::key(int key, int modifiers, Point pointer) {
  selection_ = arrowKeyEdit(selection_, key, modifiers, desktop_);
  EditorView view = redraw(selection_.left, selection_.top, selection_.right, selection_.bottom);
  followStillPointer(view, pointer);
  return view;
}

EditorView SelectionEditor::wheel(int notches, Point pointer) {
  if (!exists_) return {};
  const auto next = wheelEdit(selection_, notches, desktop_);
  if (!next) return {};
  selection_ = *next;
  EditorView view = redraw(next->left, next->top, next->right, next->bottom);
  followStillPointer(view, pointer);
  return view;
}

bool SelectionEditor::takes(Point at) const {
  const SelectionRect s = selection_;
  return exists_ && at.x >= s.left && at.x <= s.right && at.y >= s.top && at.y <= s.bottom;
}

}  // namespace qirvo
