// Stands in for the paint program in the Windows end-to-end tests: copies the picture it is
// given to %FAKE_PAINT_RECORD%\copy.bmp, then writes its argument count, its arguments and
// its whole command line (UTF-8, one a line) to %FAKE_PAINT_RECORD%\args. The list appears
// by one rename, after the copy, so a reader that sees it sees a complete copy.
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t record[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"FAKE_PAINT_RECORD", record, MAX_PATH)) return 2;
  const std::wstring dir = record;
  if (argc > 1) CopyFileW(argv[1], (dir + L"\\copy.bmp").c_str(), FALSE);
  std::string text = std::to_string(argc - 1) + "\n";
  for (int i = 1; i < argc; ++i) text += utf8Of(argv[i]) + "\n";
  text += utf8Of(GetCommandLineW()) + "\n";
  const std::wstring temp = dir + L"\\args.tmp";
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(temp.c_str(), (dir + L"\\args").c_str(), MOVEFILE_REPLACE_EXISTING);
  return 0;
}
