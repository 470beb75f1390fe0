#include "backends/qt/screencopy_source.h"

namespace qirvo {

// Built without the Wayland client library: snapshots come from the desktop portal alone.
std::unique_ptr<ScreencopySource> connectScreencopy() {
  return nullptr;
}

}  // namespace qirvo
