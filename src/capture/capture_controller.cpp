#include "capture/capture_controller.h"

#include "capture/dim_picture.h"
#include "capture/grab_region.h"
#include "capture/selection_drawing.h"
#include "capture/snapshot_refusal.h"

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
  window_->onCreated = [this] { setUpCapture(); };
  window_->onDestroyed = [this] { releaseScreenPictures(); };
  ControlHandlers& on = ui_.overlay.control.on;
  on.leftPress = [this](int x, int y) { show(editor_.press(onDesktop(x, y))); };
  on.mouseMove = [this](int x, int y) { show(editor_.move(onDesktop(x, y))); };
  on.leftRelease = [this](int x, int y) { show(editor_.release(onDesktop(x, y))); };
  on.doubleClick = [this](int x, int y) { finishCapture(onDesktop(x, y)); };
  on.keyDown = [this](int key, int modifiers) {
    show(editor_.key(key, modifiers, platform_.pointer().position()));
  };
  on.wheel = [this](int notches) { show(editor_.wheel(notches, platform_.pointer().position())); };
  on.rightPress = [this](int, int) { requestClose(platform_.windows(), *window_); };
}

Point CaptureController::onDesktop(int x, int y) const {
  return {x + desktop_.left, y + desktop_.top};
}

Rect CaptureController::onCanvas(Rect r) const {
  return {r.left - desktop_.left, r.top - desktop_.top, r.right - desktop_.left,
          r.bottom - desktop_.top};
}

const PointerShape& CaptureController::pointerInSlot(PointerSlot slot) const {
  return pointers_[static_cast<std::size_t>(slot)];
}

void CaptureController::beginCapture() {
  WindowSystem& windows = platform_.windows();
  if (window_->isOpen()) {
    openWindow(windows, *window_);  // only to the front, with its snapshot and selection
    return;
  }
  // A close still pending goes first, so that the snapshot shows the screen without it.
  if (window_->state() == WindowState::Closing) windows.completeClose(*window_);
  // A desktop that asks first may take a while: further presses meanwhile start nothing.
  if (snapshotPending_) return;
  // A dialog waiting for an answer keeps the input (see below); asked before the snapshot
  // too, so that no screen even begins to show the overlay.
  if (platform_.dialogs().raiseOpenDialog()) return;
  snapshotPending_ = true;
  // The window is not shown yet, so this is the screen as the user last saw it. A refused
  // snapshot opens nothing and says why; the previous capture stays.
  platform_.screen().takeSnapshot([this](SnapshotResult result) {
    snapshotPending_ = false;
    if (const auto* refused = std::get_if<SnapshotRefused>(&result)) {
      platform_.dialogs().messageBox(snapshotRefusedMessage(*refused), MessageButtons::Ok);
      return;
    }
    if (window_->state() != WindowState::Closed) return;
    // A dialog that opened while the desktop answered keeps the input: the overlay would
    // cover the screen with nothing that answers.
    if (platform_.dialogs().raiseOpenDialog()) return;
    snapshot_ = std::move(std::get<Snapshot>(result));
    openWindow(platform_.windows(), *window_);
  });
}

void CaptureController::setUpCapture() {
  // The table is filled only from here on, so the first capture of a run leaves the
  // clean canvas the default pointer.
  ui_.clean.control.setPointer(pointerInSlot(PointerSlot::Own));
  fillPointerTable(pointers_);

  const Rect area = snapshot_.area;
  Raster snapshot = std::move(snapshot_.pixels);
  snapshot_ = {};
  desktop_ = area;
  editor_ = SelectionEditor(desktop_);
  // Where no monitor shows, a picture is black, as beyond the desktop's edges.
  const DesktopLayout shown{area, platform_.screen().monitors()};
  shown.blackOutsideMonitors(snapshot, {area.left, area.top});

  window_->setClientArea(area.left, area.top, area.width(), area.height());
  Control& cleanControl = ui_.clean.control;
  Control& overlayControl = ui_.overlay.control;
  // The canvases take the grabbed pixels directly: the same pixels as decoding the
  // snapshot's bytes (and their dimmed copy) would give, without three more full-screen
  // passes. The overlay takes its picture before its size, so that it never makes a plain
  // image of the whole screen only to replace it.
  Raster dimmed = dimRaster(snapshot);
  ui_.clean.canvas.setBackgroundPicture(std::move(snapshot));
  ui_.overlay.canvas.setBackgroundPicture(std::move(dimmed));
  overlayControl.setGeometry(0, 0, area.width(), area.height());
  cleanControl.setGeometry(0, 0, area.width(), area.height());
  // A finished capture hid the overlay of this reused window.
  overlayControl.setVisible(true);
  overlayControl.setPointer(pointerInSlot(PointerSlot::Own));
  platform_.events().processPendingEvents();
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

void CaptureController::show(const EditorView& view) {
  if (view.draw) {
    // clear() restores only what the last drawing changed, so a move costs the size of
    // the old and the new selection, not of the screen.
    Canvas& overlay = ui_.overlay.canvas;
    overlay.clear();
    // The canvases' (0, 0) is the desktop's top-left corner.
    const Rect c = onCanvas(view.draw->corners);
    drawSelection(overlay, c.left, c.top, c.right, c.bottom, kSelectionColour, kSelectionColour);
    copyCleanInterior(ui_.clean.canvas, overlay, onCanvas(view.draw->inside));
    platform_.events().processPendingEvents();
  }
  if (view.pointer) ui_.overlay.control.setPointer(pointerInSlot(*view.pointer));
  if (view.hovered) platform_.events().processPendingEvents();
}

void CaptureController::finishCapture(Point at) {
  if (!editor_.takes(at)) return;
  const SelectionRect s = editor_.selection();

  ui_.overlay.control.setVisible(false);
  platform_.events().processPendingEvents();

  PictureBytes picture =
      grabRegion(s.left, s.top, s.right + kCaptureMargin, s.bottom + kCaptureMargin);
  state_.capturedWidth = s.width();
  state_.capturedHeight = s.height();
  state_.capturedPicture = picture;

  // Sized to the selection, the source canvas shows just that part of the larger picture.
  const Rect place = source_.control.geometry();
  source_.control.setGeometry(place.left, place.top, state_.capturedWidth, state_.capturedHeight);
  source_.canvas.setBackgroundPicture(picture);

  requestClose(platform_.windows(), *window_);
}

PictureBytes CaptureController::grabRegion(int left, int top, int right, int bottom) {
  const Rect area = grabArea(left, top, right, bottom, desktop_);
  if (area.isEmpty()) return {};
  // Read from the clean canvas, the frozen snapshot: it is exactly what the screen shows
  // while it covers the screen, and reading it cannot race the display server's repaint
  // after the overlay hid.
  PictureBytes picture;
  ui_.clean.canvas.withShown(
      [&](const Raster& screen) { picture = pictureOf(screen, onCanvas(area)); });
  platform_.events().processPendingEvents();
  return picture;
}

}  // namespace qirvo
