#include "files/paint_hand_off.h"

#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "files/paint_temp_path.h"
#include "files/replace_file.h"
#include "files/utf8_path.h"
#include "files/wait_pumping.h"
#include "state/app_context.h"
#include "state/messages.h"

namespace qirvo {

namespace {

constexpr std::int32_t kWaitBeforeStartMs = 1000;
constexpr std::int32_t kWaitBeforeRemovalMs = 5000;

// Every click writes the same path. Each write takes a new generation; a removal deletes
// the file only while it still holds the generation its own click wrote, so an earlier
// click's removal never takes away the file a later click has just handed over. The lock
// keeps a write and a removal's check-and-delete from interleaving.
std::mutex fileMutex;
std::uint64_t currentGeneration = 0;
std::atomic<int> pendingRemovals{0};

struct Written {
  bool ok = false;
  std::uint64_t generation = 0;
};

Written writeTempFile(const std::string& path, const PictureBytes& bytes) {
  std::lock_guard lock(fileMutex);
  const std::uint64_t generation = ++currentGeneration;
  try {
    // The temporary file is ours: an older one is replaced without a question.
    const WriteOutcome outcome = replaceFile(pathFromUtf8(path), bytes, ExistingTarget::Replace);
    return {outcome == WriteOutcome::Written, generation};
  } catch (const std::exception&) {
    return {false, generation};
  }
}

// Deletes the file if it still holds `generation`; a file already gone is no failure.
void removeIfCurrent(const std::string& path, std::uint64_t generation) {
  std::lock_guard lock(fileMutex);
  if (generation != currentGeneration) return;
  std::error_code ec;
  const std::filesystem::path target = pathFromUtf8(path);
  if (std::filesystem::is_regular_file(target, ec)) std::filesystem::remove(target, ec);
}

}  // namespace

int pendingPaintRemovals() {
  return pendingRemovals.load();
}

void handOffToPaint(AppContext& app) {
  AppState& state = app.state();
  Platform& platform = app.platform();
  if (state.capturedPicture.empty()) {
    platform.dialogs().messageBox(kCaptureFirstMessage, MessageButtons::Ok);
    return;
  }
  const std::string path = paintTempPath(utf8FromPath(state.runDirectory), platform.systemKind());
  const Written written = writeTempFile(path, state.capturedPicture);
  if (!written.ok) {
    // replaceFile leaves nothing of a failed write behind; an older file of ours at the path
    // goes now, as its own removal would have taken it anyway.
    removeIfCurrent(path, written.generation);
    platform.dialogs().messageBox("无法写入临时图片文件 " + path + ",图片没有交给画图程序。",
                                  MessageButtons::Ok);
    return;
  }
  waitPumping(platform.events(), kWaitBeforeStartMs);
  if (platform.launcher().startPaintProgram(path) == StartResult::NotStarted) {
    removeIfCurrent(path, written.generation);
    platform.dialogs().messageBox("没有找到可以打开图片的画图程序,图片没有交给画图程序。",
                                  MessageButtons::Ok);
    return;
  }
  pendingRemovals.fetch_add(1);
  const bool started =
      startWorker([&events = platform.events(), path, generation = written.generation](
                      std::stop_token) { removePaintTempFile(events, path, generation); });
  if (!started) pendingRemovals.fetch_sub(1);
}

void removePaintTempFile(EventPump& events, std::string path, std::uint64_t generation) {
  // No events on this thread: the platform's timer makes it a plain wait.
  waitPumping(events, kWaitBeforeRemovalMs);
  removeIfCurrent(path, generation);
  pendingRemovals.fetch_sub(1);
}

}  // namespace qirvo
