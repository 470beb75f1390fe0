#include "backends/win32/win32_html_view.h"

// clang-format off
#include <windows.h>  // before the COM headers
#include <exdisp.h>
#include <ole2.h>
// clang-format on

#include "backends/win32/win32_text.h"

namespace qirvo {

namespace {

using AtlAxWinInitFn = BOOL(WINAPI*)();
using AtlAxGetControlFn = HRESULT(WINAPI*)(HWND, IUnknown**);

// GetProcAddress gives every export one generic type; the detour through void* says that
// the real type is known.
template <class Function>
Function exportOf(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

struct Atl {
  bool ready = false;
  AtlAxGetControlFn getControl = nullptr;
};

// Once per process, on the user-interface thread: OLE for the control, then atl.dll by its
// full path in the system folder (never one planted beside the program), which registers
// the AtlAxWin class. Kept for the rest of the run.
const Atl& atl() {
  static const Atl loaded = [] {
    Atl out;
    if (FAILED(OleInitialize(nullptr))) return out;
    wchar_t folder[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return out;
    const std::wstring path = std::wstring(folder, n) + L"\\atl.dll";
    HMODULE library = LoadLibraryW(path.c_str());
    if (!library) return out;
    const auto init = exportOf<AtlAxWinInitFn>(library, "AtlAxWinInit");
    out.getControl = exportOf<AtlAxGetControlFn>(library, "AtlAxGetControl");
    out.ready = init && out.getControl && init();
    return out;
  }();
  return loaded;
}

}  // namespace

std::unique_ptr<Win32HtmlView> Win32HtmlView::create(HWND parent, const Rect& place) {
  const Atl& host = atl();
  if (!host.ready) return nullptr;
  // The control's ProgID as the window text makes AtlAxWin create it.
  HWND hwnd = CreateWindowExW(0, L"AtlAxWin", L"Shell.Explorer.2",
                              WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, place.left, place.top,
                              place.width(), place.height(), parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return nullptr;
  IUnknown* control = nullptr;
  IWebBrowser2* browser = nullptr;
  if (SUCCEEDED(host.getControl(hwnd, &control)) && control) {
    control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    control->Release();
  }
  if (!browser) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // A script error on the page must never open a dialog over the program.
  browser->put_Silent(VARIANT_TRUE);
  return std::unique_ptr<Win32HtmlView>(new Win32HtmlView(hwnd, browser));
}

Win32HtmlView::~Win32HtmlView() {
  browser_->Stop();
  browser_->Release();
  DestroyWindow(hwnd_);
}

void Win32HtmlView::navigate(const std::string& url) {
  BSTR address = SysAllocString(wideOf(url).c_str());
  if (!address) return;
  VARIANT empty;
  VariantInit(&empty);
  browser_->Navigate(address, &empty, &empty, &empty, &empty);
  SysFreeString(address);
}

bool Win32HtmlView::finished() const {
  READYSTATE state = READYSTATE_UNINITIALIZED;
  return SUCCEEDED(browser_->get_ReadyState(&state)) && state == READYSTATE_COMPLETE;
}

}  // namespace qirvo
