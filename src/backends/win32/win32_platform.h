#pragma once
// The Windows backend: raw Win32 with the W functions (user32, gdi32, comctl32, comdlg32;
// wininet for the promotion page, ole32/oleaut32 and atl.dll for its WebBrowser control).
// It builds a Win32WindowView for each Window model and turns native input into the
// core's handler calls. Workers change only models; a 16 ms WM_TIMER on the user-interface
// thread, and each input, push what changed to the screen. No worker ever sends a message
// to a window, so the user-interface thread may join a worker at any time.
// Screen grabs are GDI reads of the whole screen's DC, exact to the pixel; the manifest
// declares per-monitor DPI awareness, so every size here is in physical pixels.
// System-wide hotkeys are RegisterHotKey grabs on the message-only pump window; WM_HOTKEY
// goes to the core's listener on the user-interface thread. waitPumping sleeps on a
// waitable timer that also wakes for the thread's messages.
#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "backends/win32/win32_window_view.h"
#include "toolkit/platform.h"

namespace qirvo {

class Win32Platform : public Platform {
 public:
  explicit Win32Platform(HINSTANCE instance);
  ~Win32Platform() override;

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
  bool inputPending() override;
  std::unique_ptr<WaitTimer> armWaitTimer(std::chrono::milliseconds delay) override;
  SystemKind systemKind() const override { return SystemKind::Windows; }
  PaintStart startPaintProgram(const std::string& path) override;
  std::string httpGet(const std::string& url, std::size_t maxBytes) override;
  int run() override;
  void exitProcess(int code) override;

  // Pushes every model change to the screen now.
  void syncAll();

 private:
  static LRESULT CALLBACK pumpProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void closeFromFrame(Window& w);
  void dispatch(MSG& msg);

  HWND pump_ = nullptr;
  const DWORD uiThread_ = GetCurrentThreadId();
  std::map<int, int> hotkeys_;  // the core's ids held, with their native ids
  HFONT font_ = nullptr;
  ViewServices services_;
  std::map<Window*, std::unique_ptr<Win32WindowView>> views_;
  // Views closed from inside one of their own handlers; freed at the next timer tick.
  std::vector<std::unique_ptr<Win32WindowView>> closed_;
};

}  // namespace qirvo
