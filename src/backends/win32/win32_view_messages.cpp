// The native messages of a Win32WindowView: the frame's (control notifications, closing,
// moving) and those of the program's own canvas and picture-box classes. Each input
// becomes a call of the core's handler, then the view pushes what changed.
// clang-format off
#include <windows.h>  // before every other Windows header
#include <commdlg.h>
#include <windowsx.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "backends/win32/win32_text.h"
#include "backends/win32/win32_window_view.h"
#include "toolkit/input.h"
#include "toolkit/keys.h"

namespace qirvo {

namespace {

BITMAPINFO topDownInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Raster words are 0xFFRRGGBB, a 32-bit DIB's pixels: shown without conversion. Whatever
// the image does not cover is black.
void paintRaster(HDC dc, const RECT& area, const Raster& image) {
  // Pixels straight onto the window, then black only where the image does not reach:
  // filling first would flash black over the whole area before the picture shows.
  const int w = image.empty() ? 0 : image.width();
  const int h = image.empty() ? 0 : image.height();
  if (w > 0) {
    const BITMAPINFO info = topDownInfo(w, h);
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                      static_cast<UINT>(h), image.data(), &info, DIB_RGB_COLORS);
  }
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT right{std::max<LONG>(area.left, w), area.top, area.right, area.bottom};
  const RECT below{area.left, std::max<LONG>(area.top, h), std::min<LONG>(area.right, w),
                   area.bottom};
  if (right.left < right.right) FillRect(dc, &right, black);
  if (below.top < below.bottom && below.left < below.right) FillRect(dc, &below, black);
}

// The same in blocks of device pixels: the area's device pixels, each in the colour of the
// picture pixel it shows.
void paintBlocks(HDC dc, const RECT& area, const Raster& image, const CanvasBlocks& blocks,
                 ColourValue outside) {
  const Rect device{area.left, area.top, area.right, area.bottom};
  if (device.isEmpty()) return;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(device.width()) *
                                    static_cast<std::size_t>(device.height()));
  blocks.render(image, device, pixels.data(), device.width(), Raster::toWord(outside));
  const BITMAPINFO info = topDownInfo(device.width(), device.height());
  SetDIBitsToDevice(dc, device.left, device.top, static_cast<DWORD>(device.width()),
                    static_cast<DWORD>(device.height()), 0, 0, 0,
                    static_cast<UINT>(device.height()), pixels.data(), &info, DIB_RGB_COLORS);
}

int virtualKeyOf(WPARAM vk) {
  if (vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN) return static_cast<int>(vk);
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<int>(vk);
  return 0;  // no handler acts on it
}

int currentModifiers() {
  int out = kModNone;
  if (GetKeyState(VK_CONTROL) < 0) out |= kModCtrl;
  if (GetKeyState(VK_SHIFT) < 0) out |= kModShift;
  if (GetKeyState(VK_MENU) < 0) out |= kModAlt;
  return out;
}

}  // namespace

// --- the frame -----------------------------------------------------------------------

LRESULT CALLBACK Win32WindowView::frameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* view = reinterpret_cast<Win32WindowView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!view || !view->hwnd_) return DefWindowProcW(hwnd, msg, wp, lp);
  return view->onFrameMessage(msg, wp, lp);
}

LRESULT Win32WindowView::onFrameMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (lp != 0)
        if (Bound* b = boundOfId(LOWORD(wp))) onCommand(*b, HIWORD(wp));
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (Bound* b = boundOfId(static_cast<int>(item->CtlID))) drawColourButton(*b, *item);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      // Labels and check boxes lie on the window's face.
      HDC dc = reinterpret_cast<HDC>(wp);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ERASEBKGND:
      if (!background_) break;
      {
        RECT client{};
        GetClientRect(hwnd_, &client);
        FillRect(reinterpret_cast<HDC>(wp), &client, background_);
      }
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      paintLabels(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_TIMER:
      if (Bound* b = boundOfId(static_cast<int>(wp));
          b && b->control.kind() == ControlKind::Timer) {
        if (tickTimer(model_, b->control)) input();
      }
      return 0;
    case WM_MOUSEACTIVATE:
      if (!takesFocus()) return MA_NOACTIVATE;
      break;
    case WM_CLOSE:
      // The core decides what a close does; the windows go when the core says so.
      services_.closeRequested(model_);
      return 0;
    case WM_MOVE:
      if (!IsIconic(hwnd_)) {
        POINT origin{0, 0};
        ClientToScreen(hwnd_, &origin);
        model_.setClientArea(origin.x, origin.y, model_.clientWidth(), model_.clientHeight());
      }
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lp);
      if (model_.style() != WindowStyle::BorderlessTopmost) {
        onDpiChanged(LOWORD(wp), *suggested);
        return 0;
      }
      // The capture overlay stands for the screen: its pixels stay the screen's, and it
      // stays exactly where the core put it, over every monitor, whichever monitor's scale
      // the system now gives it.
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && keyTarget()) {
        takeKeyboard();
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void Win32WindowView::paintLabels(HDC dc) {
  const auto font = static_cast<HFONT>(SelectObject(dc, font_));
  SetBkMode(dc, TRANSPARENT);
  for (const Bound& b : faces_.entries()) {
    const Control& c = b.control;
    if (c.kind() != ControlKind::TransparentLabel || !c.visible() || !c.parentName().empty())
      continue;
    const Rect g = deviceRectOf(c);
    RECT r{g.left, g.top, g.right, g.bottom};
    const std::wstring text = wideOf(c.text());
    SetTextColor(dc, static_cast<COLORREF>(c.textColour()));
    // Wrapped text starts at the top left and breaks at "\r\n" and at words; a single line
    // sits in the middle of its height, as a label's does.
    const UINT flow = c.textFlow() == TextFlow::Wrapped ? DT_LEFT | DT_TOP | DT_WORDBREAK
                                                        : DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flow | DT_NOPREFIX);
  }
  SelectObject(dc, font);
}

void Win32WindowView::onCommand(Bound& b, int code) {
  Control& c = b.control;
  switch (c.kind()) {
    case ControlKind::Button:
      if (code == BN_CLICKED) {
        clickButton(c);
        input();
      }
      break;
    case ControlKind::EditBox:
      if (code == EN_CHANGE) editText(c, windowTextOf(b.face.hwnd));
      break;
    case ControlKind::CheckBox:
      if (code == BN_CLICKED)
        setChecked(c, SendMessageW(b.face.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED);
      break;
    case ControlKind::ColourPicker:
      if (code == BN_CLICKED) askForColour(b);
      break;
    case ControlKind::ComboList:
    case ControlKind::ComboEditable: {
      if (code == CBN_EDITCHANGE) {
        editText(c, windowTextOf(b.face.hwnd));
        break;
      }
      // A choice from the open list ends with CBN_SELENDOK, also for the item already
      // chosen; arrow keys on the closed box change the choice with CBN_SELCHANGE alone.
      const bool dropped = SendMessageW(b.face.hwnd, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
      if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped)) {
        const int index = static_cast<int>(SendMessageW(b.face.hwnd, CB_GETCURSEL, 0, 0));
        if (index < 0) break;
        chooseItem(c, index);
        input();
      }
      break;
    }
    default:
      break;
  }
}

void Win32WindowView::askForColour(Bound& b) {
  static COLORREF custom[16] = {};
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = hwnd_;
  choose.rgbResult = b.control.colour();
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&choose)) return;
  // COLORREF is red + green * 256 + blue * 65536, as ColourValue.
  chooseColour(b.control, static_cast<ColourValue>(choose.rgbResult & 0xFFFFFF));
  input();
}

void Win32WindowView::drawColourButton(Bound& b, const DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  DrawFrameControl(item.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  const int inset = scale_.length(4);
  RECT swatch{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
  HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(b.control.colour()));
  FillRect(item.hDC, &swatch, fill);
  DeleteObject(fill);
  FrameRect(item.hDC, &swatch, GetSysColorBrush(COLOR_BTNSHADOW));
  if (item.itemState & ODS_FOCUS) {
    const int gap = scale_.length(2);
    RECT focus{r.left + gap, r.top + gap, r.right - gap, r.bottom - gap};
    DrawFocusRect(item.hDC, &focus);
  }
}

// --- picture boxes -------------------------------------------------------------------

LRESULT CALLBACK Win32WindowView::pictureProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* b = reinterpret_cast<Bound*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_PAINT && b) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The face colour the core gives (the magnifier's swatch), else the system's face.
    if (const std::optional<ColourValue> face = b->control.backgroundColour()) {
      HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(*face));
      FillRect(dc, &client, fill);
      DeleteObject(fill);
    } else {
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    }
    if (const std::optional<Raster> picture = decodePicture(b->control.picture())) {
      // Art, scaled with the window in blocks like a canvas.
      const PixelScale& scale = b->face.view->scale_;
      if (scale.isOne()) {
        const BITMAPINFO info = topDownInfo(picture->width(), picture->height());
        SetDIBitsToDevice(
            dc, 0, 0, static_cast<DWORD>(picture->width()), static_cast<DWORD>(picture->height()),
            0, 0, 0, static_cast<UINT>(picture->height()), picture->data(), &info, DIB_RGB_COLORS);
      } else {
        const RECT shown{0, 0, std::min<LONG>(client.right, scale.length(picture->width())),
                         std::min<LONG>(client.bottom, scale.length(picture->height()))};
        paintBlocks(dc, shown, *picture, CanvasBlocks(scale, {0, 0}), kBlack);
      }
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// --- canvases ------------------------------------------------------------------------

LRESULT CALLBACK Win32WindowView::canvasProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* b = reinterpret_cast<Bound*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!b || !b->face.view->hwnd_) return DefWindowProcW(hwnd, msg, wp, lp);
  return b->face.view->onCanvasMessage(*b, msg, wp, lp);
}

LRESULT Win32WindowView::onCanvasMessage(Bound& b, UINT msg, WPARAM wp, LPARAM lp) {
  Control& c = b.control;
  const CanvasBlocks blocks = blocksOf(c);
  // The picture pixel whose block holds the device pixel under the pointer.
  const Point at = blocks.pixelAt(Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(b.face.hwnd, &ps);
      c.canvas()->withShown([&](const Raster& image) {
        if (blocks.scale().isOne())
          paintRaster(dc, ps.rcPaint, image);
        else
          paintBlocks(dc, ps.rcPaint, image, blocks, kBlack);
      });
      EndPaint(b.face.hwnd, &ps);
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT) {
        SetCursor(b.face.cursor ? b.face.cursor : LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
      SetCapture(b.face.hwnd);
      if (takesKeys(c)) SetFocus(b.face.hwnd);
      pressLeft(c, at);
      input();
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == b.face.hwnd) ReleaseCapture();
      releaseLeft(c, at);
      input();
      return 0;
    case WM_LBUTTONDBLCLK:
      SetCapture(b.face.hwnd);
      doubleClickLeft(c, at);
      input();
      return 0;
    case WM_RBUTTONDOWN:
      pressRight(c, at);
      input();
      return 0;
    case WM_MOUSEMOVE:
      movePointer(c, at);
      input();
      return 0;
    case WM_MOUSEWHEEL:
      if (!turnWheel(c, GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA)) break;  // the parent may want it
      input();
      return 0;
    case WM_GETDLGCODE:
      return takesKeys(c) ? DLGC_WANTALLKEYS | DLGC_WANTARROWS : 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!pressKey(c, virtualKeyOf(wp), currentModifiers())) break;
      input();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(b.face.hwnd, msg, wp, lp);
}

}  // namespace qirvo
