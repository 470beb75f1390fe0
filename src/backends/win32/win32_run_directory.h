#pragma once
#include <filesystem>
#include <string>

namespace qirvo {

// The folder of the program file at `module` as the program names it: without a trailing
// separator, so a program at a drive's root gives just the drive ("C:"), and a file name
// joined with one backslash makes "C:\name".
std::filesystem::path runDirectoryOf(const std::wstring& module);

}  // namespace qirvo
