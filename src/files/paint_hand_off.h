#pragma once
#include <cstdint>
#include <string>

namespace qirvo {

class AppContext;
class EventPump;
class FileReadWatch;

// The click handler of 图片编辑: writes the captured picture to the temporary file, waits a
// second with the windows live, opens the file in the paint program and leaves its removal
// to a detached worker five seconds later (or once the paint program has read the file,
// where the system cannot tell when it is ready; or at the end of the program, where
// nothing tells).
void handOffToPaint(AppContext& app);

// The detached worker's body: after five seconds, and once `readWatch` (if any) has seen the
// file read, it deletes the file at `path` (UTF-8), unless a later click has written that
// file since this click wrote `generation`, or another program has written it since.
void removePaintTempFile(EventPump& events, std::string path, std::uint64_t generation,
                         FileReadWatch* readWatch = nullptr);

// Deletes every hand-off file of ours still on disk, whatever its removal waits for: the
// program is ending.
void removePaintTempFiles();

// Removals started and not yet finished, over the whole process.
int pendingPaintRemovals();

}  // namespace qirvo
