#pragma once
#include <memory>
#include <string>

#include "toolkit/platform.h"

namespace qirvo {

// An inotify watch on the file at `path` (UTF-8), made before the file is handed over: the
// first close of it by any program means that program has read it. Null when the system
// gives no watch.
std::unique_ptr<FileReadWatch> watchFileRead(const std::string& path);

}  // namespace qirvo
