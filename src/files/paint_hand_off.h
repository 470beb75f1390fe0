#pragma once
#include <cstdint>
#include <string>

namespace qirvo {

class AppContext;
class EventPump;

// The click handler of 图片编辑: writes the captured picture to the temporary file, waits a
// second with the windows live, opens the file in the paint program and leaves its removal
// to a detached worker five seconds later.
void handOffToPaint(AppContext& app);

// The detached worker's body: after five seconds it deletes the file at `path` (UTF-8),
// unless a later click has written that file since this click wrote `generation`.
void removePaintTempFile(EventPump& events, std::string path, std::uint64_t generation);

// Removals started and not yet finished, over the whole process.
int pendingPaintRemovals();

}  // namespace qirvo
