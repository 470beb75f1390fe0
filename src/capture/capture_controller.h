#pragma once
#include <memory>

#include "picture/raster.h"
#include "resources/capture_window_layout.h"
#include "state/app_state.h"
#include "toolkit/platform.h"
#include "toolkit/window.h"

namespace qirvo {

// The region-capture editor. CaptureWindow covers the screen with the clean snapshot under
// a dimmed copy, the overlay; the overlay's handlers edit the selection held in AppState,
// and a double-click inside it makes the captured picture and shows it in MainWindow's
// source canvas.
//
// The window model is made once and reused for every capture; set-up puts back everything
// a previous capture changed on it.
class CaptureController {
 public:
  // `source` is MainWindow's canvas that shows each finished capture.
  CaptureController(Platform& platform, AppState& state, CanvasControl source);
  CaptureController(const CaptureController&) = delete;
  CaptureController& operator=(const CaptureController&) = delete;

  // Takes a snapshot of the screen and opens CaptureWindow on it. An open one is only
  // brought to the front, keeping its snapshot and selection; a close still pending is
  // completed first.
  void beginCapture();
  Window& captureWindow() { return *window_; }
  // The full-screen snapshot of the open capture, as PictureBytes. The clean canvas holds
  // exactly these pixels, so the bytes are made only when asked for, never on the way to the
  // overlay; empty while the window is closed.
  PictureBytes screenSnapshot() const;

  // The created handler runs these two in this order, before the window shows.
  void resetCaptureState();
  void setUpCapture();

  // Clears the overlay, draws the outline from (x1, y1) to (x2, y2), makes it the
  // selection (if it is a rectangle) and shows the clean snapshot inside.
  void refreshOverlay(int x1, int y1, int x2, int y2);
  // Keeps hitRegion and the overlay's pointer in step with what lies under (x, y).
  void hitTestSelection(int x, int y);
  // The double-click handler: a click inside the selection (edges included) captures.
  void finishCapture(int x, int y);
  // The screen's pixels in (left, top, right, bottom) as the clean snapshot shows them,
  // cut at the screen's edges; empty when nothing is left.
  PictureBytes grabRegion(int left, int top, int right, int bottom);

  // Handlers of the overlay.
  void onLeftPress(int x, int y);
  void onMouseMove(int x, int y);
  void onLeftRelease(int x, int y);
  void onKeyDown(int key, int modifiers);
  void onWheel(int notches);
  void onRightPress();

 private:
  void enterRegion(HitRegion region);
  // Brings hitRegion and the pointer shape in step with a selection that moved under the
  // pointer.
  void followStillPointer();
  const PointerShape& pointerInSlot(int slot) const;
  void releaseScreenPictures();

  Platform& platform_;
  AppState& state_;
  CanvasControl source_;
  std::unique_ptr<Window> window_;
  const CaptureWindowControls ui_;
  // The screen as the opening found it, until set-up hands it to the canvases.
  Snapshot snapshot_;
};

}  // namespace qirvo
