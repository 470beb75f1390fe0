#pragma once
#include <string>

#include "toolkit/platform.h"

namespace qirvo {

// The command line that hands `path` to the paint program as exactly one argument, under
// the rules by which Windows programs split their command lines: the path in quotes, with
// the backslashes before a quote (and before the closing one) doubled.
std::wstring paintCommandLine(const std::wstring& program, const std::wstring& path);

// Starts mspaint.exe on the picture at `path` (UTF-8), found where the system looks for
// programs; waits at most a second for it to be ready for input and keeps no handle.
StartResult startWin32PaintProgram(const std::string& path);

}  // namespace qirvo
