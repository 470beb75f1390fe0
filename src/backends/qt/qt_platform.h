#pragma once
// The Linux backend: Qt 6 Widgets for windows and controls, xcb (MIT-SHM) for reading the
// screen. It builds a QtWindowView for each Window model, pulls model changes on the
// user-interface thread (right after each input and on a 16 ms timer, so workers never
// flood it), and turns native input into the core's handler calls.
// It also starts the paint program (the first found of kolourpaint, pinta and gimp, else
// xdg-open), runs HTTP requests with Qt Network and hosts the web view of the promotion
// panel from a library loaded on demand.
// System-wide hotkeys are X11 key grabs (x11_hotkeys.h); a session without X has none.
// Known limits: X11 has no "ready for input" of a started program, so a start does not wait
// for it: the hand-off's file stays until a program has read it (inotify), and, when only
// xdg-open was found (which starts yet another program, at its own pace), until the program
// ends. Qt offers no peek at waiting input, so
// inputPending() always answers true: dispatching when nothing waits costs microseconds.
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

#include "backends/qt/x11_hotkeys.h"
#include "backends/qt/x11_screen.h"
#include "toolkit/platform.h"

namespace qirvo {

class QtWindowView;

class QtPlatform : public QObject, public Platform {
  Q_OBJECT

 public:
  QtPlatform();
  ~QtPlatform() override;

  void createWindow(Window& w) override;
  void showWindow(Window& w) override;
  void bringToFront(Window& w) override;
  void postClose(Window& w) override;
  void completeClose(Window& w) override;

  ScreenSize screenSize() override;
  Raster grabScreen(Rect r) override;
  ColourValue pixelUnderPointer() override;
  std::optional<ColourValue> readPixelUnderPointer() override;
  Point pointerPosition() override;
  void setPointerPosition(Point p) override;

  bool grabHotkey(int id, int modifiers, int key) override;
  void releaseHotkey(int id) override;

  MessageAnswer messageBox(const std::string& text, MessageButtons buttons) override;
  bool raiseOpenDialog() override;
  void processPendingEvents() override;
  bool inputPending() override { return true; }
  int run() override;
  void exitProcess(int code) override;

  std::unique_ptr<WaitTimer> armWaitTimer(std::chrono::milliseconds delay) override;
  SystemKind systemKind() const override { return SystemKind::Linux; }
  PaintStart startPaintProgram(const std::string& path) override;
  std::string httpGet(const std::string& url, std::size_t maxBytes) override;

  // Pushes every model change to the screen now.
  void syncAll();

 private:
  void closeFromWindowManager(Window& w);
  void prepareFirstFrame(QtWindowView& v);

  std::map<Window*, std::unique_ptr<QtWindowView>> views_;
  X11Screen screen_;
  std::unique_ptr<X11Hotkeys> hotkeys_;
  QTimer frameTimer_;
};

}  // namespace qirvo
