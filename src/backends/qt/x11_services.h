#pragma once
// The X11 parts of the Qt backend's session services, over one X11Screen connection:
// the screen (MIT-SHM grabs, exact to the pixel; a capture's snapshot shows the dimmed
// overlay the moment it is grabbed, X11Screen::grabShowingFrame), the pointer (read and warped in
// device pixels, so a one-pixel nudge is one pixel at any scale) and the capture overlay's window
// extras. The hotkeys are X11Hotkeys, on Qt's own connection.
#include <memory>

#include "backends/qt/window_extras.h"
#include "backends/qt/x11_screen.h"
#include "toolkit/pointer_device.h"
#include "toolkit/screen_reader.h"

namespace qirvo {

class X11ScreenReader : public ScreenReader {
 public:
  explicit X11ScreenReader(std::shared_ptr<X11Screen> x11);
  Rect area() override;
  std::vector<Rect> monitors() override;
  void takeSnapshot(SnapshotDone done) override;
  Raster grab(Rect r) override;
  std::optional<ColourValue> pixelUnderPointer() override;

 private:
  std::shared_ptr<X11Screen> x11_;
};

class X11Pointer : public PointerDevice {
 public:
  explicit X11Pointer(std::shared_ptr<X11Screen> x11);
  Point position() override;
  void moveTo(Point p) override;

 private:
  std::shared_ptr<X11Screen> x11_;
};

class X11WindowExtras : public WindowExtras {
 public:
  explicit X11WindowExtras(std::shared_ptr<X11Screen> x11) : x11_(std::move(x11)) {}
  bool setWindowBackground(WId window, const Raster& image) override;
  void keepOnTop(WId window) override;
  void raiseIfCovered() override;

 private:
  std::shared_ptr<X11Screen> x11_;
};

}  // namespace qirvo
