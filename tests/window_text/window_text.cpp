// Reads the texts of another program's window in the Windows end-to-end tests, where a
// screenshot cannot tell one message from another: for each shown top-level window titled
// argv[1], one line per child control, "class<TAB>text", in UTF-8 on stdout (line breaks in
// a text become "\n"). Exit code 1 when no such window is shown.
#include <windows.h>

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
  std::string out;
  bool found = false;
};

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
  search.out += line + "\n";
  return TRUE;
}

BOOL CALLBACK topLevel(HWND hwnd, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  if (!IsWindowVisible(hwnd) || textOf(hwnd) != search.title) return TRUE;
  search.found = true;
  EnumChildWindows(hwnd, child, context);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  Search search;
  search.title = argv[1];
  EnumWindows(topLevel, reinterpret_cast<LPARAM>(&search));
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), search.out.data(),
            static_cast<DWORD>(search.out.size()), &written, nullptr);
  return search.found ? 0 : 1;
}
