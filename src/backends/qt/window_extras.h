#pragma once
#include <QWidget>

#include "picture/raster.h"
#include "picture/rect.h"

namespace qirvo {

// What the Qt backend's windows need from the display server beyond Qt itself, for the
// capture overlay to show at once and stay on top. On X11 the screen's own connection
// does it (X11Screen); a session without it has NoWindowExtras, and the overlay then
// shows on its first paint.
class WindowExtras {
 public:
  virtual ~WindowExtras() = default;
  // Makes `image` the background of the not yet mapped `window`, so that it shows the
  // moment the window is mapped. False when that is not possible.
  virtual bool setWindowBackground(WId window, const Raster& image) = 0;
  // Keeps `window` above every other window while it is mapped (null stops); called once a
  // frame, raiseIfCovered raises it again over a window mapped later.
  virtual void keepOnTop(WId window) = 0;
  virtual void raiseIfCovered() = 0;
};

class NoWindowExtras : public WindowExtras {
 public:
  bool setWindowBackground(WId, const Raster&) override { return false; }
  void keepOnTop(WId) override {}
  void raiseIfCovered() override {}
};

}  // namespace qirvo
