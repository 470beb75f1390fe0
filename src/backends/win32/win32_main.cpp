// clang-format off
#include <windows.h>  // before every other Windows header
#include <commctrl.h>
// clang-format on

#include <filesystem>
#include <string>

#include "app/app.h"
#include "backends/win32/win32_command_line.h"
#include "backends/win32/win32_http.h"
#include "backends/win32/win32_platform.h"
#include "backends/win32/win32_run_directory.h"
#include "files/utf8_path.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The promotion loader's transfer runs in a child process of this program.
  if (const int child = qirvo::runHttpGetChild(__argc, __wargv); child >= 0) return child;
  // With arguments it is a command-line tool, as on Linux: no window.
  if (__argc > 1) return qirvo::runWin32CommandLine(__argc, __wargv);
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  // The directory of the program, however long its path is.
  std::wstring module(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    if (n < module.size()) {
      module.resize(n);
      break;
    }
    module.resize(module.size() * 2);
  }
  const std::filesystem::path runDirectory = qirvo::runDirectoryOf(module);
  std::error_code ec;
  std::filesystem::current_path(qirvo::asDirectory(runDirectory), ec);

  // Both live until the process ends through endProgram; they are never destroyed while a
  // worker may still use them.
  auto* platform = new qirvo::Win32Platform(instance);
  auto* app = new qirvo::App(*platform, runDirectory);
  app->start();
  return platform->run();
}
