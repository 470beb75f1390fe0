#pragma once
// The DPI of a window and what follows from it: the UI font at that DPI, and the frame
// around a client area. Windows 10 gives every window the DPI of its monitor; Windows 7
// and 8 have one system DPI, so the calls that came with Windows 10 are looked up at run
// time, and the system DPI stands in where they are missing.
#include <windows.h>

namespace qirvo {

// 96 is 100 %.
int windowDpi(HWND hwnd);
// The UI font, 12 pixels at 96 DPI, scaled to `dpi`. The caller owns it.
HFONT makeUiFont(int dpi);
// The outer size of a window with this style whose client area is client, at dpi.
SIZE outerSizeFor(SIZE client, DWORD style, DWORD exStyle, int dpi);

}  // namespace qirvo
