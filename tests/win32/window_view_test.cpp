#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "backends/win32/win32_dpi.h"
#include "backends/win32/win32_window_view.h"
#include "resources/main_window_layout.h"
#include "toolkit/pixel_scale.h"

namespace qirvo {
namespace {

struct Child {
  std::wstring kind;
  std::wstring text;
  Rect place;  // in the client area of the window
};

std::vector<Child> childrenOf(HWND window) {
  std::vector<Child> out;
  struct Walk {
    HWND window;
    std::vector<Child>* out;
  } walk{window, &out};
  EnumChildWindows(
      window,
      [](HWND hwnd, LPARAM context) -> BOOL {
        auto& w = *reinterpret_cast<Walk*>(context);
        wchar_t kind[64] = {};
        wchar_t text[64] = {};
        GetClassNameW(hwnd, kind, 64);
        GetWindowTextW(hwnd, text, 64);
        RECT r{};
        GetWindowRect(hwnd, &r);
        MapWindowPoints(nullptr, w.window, reinterpret_cast<POINT*>(&r), 2);
        w.out->push_back({kind, text, {r.left, r.top, r.right, r.bottom}});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  return out;
}

// Windows sends WM_DPICHANGED when a window moves to a monitor of another scale (Wine never
// does): MainWindow then takes the new DPI's layout, its client area, every control's place
// and the font, whatever DPI it had before.
TEST(Win32WindowView, ANewDpiLaysMainWindowOutAnew) {
  registerViewClasses(GetModuleHandleW(nullptr));
  Window model(mainWindowLayout());
  ViewServices services{[] {}, [](Window&) {}};
  Win32WindowView view(model, services);
  // Wine makes no window without a display; scripts/test gives these tests one.
  if (!view.hwnd()) GTEST_SKIP() << "no window can be made here";
  for (const int dpi : {192, 120, 144, 96}) {
    const RECT suggested{40, 30, 40 + 900, 30 + 600};
    SendMessageW(view.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    const PixelScale scale = PixelScale::ofDpi(dpi);
    RECT client{};
    GetClientRect(view.hwnd(), &client);
    EXPECT_EQ(client.right, scale.length(403)) << dpi;
    EXPECT_EQ(client.bottom, scale.length(233)) << dpi;
    RECT outer{};
    GetWindowRect(view.hwnd(), &outer);
    EXPECT_EQ(outer.left, suggested.left) << dpi;
    EXPECT_EQ(outer.top, suggested.top) << dpi;

    const std::vector<Child> children = childrenOf(view.hwnd());
    const auto placeOf = [&](const std::wstring& text) {
      for (const Child& c : children)
        if (c.text == text) return c.place;
      return Rect{};
    };
    EXPECT_EQ(placeOf(L"截图(Ctrl+1)"), scale.toDevice({106, 1, 194, 25})) << dpi;
    EXPECT_EQ(placeOf(L"保存透明图片"), scale.toDevice({309, 102, 397, 126})) << dpi;
    // Both 100 x 100 canvases fill their places (画板2 lies inside 画板1, at its corner).
    int canvases = 0;
    for (const Child& c : children)
      if (c.kind == L"QirvoCanvas" && c.place.width() == scale.length(100)) ++canvases;
    EXPECT_EQ(canvases, 2) << dpi;
    bool output = false;
    for (const Child& c : children)
      output =
          output || (c.kind == L"QirvoCanvas" && c.place == scale.toDevice({200, 1, 300, 101}));
    EXPECT_TRUE(output) << dpi;

    for (const Child& c : children) {
      if (c.text != L"截图(Ctrl+1)") continue;
      HWND button = FindWindowExW(view.hwnd(), nullptr, L"Button", c.text.c_str());
      LOGFONTW font{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)), sizeof font,
                 &font);
      EXPECT_EQ(font.lfHeight, -MulDiv(12, dpi, 96)) << dpi;
    }
  }
  view.destroy();
}

}  // namespace
}  // namespace qirvo
