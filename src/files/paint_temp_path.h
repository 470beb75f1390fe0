#pragma once
#include <string>

#include "toolkit/platform.h"

namespace qirvo {

// The name of the file through which the captured picture reaches the paint program.
inline constexpr const char* kPaintTempName = "Qirvo图片.bmp";

// Where that file goes (UTF-8). On Windows a program directory holding "Administrator"
// anywhere, letter case counting, sends it to "c:\Qirvo图片.bmp"; otherwise, and always
// on Linux, it lies in the program's directory, joined with the system's separator.
std::string paintTempPath(const std::string& runDirectory, SystemKind system);

}  // namespace qirvo
