#pragma once
// The Windows backend: raw Win32 with the W functions (user32, gdi32, comctl32, comdlg32;
// wininet for the promotion page, ole32/oleaut32 and atl.dll for its WebBrowser control).
// It builds a Win32WindowView for each Window model and turns native input into the
// toolkit's input calls. Workers change only models; a 16 ms WM_TIMER on the user-interface
// thread, and each input, push what changed to the screen. No worker ever sends a message
// to a window, so the user-interface thread may join a worker at any time. The manifest
// declares per-monitor DPI awareness (v2), so every size here is in physical pixels: the
// screen, the pointer and the capture overlay take them one for one, while MainWindow and
// the magnifier scale their layouts, fonts and canvases by their monitor's DPI
// (PixelScale) and lay themselves out anew when it changes. It is one object that offers
// every service itself:
//
// - windows: yes, a frame and a child window per control; Tab and the default button work
//   in the fixed dialogs.
// - screen: yes, GDI reads of the screen's DC, exact to the pixel, from any thread;
//   snapshots at once. The whole virtual screen (SM_XVIRTUALSCREEN and its family, which
//   may start at negative coordinates) and its monitors (EnumDisplayMonitors).
// - pointer: yes, GetCursorPos and SetCursorPos, kept on the rectangle of all monitors.
// - hotkeys: yes, RegisterHotKey on the message-only pump window, WM_HOTKEY to the core's
//   listener on the user-interface thread. Another program's hotkey is refused; under Wine
//   presses arrive only while a Wine window has the keyboard focus.
// - dialogs: yes, MessageBoxW (task-modal) and ChooseColorW; an open one comes forward
//   when asked.
// - event pump and timers: yes; waitPumping sleeps on a waitable timer that also wakes for
//   the thread's messages, and GetInputState tells of waiting input.
// - program launcher: yes, mspaint.exe with the path as one argument, waited for until it
//   is ready for input; none under Wine.
// - HTTP: yes, WinINet, http and https only. The promotion panel's WebBrowser control never
//   finishes a page under Wine.
#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "backends/win32/win32_window_view.h"
#include "toolkit/single_object_platform.h"

namespace qirvo {

class Win32Platform : public SingleObjectPlatform {
 public:
  explicit Win32Platform(HINSTANCE instance);
  ~Win32Platform() override;

  SystemKind systemKind() const override { return SystemKind::Windows; }

  void createWindow(Window& w) override;
  void showWindow(Window& w) override;
  void bringToFront(Window& w) override;
  void postClose(Window& w) override;
  void completeClose(Window& w) override;

  Rect area() override;
  std::vector<Rect> monitors() override;
  void takeSnapshot(SnapshotDone done) override;
  Raster grab(Rect r) override;
  std::optional<ColourValue> pixelUnderPointer() override;

  Point position() override;
  void moveTo(Point p) override;

  bool grabKey(int id, int modifiers, int key) override;
  void releaseKey(int id) override;

  MessageAnswer messageBox(const std::string& text, MessageButtons buttons) override;
  bool raiseOpenDialog() override;

  void processPendingEvents() override;
  bool inputPending() override;
  std::unique_ptr<WaitTimer> armWaitTimer(std::chrono::milliseconds delay) override;
  int run() override;
  void exitProcess(int code) override;

  PaintStart startPaintProgram(const std::string& path) override;
  std::string get(const std::string& url, std::size_t maxBytes) override;

  // Pushes every model change to the screen now.
  void syncAll();

 private:
  static LRESULT CALLBACK pumpProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void closeFromFrame(Window& w);
  void dispatch(MSG& msg);

  HWND pump_ = nullptr;
  const DWORD uiThread_ = GetCurrentThreadId();
  std::map<int, int> hotkeys_;  // the core's ids held, with their native ids
  ViewServices services_;
  std::map<Window*, std::unique_ptr<Win32WindowView>> views_;
  // Views closed from inside one of their own handlers; freed at the next timer tick.
  std::vector<std::unique_ptr<Win32WindowView>> closed_;
};

}  // namespace qirvo
