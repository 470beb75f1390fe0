#include "backends/qt/session_services.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "backends/qt/own_pointer.h"
#include "backends/qt/portal_hotkeys.h"
#include "backends/qt/wayland_screen.h"
#include "backends/qt/x11_hotkeys.h"
#include "backends/qt/x11_services.h"

namespace qirvo {

namespace {

// A session whose screen no client may read: it says so, refuses every snapshot (a black
// one would look like a frozen screen that shows nothing), and reads black.
class BlankScreen : public ScreenReader {
 public:
  BlankScreen() : ScreenReader({.liveReads = false, .snapshot = SnapshotTiming::Immediate}) {}
  Rect area() override { return qtScreenArea(); }
  void takeSnapshot(SnapshotDone done) override {
    done(SnapshotRefused{SnapshotRefusal::NoSource, {}});
  }
  Raster grab(Rect r) override { return Raster(r.width(), r.height()); }
  std::optional<ColourValue> pixelUnderPointer() override { return std::nullopt; }
};

// Qt moves the pointer where the session lets it, in logical pixels; where it is, only
// the display server could say.
class QtCursorPointer : public PointerDevice {
 public:
  QtCursorPointer() : PointerDevice({.reads = false, .moves = true}) {}
  Point position() override { return {}; }
  void moveTo(Point p) override {
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    QCursor::setPos(static_cast<int>(p.x / dpr), static_cast<int>(p.y / dpr));
  }
};

// The pointer of a Wayland session: the compositor tells where it is only while it is over
// the program's own windows, and lets no client move it.
class WaylandPointer : public PointerDevice {
 public:
  WaylandPointer() : PointerDevice({.reads = false, .moves = false}) {}
  Point position() override { return OwnPointer::position().value_or(Point{}); }
  void moveTo(Point) override {}
};

}  // namespace

bool waylandSession() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
         qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

Rect qtScreenArea() {
  const QScreen* s = QGuiApplication::primaryScreen();
  const double dpr = s->devicePixelRatio();
  return {0, 0, static_cast<int>(s->geometry().width() * dpr + 0.5),
          static_cast<int>(s->geometry().height() * dpr + 0.5)};
}

SessionServices pickSessionServices(std::function<void()> afterHotkey) {
  SessionServices parts;
  const bool onX = qGuiApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr;
  if (waylandSession()) {
    // Also when the user runs Qt itself on XWayland (QT_QPA_PLATFORM=xcb): an X client
    // reads black where Wayland windows are, so the screen never comes from there.
    parts.screen = std::make_unique<WaylandScreen>();
    parts.pointer = std::make_unique<WaylandPointer>();
    parts.windowExtras = std::make_unique<NoWindowExtras>();
    if (!onX) {
      parts.hotkeys = std::make_unique<PortalHotkeys>(std::move(afterHotkey));
      return parts;
    }
  } else if (auto x11 = std::make_shared<X11Screen>(); x11->ok()) {
    // The screen's own X connection.
    x11->prepareForCapture();
    parts.screen = std::make_unique<X11ScreenReader>(x11);
    parts.pointer = std::make_unique<X11Pointer>(x11);
    parts.windowExtras = std::make_unique<X11WindowExtras>(x11);
  } else {
    parts.screen = std::make_unique<BlankScreen>();
    parts.pointer = std::make_unique<QtCursorPointer>();
    parts.windowExtras = std::make_unique<NoWindowExtras>();
  }
  // Key grabs need Qt itself on X: its connection delivers the grabbed presses.
  if (auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x && x->connection())
    parts.hotkeys = std::make_unique<X11Hotkeys>(x->connection(), std::move(afterHotkey));
  else
    parts.hotkeys = std::make_unique<NoSystemHotkeys>();
  return parts;
}

}  // namespace qirvo
