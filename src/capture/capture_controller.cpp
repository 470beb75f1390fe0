#include "capture/capture_controller.h"

#include "capture/capture_pointers.h"
#include "capture/dim_picture.h"
#include "capture/grab_region.h"
#include "capture/hit_test.h"
#include "capture/selection_drawing.h"
#include "capture/selection_edit.h"
#include "resources/capture_window_layout.h"

namespace qirvo {

namespace {

// Outline and handles: red 96, green 200, blue 253.
constexpr ColourValue kSelectionColour = 16631904;
// The captured picture reaches this far beyond the selection's right and bottom edges.
constexpr int kCaptureMargin = 100;

}  // namespace

CaptureController::CaptureController(Platform& platform, AppState& state, CanvasControl source)
    : platform_(platform),
      state_(state),
      source_(source),
      window_(std::make_unique<Window>(captureWindowLayout())),
      ui_(captureWindowControls(*window_)) {
  window_->onCreated = [this] {
    resetCaptureState();
    setUpCapture();
  };
  window_->onDestroyed = [this] { releaseScreenPictures(); };
  ControlHandlers& on = ui_.overlay.control.on;
  on.leftPress = [this](int x, int y) { onLeftPress(x, y); };
  on.mouseMove = [this](int x, int y) { onMouseMove(x, y); };
  on.leftRelease = [this](int x, int y) { onLeftRelease(x, y); };
  on.doubleClick = [this](int x, int y) { finishCapture(x, y); };
  on.keyDown = [this](int key, int modifiers) { onKeyDown(key, modifiers); };
  on.wheel = [this](int notches) { onWheel(notches); };
  on.rightPress = [this](int, int) { onRightPress(); };
}

const PointerShape& CaptureController::pointerInSlot(int slot) const {
  static const PointerShape kDefault;
  return state_.pointerTable ? (*state_.pointerTable)[static_cast<std::size_t>(slot)] : kDefault;
}

void CaptureController::beginCapture() {
  WindowSystem& windows = platform_.windows();
  if (window_->isOpen()) {
    openWindow(windows, *window_);  // only to the front, with its snapshot and selection
    return;
  }
  // A close still pending goes first, so that the snapshot shows the screen without it.
  if (window_->state() == WindowState::Closing) windows.completeClose(*window_);
  // The window is not shown yet, so this is the screen as the user last saw it. A refused
  // snapshot opens nothing.
  platform_.screen().takeSnapshot([this](std::optional<Snapshot> shot) {
    if (!shot || window_->state() != WindowState::Closed) return;
    snapshot_ = std::move(*shot);
    openWindow(platform_.windows(), *window_);
  });
}

void CaptureController::resetCaptureState() {
  state_.selectionExists = false;
  state_.buttonDown = false;
  state_.dragMode = DragMode::New;
  state_.selection = {0, 0, 0, 0};
  // The table is filled only by set-up, so the first capture of a run leaves the default.
  ui_.clean.control.setPointer(pointerInSlot(0));
}

void CaptureController::setUpCapture() {
  if (state_.pointerTable) fillPointerTable(*state_.pointerTable);

  const Rect area = snapshot_.area;
  Raster snapshot = std::move(snapshot_.pixels);
  snapshot_ = {};

  window_->setClientArea(area.left, area.top, area.width(), area.height());
  Control& cleanControl = ui_.clean.control;
  Control& overlayCtl = ui_.overlay.control;
  // The canvases take the grabbed pixels directly: the same pixels as decoding the
  // snapshot's bytes (and their dimmed copy) would give, without three more full-screen
  // passes. The overlay takes its picture before its size, so that it never makes a plain
  // image of the whole screen only to replace it.
  Raster dimmed = dimRaster(snapshot);
  ui_.clean.canvas.setBackgroundPicture(std::move(snapshot));
  ui_.overlay.canvas.setBackgroundPicture(std::move(dimmed));
  overlayCtl.setGeometry(0, 0, area.width(), area.height());
  cleanControl.setGeometry(0, 0, area.width(), area.height());
  // A finished capture hid the overlay of this reused window.
  overlayCtl.setVisible(true);
  overlayCtl.setPointer(pointerInSlot(0));
  platform_.events().processPendingEvents();

  state_.borderColour = kSelectionColour;
  state_.handleColour = kSelectionColour;
}

void CaptureController::releaseScreenPictures() {
  // The window and its canvases are gone for the user: what only they needed, the
  // full-screen pictures, goes back too, so an idle program stays small after any number
  // of captures. The next set-up makes everything anew.
  for (Canvas* canvas : {&ui_.overlay.canvas, &ui_.clean.canvas}) {
    canvas->setSize(0, 0);
    canvas->setBackgroundPicture(Raster{});
  }
}

PictureBytes CaptureController::screenSnapshot() const {
  if (!window_->isOpen()) return {};
  return ui_.clean.canvas.getPicture();
}

void CaptureController::refreshOverlay(int x1, int y1, int x2, int y2) {
  // clear() restores only what the last refresh drew, so a move costs the size of the
  // old and the new selection, not of the screen.
  Canvas& o = ui_.overlay.canvas;
  o.clear();
  normaliseSelection(state_.selection, x1, y1, x2, y2);
  if (x1 == x2 || y1 == y2) {
    // Corners on one line make no rectangle and the selection stays as it was; draw that
    // selection, not the flat line, so that the overlay never hides what a double-click
    // would capture (a drag brought back to its press point would leave an invisible one).
    x1 = state_.selection.left;
    y1 = state_.selection.top;
    x2 = state_.selection.right;
    y2 = state_.selection.bottom;
  }
  drawSelection(o, x1, y1, x2, y2, state_.borderColour, state_.handleColour);
  copyCleanInterior(ui_.clean.canvas, o, state_.selection);
  platform_.events().processPendingEvents();
}

void CaptureController::enterRegion(HitRegion region) {
  if (region == state_.hitRegion) return;
  state_.hitRegion = region;
  ui_.overlay.control.setPointer(pointerInSlot(pointerSlotOf(region)));
}

void CaptureController::hitTestSelection(int x, int y) {
  enterRegion(hitRegionAt(state_.selection, x, y));
  platform_.events().processPendingEvents();
}

void CaptureController::onLeftPress(int x, int y) {
  state_.pressPoint = {x, y};
  state_.buttonDown = true;
  if (state_.selectionExists) {
    state_.rectAtPress = state_.selection;
    // Judge the press point itself. The region of the last movement may be gone (every
    // release clears it, and a double-click presses again without moving) or stale (keys
    // and the wheel move the selection under a still pointer); a press must move, resize
    // or start anew by what is under the pointer now, never replay an old drag.
    enterRegion(hitRegionAt(state_.selection, x, y));
    if (state_.hitRegion != HitRegion::Outside) {
      state_.anchorPoint = {x, y};
      state_.dragMode = DragMode::Drag;
      return;
    }
  }
  state_.selectionExists = false;
  state_.dragMode = DragMode::New;
}

void CaptureController::onMouseMove(int x, int y) {
  if (state_.buttonDown) {
    if (state_.dragMode != DragMode::Drag) {
      refreshOverlay(state_.pressPoint.x, state_.pressPoint.y, x, y);
      return;
    }
    state_.workRect =
        dragRect(state_.hitRegion, state_.rectAtPress, x - state_.anchorPoint.x,
                 y - state_.anchorPoint.y, state_.workRect, sizeOf(platform_.screen().area()));
    const SelectionRect r = state_.workRect;
    refreshOverlay(r.left, r.top, r.right, r.bottom);
    return;
  }
  if (state_.selectionExists) hitTestSelection(x, y);
}

void CaptureController::onLeftRelease(int x, int y) {
  if (!state_.buttonDown) return;
  state_.buttonDown = false;
  state_.selectionExists = true;
  state_.hitRegion = HitRegion::None;
  // An edit drag's last movement has already set the selection.
  if (state_.dragMode != DragMode::Drag)
    normaliseSelection(state_.selection, state_.pressPoint.x, state_.pressPoint.y, x, y);
}

void CaptureController::onKeyDown(int key, int modifiers) {
  state_.selection =
      arrowKeyEdit(state_.selection, key, modifiers, sizeOf(platform_.screen().area()));
  const SelectionRect s = state_.selection;
  refreshOverlay(s.left, s.top, s.right, s.bottom);
  followStillPointer();
}

void CaptureController::onWheel(int notches) {
  if (!state_.selectionExists) return;
  const auto next = wheelEdit(state_.selection, notches, sizeOf(platform_.screen().area()));
  if (!next) return;
  state_.selection = *next;
  refreshOverlay(next->left, next->top, next->right, next->bottom);
  followStillPointer();
}

void CaptureController::followStillPointer() {
  // Keys and the wheel move the selection under a pointer that did not move, so no
  // movement will classify the point again; do it here, or the shape would promise a
  // move where the next press resizes, or a resize where it starts anew. While a button
  // is held the shape stays the one of the press, as during a drag.
  if (state_.buttonDown || !state_.selectionExists) return;
  const Point p = platform_.pointer().position();
  enterRegion(hitRegionAt(state_.selection, p.x, p.y));
}

void CaptureController::onRightPress() {
  requestClose(platform_.windows(), *window_);
}

void CaptureController::finishCapture(int x, int y) {
  if (!state_.selectionExists) return;
  const SelectionRect s = state_.selection;
  if (x < s.left || x > s.right || y < s.top || y > s.bottom) return;

  ui_.overlay.control.setVisible(false);
  platform_.events().processPendingEvents();

  PictureBytes picture =
      grabRegion(s.left, s.top, s.right + kCaptureMargin, s.bottom + kCaptureMargin);
  state_.capturedWidth = s.width();
  state_.capturedHeight = s.height();
  state_.capturedPicture = picture;

  // Sized to the selection, the source canvas shows just that part of the larger picture.
  const Rect at = source_.control.geometry();
  source_.control.setGeometry(at.left, at.top, state_.capturedWidth, state_.capturedHeight);
  source_.canvas.setBackgroundPicture(picture);

  requestClose(platform_.windows(), *window_);
}

PictureBytes CaptureController::grabRegion(int left, int top, int right, int bottom) {
  const Rect area = grabArea(left, top, right, bottom, sizeOf(platform_.screen().area()));
  if (area.isEmpty()) return {};
  // Read from the clean canvas, the frozen snapshot: it is exactly what the screen shows while it
  // covers the screen, and reading it cannot race the display server's repaint after the
  // overlay hid.
  PictureBytes picture;
  ui_.clean.canvas.withShown([&](const Raster& screen) { picture = pictureOf(screen, area); });
  platform_.events().processPendingEvents();
  return picture;
}

}  // namespace qirvo
