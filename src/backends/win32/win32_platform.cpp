#include "backends/win32/win32_platform.h"

#include <algorithm>
#include <cstdio>

#include "backends/win32/win32_http.h"
#include "backends/win32/win32_paint.h"
#include "backends/win32/win32_screen.h"
#include "backends/win32/win32_text.h"
#include "backends/win32/win32_wait_timer.h"
#include "resources/main_window_layout.h"
#include "toolkit/keys.h"
#include "toolkit/window.h"

namespace qirvo {

namespace {

constexpr wchar_t kPumpClass[] = L"QirvoPump";
constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kFrameMilliseconds = 16;
constexpr UINT kCompleteClose = WM_APP + 1;

}  // namespace

Win32Platform::Win32Platform(HINSTANCE instance)
    : SingleObjectPlatform({.liveReads = true, .snapshot = SnapshotTiming::Immediate},
                           {.reads = true, .moves = true}, true) {
  registerViewClasses(instance);
  WNDCLASSEXW pump{};
  pump.cbSize = sizeof pump;
  pump.lpfnWndProc = pumpProc;
  pump.hInstance = instance;
  pump.lpszClassName = kPumpClass;
  RegisterClassExW(&pump);
  // A message-only window: the frame timer and queued closes, never shown.
  pump_ =
      CreateWindowExW(0, kPumpClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  SetWindowLongPtrW(pump_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetTimer(pump_, kFrameTimer, kFrameMilliseconds, nullptr);
  services_.afterInput = [this] { syncAll(); };
  services_.closeRequested = [this](Window& w) { closeFromFrame(w); };
}

Win32Platform::~Win32Platform() = default;

LRESULT CALLBACK Win32Platform::pumpProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && msg == WM_TIMER && wp == kFrameTimer) {
    self->closed_.clear();
    self->syncAll();
    return 0;
  }
  if (self && msg == WM_HOTKEY) {
    // A late press of a just released combination may still be queued: only held ones.
    for (const auto& [id, native] : self->hotkeys_)
      if (native == static_cast<int>(wp)) {
        self->deliver(id);
        self->syncAll();  // what the hotkey changed shows now, not at the next frame
        break;
      }
    return 0;
  }
  if (self && msg == kCompleteClose) {
    self->completeClose(*reinterpret_cast<Window*>(lp));
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Win32Platform::createWindow(Window& w) {
  views_[&w] = std::make_unique<Win32WindowView>(w, services_);
}

void Win32Platform::showWindow(Window& w) {
  if (auto it = views_.find(&w); it != views_.end()) it->second->show();
}

void Win32Platform::bringToFront(Window& w) {
  if (auto it = views_.find(&w); it != views_.end()) it->second->bringToFront();
}

void Win32Platform::postClose(Window& w) {
  PostMessageW(pump_, kCompleteClose, 0, reinterpret_cast<LPARAM>(&w));
}

void Win32Platform::completeClose(Window& w) {
  if (w.state() != WindowState::Closing) return;
  finishClose(w);
  auto it = views_.find(&w);
  if (it == views_.end()) return;
  std::unique_ptr<Win32WindowView> view = std::move(it->second);
  views_.erase(it);
  view->destroy();
  // The close may come from a handler of this very window: its procedure is still on the
  // stack and reads the view on its way out.
  closed_.push_back(std::move(view));
}

void Win32Platform::closeFromFrame(Window& w) {
  if (w.state() != WindowState::Open) return;
  w.markClosing();
  completeClose(w);
}

Rect Win32Platform::area() {
  return virtualScreen();
}

std::vector<Rect> Win32Platform::monitors() {
  return monitorRects();
}

void Win32Platform::takeSnapshot(SnapshotDone done) {
  snapshotNow(done);
}

Raster Win32Platform::grab(Rect r) {
  return grabScreenArea(r);
}

std::optional<ColourValue> Win32Platform::pixelUnderPointer() {
  return screenPixelUnderPointer();
}

Point Win32Platform::position() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

void Win32Platform::moveTo(Point p) {
  // Off the screens means the nearest edge, as the core expects of every system: on the
  // rectangle of all monitors first, where the pointer may be on any of them, then on the
  // nearest monitor. A point that no monitor shows is never left to the system: under Wine
  // the X server may put it on another monitor altogether.
  const Rect all = virtualScreen();
  const Point to = DesktopLayout{all, monitorRects()}.nearestShown(clampToScreens(p, all));
  SetCursorPos(to.x, to.y);
}

bool Win32Platform::grabKey(int id, int modifiers, int key) {
  if (hotkeys_.count(id) != 0) return false;
  // The core never reuses an id, but RegisterHotKey takes only 1 to 0xBFFF: each grab gets
  // the smallest native id free now, so a long run never runs out of them.
  auto taken = [this](int native) {
    for (const auto& held : hotkeys_)
      if (held.second == native) return true;
    return false;
  };
  int native = 1;
  while (taken(native)) ++native;
  if (native > 0xBFFF) return false;
  UINT combination = 0;
  if (modifiers & kModCtrl) combination |= MOD_CONTROL;
  if (modifiers & kModShift) combination |= MOD_SHIFT;
  if (modifiers & kModAlt) combination |= MOD_ALT;
  if (modifiers & kModSuper) combination |= MOD_WIN;
  // A combination another program holds is refused by the system.
  if (!RegisterHotKey(pump_, native, combination, static_cast<UINT>(key))) return false;
  hotkeys_[id] = native;
  return true;
}

void Win32Platform::releaseKey(int id) {
  const auto it = hotkeys_.find(id);
  if (it == hotkeys_.end()) return;
  UnregisterHotKey(pump_, it->second);
  hotkeys_.erase(it);
}

MessageAnswer Win32Platform::messageBox(const std::string& text, MessageButtons buttons) {
  // No owner and task-modal: every window of this thread waits for the answer. Yes is the
  // first button and the default one.
  const UINT type = MB_TASKMODAL | MB_SETFOREGROUND |
                    (buttons == MessageButtons::YesNo ? MB_YESNO | MB_DEFBUTTON1 : MB_OK);
  const int answer =
      MessageBoxW(nullptr, wideOf(text).c_str(), wideOf(kMessageTitle).c_str(), type);
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  return answer == IDYES ? MessageAnswer::Yes : MessageAnswer::No;
}

bool Win32Platform::raiseOpenDialog() {
  // A modal dialog disables the windows it waits over (a task-modal message box all of this
  // thread's, the colour dialog its owner): a disabled view means one waits.
  bool waiting = false;
  for (const auto& [model, view] : views_)
    if (view->hwnd() && !IsWindowEnabled(view->hwnd())) waiting = true;
  if (!waiting) return false;
  EnumThreadWindows(
      uiThread_,
      [](HWND hwnd, LPARAM) -> BOOL {
        wchar_t kind[16] = {};
        GetClassNameW(hwnd, kind, 16);
        // The system's dialog class, the one enabled and shown among the disabled windows.
        if (lstrcmpW(kind, L"#32770") != 0 || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd))
          return TRUE;
        SetForegroundWindow(hwnd);
        BringWindowToTop(hwnd);
        return FALSE;
      },
      0);
  return true;
}

void Win32Platform::dispatch(MSG& msg) {
  // Tab and the default button in the fixed dialogs, as users expect of such a window.
  // The window is picked first: handling the message may open or close views.
  HWND dialog = nullptr;
  for (auto& [model, view] : views_)
    if (model->style() == WindowStyle::FixedDialog && view->hwnd() &&
        (msg.hwnd == view->hwnd() || IsChild(view->hwnd(), msg.hwnd)))
      dialog = view->hwnd();
  if (dialog && IsDialogMessageW(dialog, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void Win32Platform::processPendingEvents() {
  syncAll();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    dispatch(msg);
  }
}

bool Win32Platform::inputPending() {
  return GetInputState() != FALSE;
}

std::unique_ptr<WaitTimer> Win32Platform::armWaitTimer(std::chrono::milliseconds delay) {
  return armWin32WaitTimer(delay, uiThread_);
}

PaintStart Win32Platform::startPaintProgram(const std::string& path) {
  // The start waits until the program is ready for input: the fixed wait then suffices.
  PaintStart start;
  start.result = startWin32PaintProgram(path);
  start.release = PaintRelease::AfterWait;
  return start;
}

std::string Win32Platform::get(const std::string& url, std::size_t maxBytes) {
  return win32HttpGet(url, maxBytes);
}

void Win32Platform::syncAll() {
  for (auto& [model, view] : views_) view->sync();
}

int Win32Platform::run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) dispatch(msg);
  return static_cast<int>(msg.wParam);
}

void Win32Platform::exitProcess(int code) {
  std::fflush(nullptr);
  // Workers may still run; nothing they use is destroyed on the way out.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
}

}  // namespace qirvo
