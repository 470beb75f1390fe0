/*
 * Reads the screen through GDI, taking and releasing a screen DC inside each call. Areas are
 * copied through a 32-bit top-down DIB section, and single pixels through GetPixel. The virtual
 * screen's and monitors' rectangles come from system metrics and EnumDisplayMonitors, and
 * clampToScreens keeps a point inside such a rectangle.
 */
#include "backends/win32/win32_screen.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace qirvo {

Raster grabScreenArea(Rect r) {
  // An empty rectangle gives an empty raster without touching GDI.
  if (r.isEmpty()) return {};
  Raster out(r.width(), r.height());
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = r.width();
  info.bmiHeader.biHeight = -r.height();  // top line first, as the raster keeps it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Without a section, the raster goes back as its constructor left it.
  if (section && bits) {
    HGDIOBJ old = SelectObject(memory, section);
    // CAPTUREBLT also copies layered windows; r.left and r.top are virtual-screen coordinates and
    // may be negative.
    BitBlt(memory, 0, 0, r.width(), r.height(), screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
    // The blit must have finished writing the section's bits before they are read below.
    GdiFlush();
    // A 32-bit DIB's words are 0x00RRGGBB: the raster's layout but for the opaque top byte.
    const auto* from = static_cast<const std::uint32_t*>(bits);
    std::uint32_t* to = out.data();
    // The count is computed in size_t: a 4000 by 3000 area is 12,000,000 words.
    const std::size_t count = static_cast<std::size_t>(r.width()) * r.height();
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i] | Raster::kOpaque;
    // The section is selected out of the DC again before it is deleted.
    SelectObject(memory, old);
    DeleteObject(section);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return out;
}

std::optional<ColourValue> screenPixelAt(Point p) {
  HDC screen = GetDC(nullptr);
  if (!screen) return std::nullopt;
  const COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  // COLORREF is red + green * 256 + blue * 65536, as ColourValue.
  if (c == CLR_INVALID) return std::nullopt;
  return static_cast<ColourValue>(c);
}

std::optional<ColourValue> screenPixelUnderPointer() {
  POINT p{};
  if (!GetCursorPos(&p)) return std::nullopt;
  return screenPixelAt({p.x, p.y});
}

Point clampToScreens(Point p, Rect screens) {
  // The std::max keeps clamp's upper bound at or above its lower one on an empty rectangle. With
  // screens {-1920, 0, 1920, 1080}, the point (2500, -5) becomes (1919, 0).
  return {std::clamp(p.x, screens.left, std::max(screens.right - 1, screens.left)),
          std::clamp(p.y, screens.top, std::max(screens.bottom - 1, screens.top))};
}

std::vector<Rect> monitorRects() {
  std::vector<Rect> found;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR, HDC, LPRECT r, LPARAM into) -> BOOL {
        // The LPARAM carries the vector, and the callback appends each monitor's rectangle;
        // returning TRUE continues the enumeration.
        reinterpret_cast<std::vector<Rect>*>(into)->push_back(
            {r->left, r->top, r->right, r->bottom});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

Rect virtualScreen() {
  // The left and top may be negative; adding the sizes gives an exclusive right and bottom.
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
          top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace qirvo
