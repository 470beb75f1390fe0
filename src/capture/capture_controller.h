#pragma once
#include <memory>

#include "capture/capture_pointers.h"
#include "capture/selection_editor.h"
#include "picture/raster.h"
#include "resources/capture_window_layout.h"
#include "state/app_state.h"
#include "toolkit/platform.h"
#include "toolkit/window.h"

namespace qirvo {

// The region capture. CaptureWindow covers the desktop, every monitor, with the clean
// snapshot under a dimmed copy, the overlay. The overlay's input goes to a SelectionEditor, and
// this class shows what the editor answers: the selection drawn on the overlay with the clean
// screen inside it, and the pointer shape. A double-click inside the selection makes the captured
// picture, keeps it in AppState and shows it in MainWindow's source canvas.
//
// The window model is made once and reused for every capture; set-up puts back everything
// a previous capture changed on it, and every opening starts a fresh editor.
class CaptureController {
 public:
  // `source` is MainWindow's canvas that shows each finished capture.
  CaptureController(Platform& platform, AppState& state, CanvasControl source);
  CaptureController(const CaptureController&) = delete;
  CaptureController& operator=(const CaptureController&) = delete;

  // Takes a snapshot of the screen and opens CaptureWindow on it. An open one is only
  // brought to the front, keeping its snapshot and selection; a close still pending is
  // completed first. While a snapshot is awaited it does nothing; a refused one opens no
  // window and tells the user why in a message box.
  void beginCapture();
  Window& captureWindow() { return *window_; }
  // The full-screen snapshot of the open capture, as PictureBytes. The clean canvas holds
  // exactly these pixels, so the bytes are made only when asked for, never on the way to
  // the overlay; empty while the window is closed.
  PictureBytes screenSnapshot() const;

 private:
  // The created handler, before the window shows.
  void setUpCapture();
  void releaseScreenPictures();
  // Brings the overlay in line with what the editor answered.
  void show(const EditorView& view);
  // The double-click handler: a click inside the selection (edges included) captures.
  void finishCapture(Point at);
  // The screen's pixels in (left, top, right, bottom) as the clean snapshot shows them,
  // cut at the screen's edges; empty when nothing is left.
  PictureBytes grabRegion(int left, int top, int right, int bottom);
  const PointerShape& pointerInSlot(PointerSlot slot) const;
  // The overlay's canvases cover the desktop from its top-left corner, which lies left of
  // or above (0, 0) when a monitor does: their points, and the editor's, differ by it.
  Point onDesktop(int x, int y) const;
  Rect onCanvas(Rect r) const;

  Platform& platform_;
  AppState& state_;
  CanvasControl source_;
  std::unique_ptr<Window> window_;
  const CaptureWindowControls ui_;
  // The shapes that tell what a press would do; filled by the first set-up of the run.
  PointerTable pointers_{};
  // The screen as the opening found it, until set-up hands it to the canvases.
  Snapshot snapshot_;
  bool snapshotPending_ = false;
  // The desktop of the open capture: the snapshot's area.
  Rect desktop_;
  SelectionEditor editor_{Rect{}};
};

}  // namespace qirvo
