/*
 * Gives a `Window` model a native Win32 frame with one child window per control, and keeps those
 * child windows in step with the model. The constructor creates the frame for the model's style,
 * takes the monitor's DPI and builds the children in `faces_` order, giving them ids from 100
 * upward. It then runs `sync()`, which pushes the model's state into the children through `apply`,
 * `showCanvas` and the canvas repaint loop. A DPI change runs `setDpi` and then `relayout`, in
 * that order, because `relayout` is the step that frees the fonts `setDpi` set aside. `destroy`
 * detaches the entries from their windows before the windows go, so late messages find no view.
 */
#include "backends/win32/win32_window_view.h"

#include <commctrl.h>

#include "backends/win32/win32_cursors.h"
#include "backends/win32/win32_dpi.h"
#include "backends/win32/win32_text.h"
#include "toolkit/input.h"

namespace qirvo {

namespace {

constexpr wchar_t kFrameClass[] = L"QirvoWindow";
constexpr wchar_t kCanvasClass[] = L"QirvoCanvas";
constexpr wchar_t kPictureClass[] = L"QirvoPicture";
// Control ids start here in build order; `boundOfId` and the Timer case turn an id back into an
// entry index by subtracting it, so id 103 is entry 3.
constexpr int kFirstControlId = 100;
// A drop-down's window includes its list; the layout gives only the closed height.
constexpr int kDropDownListHeight = 200;

// True while this window holds the mouse capture, or when the cursor's screen point hits this very
// window and not a child of it.
bool cursorIsOver(HWND hwnd) {
  POINT p{};
  return GetCapture() == hwnd || (GetCursorPos(&p) && WindowFromPoint(p) == hwnd);
}

}  // namespace

// Each class is registered once per process before any view is built, since every frame and child
// window is created by one of these class names.
void registerViewClasses(HINSTANCE instance) {
  WNDCLASSEXW frame{};
  frame.cbSize = sizeof frame;
  frame.lpfnWndProc = Win32WindowView::frameProc;
  frame.hInstance = instance;
  frame.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  frame.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  // Icon resource 1 of the module serves as both the large and the small icon.
  frame.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  frame.hIconSm = frame.hIcon;
  frame.lpszClassName = kFrameClass;
  RegisterClassExW(&frame);

  WNDCLASSEXW canvas{};
  canvas.cbSize = sizeof canvas;
  // CS_DBLCLKS lets the canvas receive double-click messages. Without a class cursor, Windows puts
  // up no cursor over it, so the view sets one itself (`SetCursor` in `apply`).
  canvas.style = CS_DBLCLKS;
  canvas.lpfnWndProc = Win32WindowView::canvasProc;
  canvas.hInstance = instance;
  canvas.lpszClassName = kCanvasClass;
  RegisterClassExW(&canvas);

  WNDCLASSEXW picture{};
  picture.cbSize = sizeof picture;
  picture.lpfnWndProc = Win32WindowView::pictureProc;
  picture.hInstance = instance;
  picture.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  picture.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  picture.lpszClassName = kPictureClass;
  RegisterClassExW(&picture);
}

Win32WindowView::Win32WindowView(Window& model, const ViewServices& services)
    : model_(model),
      services_(services),
      layoutWidth_(model.clientWidth()),
      layoutHeight_(model.clientHeight()),
      faces_(model) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  DWORD style = 0;
  DWORD exStyle = 0;
  // In layout units. Only the dialog adds frame and caption around it; the popups' outer size
  // equals their client size.
  RECT outer{0, 0, model.clientWidth(), model.clientHeight()};
  if (model.style() == WindowStyle::FixedDialog) {
    style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  } else if (model.style() == WindowStyle::BorderlessTopmostNoFocus) {
    // Never activated: the application the user works in keeps the keyboard.
    style = WS_POPUP | WS_CLIPCHILDREN;
    exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  } else {
    style = WS_POPUP | WS_CLIPCHILDREN;
    exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  }
  // Freed in the destructor, after the windows that may paint with it are gone.
  if (auto face = model.background()) background_ = CreateSolidBrush(static_cast<COLORREF>(*face));
  // `this` goes along as the creation parameter so the frame procedure can reach the view from the
  // first message on.
  hwnd_ = CreateWindowExW(exStyle, kFrameClass, wideOf(model.title()).c_str(), style, CW_USEDEFAULT,
                          CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                          nullptr, nullptr, instance, this);

  // The window lives on a monitor now, and has its DPI.
  setDpi(windowDpi(hwnd_));
  // AdjustWindowRectEx sized the frame from the unscaled layout, so the client area is corrected
  // here to the scaled size.
  if (model.style() == WindowStyle::FixedDialog) fitClientArea();

  int id = kFirstControlId;
  // A control that has a parent face (one held by a canvas) lives in that face's window; all
  // others live in the frame.
  faces_.build([this, &id](Bound& b, Face* parent) {
    b.face.view = this;
    b.face.hwnd = build(b, parent ? parent->hwnd : hwnd_, id++);
    // Children are stacked below their elder siblings by default; the models stack them
    // the other way round.
    SetWindowPos(b.face.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  });
  // Gives every new child its first position, text, state and visibility.
  sync();
}

Win32WindowView::~Win32WindowView() {
  // Runs before the brush and font are deleted, since the windows may still use them while they
  // are destroyed.
  destroy();
  if (background_) DeleteObject(background_);
  if (font_) DeleteObject(font_);
}

void Win32WindowView::setDpi(int dpi) {
  // The capture overlay stands for the screen itself: one picture pixel per device pixel.
  scale_ =
      model_.style() == WindowStyle::BorderlessTopmost ? PixelScale(1.0) : PixelScale::ofDpi(dpi);
  const HFONT old = font_;
  font_ = makeUiFont(dpi);
  // The controls still hold the old font until relayout gives them the new one; it goes
  // only after that.
  if (old) pendingFonts_.push_back(old);
}

Rect Win32WindowView::deviceRectOf(const Control& c) const {
  const Rect g = c.geometry();
  const Point at = model_.clientOrigin(c);
  const Rect device = scale_.toDevice({at.x, at.y, at.x + g.width(), at.y + g.height()});
  if (c.parentName().empty()) return device;
  // A control held by a canvas lies in the canvas's native window.
  const Point parent{scale_.start(at.x - g.left), scale_.start(at.y - g.top)};
  return {device.left - parent.x, device.top - parent.y, device.right - parent.x,
          device.bottom - parent.y};
}

CanvasBlocks Win32WindowView::blocksOf(const Control& c) const {
  // Maps a canvas model's dirty rectangle to device pixels in the canvas window, using the
  // canvas's client origin.
  return CanvasBlocks(scale_, model_.clientOrigin(c));
}

void Win32WindowView::relayout() {
  for (Bound& b : faces_.entries()) {
    SendMessageW(b.face.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // An impossible rectangle makes `applyCanvasSize` see a change even though the layout geometry
    // is unchanged, so each canvas is moved and resized to the new scale.
    b.face.shown = {0, 0, -1, -1};
    apply(b);
    const ControlKind kind = b.control.kind();
    // The selection field's height is not taken from the window height: it is set to the control's
    // device height less a scaled 6-unit margin.
    if (kind == ControlKind::ComboList || kind == ControlKind::ComboEditable)
      SendMessageW(b.face.hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                   deviceRectOf(b.control).height() - scale_.length(6));
  }
  // Safe only now: every control has been handed `font_` above.
  for (HFONT old : pendingFonts_) DeleteObject(old);
  pendingFonts_.clear();
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void Win32WindowView::onDpiChanged(int dpi, const RECT& suggested) {
  // A non-positive DPI falls back to what the window itself reports.
  setDpi(dpi > 0 ? dpi : windowDpi(hwnd_));
  relayout();
  if (model_.style() == WindowStyle::FixedDialog) {
    // The system's rectangle keeps the window's place on the new monitor; the frame's
    // metrics there decide its size.
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The suggested rectangle fits the frame at the new DPI only roughly; this makes the client
    // area match the scaled layout exactly.
    fitClientArea();
    return;
  }
  // The magnifier: the core places it by its size in device pixels.
  const int w = scale_.length(layoutWidth_);
  const int h = scale_.length(layoutHeight_);
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  // Keeps the model's idea of place and size in device pixels in step with the window just moved.
  model_.setClientArea(suggested.left, suggested.top, w, h);
}

void Win32WindowView::destroy() {
  if (!hwnd_) return;
  HWND dying = hwnd_;
  // Cleared first, so a second `destroy` returns at once and `sync` does nothing from here on.
  hwnd_ = nullptr;
  // Messages that destruction still sends find no view behind the windows.
  SetWindowLongPtrW(dying, GWLP_USERDATA, 0);
  // The controls go before the windows they live in.
  for (Bound& b : faces_.entries()) b.face.html.reset();
  // Only these two kinds have this module's own window procedures, which read the entry pointer
  // from GWLP_USERDATA.
  for (Bound& b : faces_.entries())
    if (b.control.kind() == ControlKind::Canvas || b.control.kind() == ControlKind::PictureBox)
      SetWindowLongPtrW(b.face.hwnd, GWLP_USERDATA, 0);
  // A child holding the capture would otherwise keep it through its destruction.
  if (GetCapture() && IsChild(dying, GetCapture())) ReleaseCapture();
  DestroyWindow(dying);
}

// Creates one control's native window at its device rectangle and returns it. The entry's address
// is stored in the window, so the entry must not move while the window lives.
HWND Win32WindowView::build(Bound& b, HWND parent, int id) {
  const Control& c = b.control;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const Rect g = deviceRectOf(c);
  const std::wstring text = wideOf(c.text());
  const DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
  const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  HWND h = nullptr;
  switch (c.kind()) {
    case ControlKind::Button:
      h = CreateWindowExW(0, WC_BUTTONW, text.c_str(), child | WS_TABSTOP | BS_PUSHBUTTON, g.left,
                          g.top, g.width(), g.height(), parent, menu, instance, nullptr);
      break;
    case ControlKind::TransparentLabel:
      // No face of its own: the frame draws its text over what lies behind (paintLabels),
      // so a changed text never leaves the old one under it. The window only holds its place.
      h = CreateWindowExW(0, WC_STATICW, L"", child, g.left, g.top, g.width(), g.height(), parent,
                          menu, instance, nullptr);
      break;
    case ControlKind::Label:
      h = CreateWindowExW(0, WC_STATICW, text.c_str(),
                          child | SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, g.left, g.top, g.width(),
                          g.height(), parent, menu, instance, nullptr);
      break;
    case ControlKind::EditBox:
      h = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, text.c_str(),
                          child | WS_TABSTOP | ES_AUTOHSCROLL, g.left, g.top, g.width(), g.height(),
                          parent, menu, instance, nullptr);
      break;
    case ControlKind::ComboList:
    case ControlKind::ComboEditable: {
      // A plain list takes no typed text. The editable kind scrolls its text sideways when it is
      // longer than the field.
      const DWORD kind =
          c.kind() == ControlKind::ComboList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL;
      // The window's height is the closed height plus the scaled list height (200 units); `apply`
      // keeps that sum when it moves it.
      h = CreateWindowExW(0, WC_COMBOBOXW, L"", child | WS_TABSTOP | WS_VSCROLL | kind, g.left,
                          g.top, g.width(), g.height() + scale_.length(kDropDownListHeight), parent,
                          menu, instance, nullptr);
      for (const std::string& item : c.items())
        SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideOf(item).c_str()));
      break;
    }
    case ControlKind::CheckBox:
      h = CreateWindowExW(0, WC_BUTTONW, text.c_str(), child | WS_TABSTOP | BS_AUTOCHECKBOX, g.left,
                          g.top, g.width(), g.height(), parent, menu, instance, nullptr);
      break;
    case ControlKind::ColourPicker:
      h = CreateWindowExW(0, WC_BUTTONW, L"", child | WS_TABSTOP | BS_OWNERDRAW, g.left, g.top,
                          g.width(), g.height(), parent, menu, instance, nullptr);
      break;
    case ControlKind::PictureBox:
      h = CreateWindowExW(0, kPictureClass, L"",
                          child | (c.border() == BorderStyle::ThinLine ? WS_BORDER : 0), g.left,
                          g.top, g.width(), g.height(), parent, menu, instance, nullptr);
      break;
    case ControlKind::Canvas:
      h = CreateWindowExW(0, kCanvasClass, L"", child | WS_CLIPCHILDREN, g.left, g.top, g.width(),
                          g.height(), parent, menu, instance, nullptr);
      break;
    case ControlKind::HtmlView:
    case ControlKind::Timer:
      // A timer has no face (its ticks are the frame's WM_TIMER under the control's id); the
      // web view stands in until it comes. Never shown.
      h = CreateWindowExW(0, WC_STATICW, L"", child, g.left, g.top, g.width(), g.height(), parent,
                          menu, instance, nullptr);
      break;
  }
  // Lets the custom window procedures find the model control for this window.
  SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&b));
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (c.kind() == ControlKind::ComboList || c.kind() == ControlKind::ComboEditable)
    SendMessageW(h, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), g.height() - scale_.length(6));
  return h;
}

Win32WindowView::Bound* Win32WindowView::boundOfId(int id) {
  const int index = id - kFirstControlId;
  // A negative index gives null without asking `faces_`, e.g. an id below 100 from a message not
  // sent by a control.
  return index < 0 ? nullptr : faces_.at(static_cast<std::size_t>(index));
}

void Win32WindowView::applyCanvasSize(Bound& b) {
  // Compared in layout units, so a change of scale alone does not count as a change; `relayout`
  // forces one by resetting `shown`.
  const Rect g = b.control.geometry();  // a canvas's size comes from its picture model
  if (g == b.face.shown) return;
  // After `relayout`'s {0, 0, -1, -1}, the width -1 differs from any real width, so the canvas is
  // repainted as well as moved.
  const bool resized = g.width() != b.face.shown.width() || g.height() != b.face.shown.height();
  b.face.shown = g;
  const Rect r = deviceRectOf(b.control);
  SetWindowPos(b.face.hwnd, nullptr, r.left, r.top, r.width(), r.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  // A move alone needs no repaint; a new size does, and without erasing, so the canvas paints over
  // the old picture.
  if (resized) InvalidateRect(b.face.hwnd, nullptr, FALSE);
}

void Win32WindowView::applyHtmlView(Bound& b) {
  Control& c = b.control;
  const Rect g = deviceRectOf(c);
  const std::string address = c.address();
  // Navigates only when the address is new and non-empty; clearing the address leaves the last
  // page showing.
  if (!address.empty() && address != b.face.address) {
    b.face.address = address;
    // Creation is tried once: after a failure `htmlUnavailable` stops every later attempt.
    if (!b.face.html && !b.face.htmlUnavailable) {
      b.face.html = Win32HtmlView::create(GetParent(b.face.hwnd), g);
      // Without the control the view stays empty and the core keeps its picture.
      b.face.htmlUnavailable = !b.face.html;
      // Just below the stand-in, so later controls still lie above it.
      if (b.face.html)
        SetWindowPos(b.face.html->hwnd(), b.face.hwnd, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (b.face.html) {
      // Cleared before the new page loads, so `sync` can report this page's finish and not the
      // last one's.
      if (!c.statusText().empty()) c.setStatusText("");
      b.face.html->navigate(address);
    }
  }
  ShowWindow(b.face.hwnd, SW_HIDE);
  if (!b.face.html) return;
  SetWindowPos(b.face.html->hwnd(), nullptr, g.left, g.top, g.width(), g.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Shown without activation, following the model's visibility.
  ShowWindow(b.face.html->hwnd(), c.visible() ? SW_SHOWNA : SW_HIDE);
}

void Win32WindowView::apply(Bound& b) {
  Control& c = b.control;
  const Rect g = deviceRectOf(c);
  switch (c.kind()) {
    case ControlKind::Canvas: {
      applyCanvasSize(b);
      const HCURSOR cursor = cursorFor(c.pointer());
      if (cursor != b.face.cursor) {
        b.face.cursor = cursor;
        // Changed at once only if the cursor is over this canvas now; otherwise the new cursor
        // takes effect on the next mouse move.
        if (cursorIsOver(b.face.hwnd)) SetCursor(cursor);
      }
      return;  // shown or hidden by hideCoveredCanvases
    }
    case ControlKind::ComboList:
    case ControlKind::ComboEditable: {
      SetWindowPos(b.face.hwnd, nullptr, g.left, g.top, g.width(),
                   g.height() + scale_.length(kDropDownListHeight), SWP_NOZORDER | SWP_NOACTIVATE);
      const int index = c.currentIndex();
      // -1 means no selection is wanted, and the current selection is left as it is; an equal
      // index is not set again.
      if (index >= 0 && SendMessageW(b.face.hwnd, CB_GETCURSEL, 0, 0) != index)
        SendMessageW(b.face.hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      if (c.kind() == ControlKind::ComboEditable && windowTextOf(b.face.hwnd) != c.text())
        SetWindowTextW(b.face.hwnd, wideOf(c.text()).c_str());
      break;
    }
    case ControlKind::CheckBox:
      SetWindowPos(b.face.hwnd, nullptr, g.left, g.top, g.width(), g.height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      if (windowTextOf(b.face.hwnd) != c.text())
        SetWindowTextW(b.face.hwnd, wideOf(c.text()).c_str());
      SendMessageW(b.face.hwnd, BM_SETCHECK, c.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case ControlKind::ColourPicker:
    case ControlKind::PictureBox:
      SetWindowPos(b.face.hwnd, nullptr, g.left, g.top, g.width(), g.height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // Erased and repainted, since what these controls show is drawn by the view and not held by
      // the window.
      InvalidateRect(b.face.hwnd, nullptr, TRUE);
      break;
    case ControlKind::Timer: {
      // SetTimer on the same id only changes the period; 0 stops the ticks.
      const UINT_PTR id = static_cast<UINT_PTR>(kFirstControlId + (&b - faces_.entries().data()));
      const int period = c.period();
      if (period <= 0) {
        // Storing 0 below means a later positive period differs and starts the ticks again, e.g. 0
        // then 500 calls SetTimer(500).
        KillTimer(hwnd_, id);
      } else if (period != b.face.period) {
        SetTimer(hwnd_, id, static_cast<UINT>(period), nullptr);
      }
      b.face.period = period;
      ShowWindow(b.face.hwnd, SW_HIDE);
      return;
    }
    case ControlKind::HtmlView:
      applyHtmlView(b);
      return;
    case ControlKind::TransparentLabel: {
      // The frame paints it: both the old and the new place are drawn afresh.
      RECT old{};
      // The old place in screen coordinates, mapped below into the parent's client coordinates so
      // both rectangles are invalidated in the same space.
      GetWindowRect(b.face.hwnd, &old);
      MapWindowPoints(nullptr, GetParent(b.face.hwnd), reinterpret_cast<POINT*>(&old), 2);
      InvalidateRect(GetParent(b.face.hwnd), &old, TRUE);
      SetWindowPos(b.face.hwnd, nullptr, g.left, g.top, g.width(), g.height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      const RECT now{g.left, g.top, g.right, g.bottom};
      InvalidateRect(GetParent(b.face.hwnd), &now, TRUE);
      // The window only marks the place the parent draws into; showing it would cover the text.
      ShowWindow(b.face.hwnd, SW_HIDE);
      return;
    }
    case ControlKind::Button:
    case ControlKind::Label:
    case ControlKind::EditBox:
      SetWindowPos(b.face.hwnd, nullptr, g.left, g.top, g.width(), g.height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // Setting the same text again would move an edit box's caret to the start.
      if (windowTextOf(b.face.hwnd) != c.text())
        SetWindowTextW(b.face.hwnd, wideOf(c.text()).c_str());
      break;
  }
  // SW_SHOWNA shows a control without activating the frame.
  ShowWindow(b.face.hwnd, c.visible() ? SW_SHOWNA : SW_HIDE);
}

void Win32WindowView::sync() {
  if (!hwnd_) return;
  faces_.sync(
      [this] {
        // A hidden frame is placed by `show()` instead, just before it appears.
        if (IsWindowVisible(hwnd_)) placeForShow();
      },
      [this](Bound& b) { apply(b); }, [this](Bound& b, bool shown) { showCanvas(b, shown); });
  // The control tells of a finished page only when asked; the status text is the core's.
  for (Bound& b : faces_.entries())
    if (b.face.html && b.face.html->finished() && b.control.statusText() != kPageFinishedStatus)
      b.control.setStatusText(kPageFinishedStatus);
  // Resized canvases are brought up to date first, then only the part the canvas model reports
  // dirty is repainted.
  for (Bound& b : faces_.entries()) {
    if (b.control.kind() != ControlKind::Canvas) continue;
    applyCanvasSize(b);
    const Rect dirty = b.control.canvas()->takeDirty();
    if (dirty.isEmpty()) continue;
    const Rect d = blocksOf(b.control).toDevice(dirty);
    const RECT r{d.left, d.top, d.right, d.bottom};
    // No erase: the canvas's own painting covers the whole rectangle.
    InvalidateRect(b.face.hwnd, &r, FALSE);
  }
}

void Win32WindowView::showCanvas(Bound& b, bool shown) {
  // Reads the window's own WS_VISIBLE bit rather than IsWindowVisible, which is also false when a
  // parent is hidden. ShowWindow is called only when the state really changes.
  if (((GetWindowLongW(b.face.hwnd, GWL_STYLE) & WS_VISIBLE) != 0) != shown)
    ShowWindow(b.face.hwnd, shown ? SW_SHOWNA : SW_HIDE);
}

void Win32WindowView::fitClientArea() {
  RECT client{};
  RECT outer{};
  GetClientRect(hwnd_, &client);
  GetWindowRect(hwnd_, &outer);
  // E.g. a 400-unit layout at 1.5 scale wants 600 pixels; a 590-pixel client gives dw 10, and the
  // outer width grows by 10.
  const int dw = scale_.length(layoutWidth_) - (client.right - client.left);
  const int dh = scale_.length(layoutHeight_) - (client.bottom - client.top);
  if (dw == 0 && dh == 0) return;
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32WindowView::placeForShow() {
  if (model_.style() == WindowStyle::FixedDialog) {
    RECT work{};
    // SPI_GETWORKAREA gives the primary monitor's work area, without the taskbar; the dialog is
    // centred there, e.g. work width 1920 and window width 600 put its left edge at 660.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    const int w = outer.right - outer.left;
    const int h = outer.bottom - outer.top;
    SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - w) / 2,
                 work.top + (work.bottom - work.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (model_.style() == WindowStyle::BorderlessTopmostNoFocus) {
    // The core places the magnifier in screen pixels and needs its size in them too, to
    // put it flush with the right edge at any scale.
    const Rect r = model_.clientRect();
    const int w = scale_.length(layoutWidth_);
    const int h = scale_.length(layoutHeight_);
    SetWindowPos(hwnd_, HWND_TOPMOST, r.left, r.top, w, h, SWP_NOACTIVATE);
    // The model is told only when the scaled size differs from what it holds.
    if (w != r.width() || h != r.height()) model_.setClientArea(r.left, r.top, w, h);
  } else {
    const Rect r = model_.clientRect();
    // The model's rectangle is used as it is, already in screen pixels.
    SetWindowPos(hwnd_, HWND_TOPMOST, r.left, r.top, r.width(), r.height(), SWP_NOACTIVATE);
  }
}

bool Win32WindowView::takesFocus() const {
  return model_.style() != WindowStyle::BorderlessTopmostNoFocus;
}

void Win32WindowView::show() {
  sync();
  placeForShow();
  // A window that never takes focus is shown and painted without activation or keyboard focus.
  if (!takesFocus()) {
    ShowWindow(hwnd_, SW_SHOWNA);
    UpdateWindow(hwnd_);
    return;
  }
  ShowWindow(hwnd_, SW_SHOW);
  // The window is activated and painted before the keyboard goes to a control, so focus lands in a
  // window that is already active.
  SetForegroundWindow(hwnd_);
  UpdateWindow(hwnd_);
  takeKeyboard();
}

void Win32WindowView::bringToFront() {
  // A minimised window is restored before it is raised.
  if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
  if (!takesFocus()) {
    ShowWindow(hwnd_, SW_SHOWNA);
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  ShowWindow(hwnd_, SW_SHOW);
  // Puts the overlay back on top of the topmost band, while still activating it.
  if (model_.style() == WindowStyle::BorderlessTopmost)
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd_);
  takeKeyboard();
}

Win32WindowView::Bound* Win32WindowView::keyTarget() {
  return faces_.keyTarget();
}

void Win32WindowView::takeKeyboard() {
  // When `faces_` names no control to take keys, the focus stays where it is.
  if (Bound* target = keyTarget()) SetFocus(target->face.hwnd);
}

}  // namespace qirvo
