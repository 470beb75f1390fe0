/*
 * Takes the parent folder of the program file's path and trims trailing separators, always keeping
 * at least one character.
 */
#include "backends/win32/win32_run_directory.h"

namespace qirvo {

std::filesystem::path runDirectoryOf(const std::wstring& module) {
  std::wstring folder = std::filesystem::path(module).parent_path().native();
  while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

}  // namespace qirvo
