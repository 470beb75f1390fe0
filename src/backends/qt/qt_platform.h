#pragma once
// The Linux backend: Qt 6 Widgets for windows and controls. It builds a QtWindowView for
// each Window model, pulls model changes on the user-interface thread (right after each
// input and on a 16 ms timer, so workers never flood it), and turns native input into the
// toolkit's input calls. What it offers, service by service:
//
// - windows: yes, Qt widgets. The capture overlay is an override-redirect window shown with
//   the dimmed screen as its background from the first moment, kept on top by the window
//   extras (X11 only); on Wayland a full-screen window, shown on its first paint.
// - screen, pointer, hotkeys: picked at start from the session (session_services.h). Where
//   an X server answers: MIT-SHM screen reads, pointer read and warped in device pixels,
//   X key grabs while Qt itself runs on X. In a Wayland session: snapshots from
//   wlr-screencopy or the desktop portal (later, and possibly refused), no live reads (the
//   colour under the pointer is the program's own canvas pixel), the pointer known only
//   over the program's own windows and never moved, and Ctrl+1 through the portal's
//   GlobalShortcuts where the desktop has it; the magnifier's live screen from the portal's
//   ScreenCast over PipeWire (portal_live_screen.h) and its nudges through the portal's
//   RemoteDesktop (portal_pointer_mover.h), both once the user allowed them. Elsewhere: a screen
//   that refuses snapshots, a pointer Qt moves but cannot read, and no hotkeys.
// - dialogs: yes, QMessageBox with Yes first whatever the theme; an open one comes forward
//   when asked.
// - event pump and timers: yes; Qt offers no peek at waiting input, so inputPending()
//   always answers true (dispatching when nothing waits costs microseconds).
// - program launcher: yes, the first found of kolourpaint, pinta and gimp, else xdg-open.
//   X11 has no "ready for input" of a started program, so a start does not wait for it:
//   the hand-off's file stays until a program has read it (inotify), and, when only
//   xdg-open was found (which starts yet another program, at its own pace), until the
//   program ends.
// - HTTP: yes, Qt Network. The promotion panel's web view comes from a library loaded on
//   demand (html_view_host.h).
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

#include "backends/qt/session_services.h"
#include "toolkit/platform.h"

namespace qirvo {

class QtWindowView;

class QtPlatform : public QObject,
                   public Platform,
                   public WindowSystem,
                   public Dialogs,
                   public EventPump,
                   public ProgramLauncher,
                   public HttpClient {
  Q_OBJECT

 public:
  QtPlatform();
  ~QtPlatform() override;

  WindowSystem& windows() override { return *this; }
  ScreenReader& screen() override { return *session_.screen; }
  PointerDevice& pointer() override { return *session_.pointer; }
  SystemHotkeys& hotkeys() override { return *session_.hotkeys; }
  Dialogs& dialogs() override { return *this; }
  EventPump& events() override { return *this; }
  ProgramLauncher& launcher() override { return *this; }
  HttpClient& http() override { return *this; }
  SystemKind systemKind() const override { return SystemKind::Linux; }
  std::unique_ptr<LiveScreen> watchScreen() override;
  std::unique_ptr<PointerMover> pointerMover() override;

  void createWindow(Window& w) override;
  void showWindow(Window& w) override;
  void bringToFront(Window& w) override;
  void postClose(Window& w) override;
  void completeClose(Window& w) override;

  MessageAnswer messageBox(const std::string& text, MessageButtons buttons) override;
  bool raiseOpenDialog() override;

  void processPendingEvents() override;
  bool inputPending() override { return true; }
  std::unique_ptr<WaitTimer> armWaitTimer(std::chrono::milliseconds delay) override;
  int run() override;
  void exitProcess(int code) override;

  PaintStart startPaintProgram(const std::string& path) override;
  std::string get(const std::string& url, std::size_t maxBytes) override;

  // Pushes every model change to the screen now.
  void syncAll();

 private:
  void closeFromWindowManager(Window& w);
  void prepareFirstFrame(QtWindowView& v);

  std::map<Window*, std::unique_ptr<QtWindowView>> views_;
  SessionServices session_;
  QTimer frameTimer_;
};

}  // namespace qirvo
