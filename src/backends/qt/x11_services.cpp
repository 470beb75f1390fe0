#include "backends/qt/x11_services.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

#include "backends/qt/timing.h"

namespace qirvo {

X11ScreenReader::X11ScreenReader(std::shared_ptr<X11Screen> x11)
    : ScreenReader({.liveReads = true, .snapshot = SnapshotTiming::Immediate}),
      x11_(std::move(x11)) {}

Rect X11ScreenReader::area() {
  // X has one coordinate space for every monitor, the root window's, in device pixels.
  return x11_->rootRect();
}

std::vector<Rect> X11ScreenReader::monitors() {
  return x11_->monitors();
}

void X11ScreenReader::takeSnapshot(SnapshotDone done) {
  x11_->monitors();  // the grab goes monitor by monitor, as they are now
  const Rect all = area();
  // The capture's overlay, dimmed, is on the screen from here on; `done` builds the
  // toolkit's window over it with the same pixels.
  bool framed = false;
  Raster pixels = x11_->grabShowingFrame(all, framed);
  InputTiming::instance().reportStep("frame shown");
  done(Snapshot{all, std::move(pixels)});
  if (!framed) return;
  // The toolkit maps its window on a connection of its own: a round trip there puts that
  // map (and the window's background) through before the frame goes, so the screen never
  // shows the live desktop between them.
  if (auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x && x->connection())
    std::free(
        xcb_get_input_focus_reply(x->connection(), xcb_get_input_focus(x->connection()), nullptr));
  x11_->hideFrame();
}

Raster X11ScreenReader::grab(Rect r) {
  return x11_->grab(r);
}

std::optional<ColourValue> X11ScreenReader::pixelUnderPointer() {
  return x11_->readPixelUnderPointer();
}

X11Pointer::X11Pointer(std::shared_ptr<X11Screen> x11)
    : PointerDevice({.reads = true, .moves = true}), x11_(std::move(x11)) {}

Point X11Pointer::position() {
  return x11_->pointer();
}

void X11Pointer::moveTo(Point p) {
  // Kept where a monitor shows it: warped into a place no monitor shows, the X server may
  // put the pointer on another monitor (below a lower second monitor of Xinerama, onto the
  // first one).
  x11_->warpPointer(DesktopLayout{x11_->rootRect(), x11_->monitors()}.nearestShown(p));
}

bool X11WindowExtras::setWindowBackground(WId window, const Raster& image) {
  return x11_->setWindowBackground(static_cast<std::uint32_t>(window), image);
}

void X11WindowExtras::keepOnTop(WId window) {
  x11_->keepOnTop(static_cast<std::uint32_t>(window));
}

void X11WindowExtras::raiseIfCovered() {
  x11_->raiseIfCovered();
}

}  // namespace qirvo
