#include "backends/win32/win32_paint.h"

#include <windows.h>

#include "backends/win32/win32_text.h"

namespace qirvo {

namespace {

constexpr DWORD kInputIdleMs = 1000;

// One argument, quoted: blanks stay inside it, and a quote or trailing backslash cannot end
// it early.
std::wstring quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t ch : argument) {
    if (ch == L'\\') {
      ++backslashes;
      continue;
    }
    if (ch == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out.push_back(ch);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

}  // namespace

std::wstring paintCommandLine(const std::wstring& program, const std::wstring& path) {
  return program + L" " + quoted(path);
}

StartResult startWin32PaintProgram(const std::string& path) {
  // CreateProcessW may write into the command line: a buffer of our own.
  std::wstring command = paintCommandLine(L"mspaint.exe", wideOf(path));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return StartResult::NotStarted;
  // Ready for input, or a second gone: either way the program runs on its own.
  WaitForInputIdle(process.hProcess, kInputIdleMs);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return StartResult::Started;
}

}  // namespace qirvo
