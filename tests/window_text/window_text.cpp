// Reads the texts of another program's window in the Windows end-to-end tests, where a
// screenshot cannot tell one message from another: for each shown top-level window titled
// argv[1], one line per child control, "class<TAB>text", in UTF-8 on stdout (line breaks in
// a text become "\n"). Exit code 1 when no such window is shown.
//
// With --geometry first, the lines say where things are, in screen pixels: first
// "window<TAB>left top width height" of the window's client area, then for each child
// control "class<TAB>text<TAB>left top width height" against that client area's corner.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8Of(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// WM_GETTEXT crosses processes, where GetWindowText gives only captions.
std::wstring textOf(HWND hwnd) {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length);
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 2000, &got);
  text.resize(got);
  return text;
}

struct Search {
  std::wstring title;
  bool geometry = false;
  HWND window = nullptr;
  std::string out;
  bool found = false;
};

std::string numbers(LONG a, LONG b, LONG c, LONG d) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld %ld %ld %ld", a, b, c, d);
  return text;
}

BOOL CALLBACK child(HWND hwnd, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  wchar_t kind[64] = {};
  GetClassNameW(hwnd, kind, 64);
  std::string text = utf8Of(textOf(hwnd));
  std::string line = utf8Of(kind) + "\t";
  for (const char c : text) {
    if (c == '\r') continue;
    line += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  if (search.geometry) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, search.window, reinterpret_cast<POINT*>(&r), 2);
    line += '\t';
    line += numbers(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  search.out += line + "\n";
  return TRUE;
}

BOOL CALLBACK topLevel(HWND hwnd, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  if (!IsWindowVisible(hwnd) || textOf(hwnd) != search.title) return TRUE;
  search.found = true;
  search.window = hwnd;
  if (search.geometry) {
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT corner{0, 0};
    ClientToScreen(hwnd, &corner);
    search.out += "window\t" + numbers(corner.x, corner.y, client.right, client.bottom) + "\n";
  }
  EnumChildWindows(hwnd, child, context);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Screen pixels as they are, not as a program that knows nothing of DPI would see them.
  using SetAwarenessFn = BOOL(WINAPI*)(HANDLE);
  if (const HMODULE user32 = GetModuleHandleW(L"user32.dll"))
    if (const auto setAwareness = reinterpret_cast<SetAwarenessFn>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext"))))
      setAwareness(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));  // per monitor, v2
  Search search;
  search.geometry = argc == 3 && std::wstring(argv[1]) == L"--geometry";
  if (argc != 2 && !search.geometry) return 2;
  search.title = argv[argc - 1];
  EnumWindows(topLevel, reinterpret_cast<LPARAM>(&search));
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), search.out.data(),
            static_cast<DWORD>(search.out.size()), &written, nullptr);
  return search.found ? 0 : 1;
}
