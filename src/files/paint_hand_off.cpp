#include "files/paint_hand_off.h"

#include <atomic>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "fileio/replace_file.h"
#include "files/leftovers.h"
#include "files/paint_temp_path.h"
#include "files/picture_folder.h"
#include "files/utf8_path.h"
#include "files/wait_pumping.h"
#include "state/app_context.h"
#include "state/messages.h"

namespace qirvo {

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kWaitBeforeStartMs = 1000;
constexpr std::int32_t kWaitBeforeRemovalMs = 5000;

// Every click writes the same path. Each successful write takes a new generation; a removal
// deletes the file only while it still holds the generation its own click wrote, so an
// earlier click's removal never takes away the file a later click has just handed over,
// and a click whose write failed (leaving the file as it was) takes nothing away at all.
// The lock keeps a write and a removal's check-and-delete from interleaving.
struct OurFile {
  std::uint64_t generation = 0;
  // As written: a file that another program has written since (the user saving the edit
  // under the same name) is no longer ours to remove.
  fs::file_time_type writtenAt;
  std::uintmax_t size = 0;
};
std::mutex fileMutex;
std::uint64_t lastGeneration = 0;
std::map<std::string, OurFile> ourFiles;  // by path: the files of ours on disk now
std::atomic<int> pendingRemovals{0};

struct Written {
  bool ok = false;
  std::uint64_t generation = 0;
};

Written writeTempFile(const std::string& path, const PictureBytes& bytes) {
  std::lock_guard lock(fileMutex);
  try {
    const fs::path target = pathFromUtf8(path);
    removeOwnLeftovers(target.parent_path());
    // The file is ours alone: whatever stands at the path is replaced, and a link planted
    // there is replaced itself, never written through.
    if (replaceEntry(target, bytes) != WriteOutcome::Written) return {};
    OurFile& ours = ourFiles[path];
    ours.generation = ++lastGeneration;
    std::error_code ec;
    ours.writtenAt = fs::last_write_time(target, ec);
    ours.size = fs::file_size(target, ec);
    return {true, ours.generation};
  } catch (const std::exception&) {
    return {};
  }
}

// Deletes the file at `path` if it is still ours; a file already gone is no failure.
void removeIfOurs(const std::string& path, const OurFile& ours) {
  std::error_code ec;
  const fs::path target = pathFromUtf8(path);
  const fs::file_status status = fs::symlink_status(target, ec);
  if (!fs::is_regular_file(status)) return;
  if (fs::last_write_time(target, ec) != ours.writtenAt || fs::file_size(target, ec) != ours.size)
    return;
  fs::remove(target, ec);
}

// Deletes the file if it still holds `generation`.
void removeIfCurrent(const std::string& path, std::uint64_t generation) {
  std::lock_guard lock(fileMutex);
  const auto it = ourFiles.find(path);
  if (it == ourFiles.end() || it->second.generation != generation) return;
  removeIfOurs(path, it->second);
  ourFiles.erase(it);
}

// The folder that takes the file: the program's own, or, where that cannot be written (an
// installed copy), the one saved pictures go to. Windows keeps its own rule.
std::string handOffPath(const AppState& state, SystemKind system) {
  if (system == SystemKind::Windows) return paintTempPath(utf8FromPath(state.runDirectory), system);
  return paintTempPath(utf8FromPath(pictureFolder(state.runDirectory).path), system);
}

}  // namespace

int pendingPaintRemovals() {
  return pendingRemovals.load();
}

void removePaintTempFiles() {
  std::lock_guard lock(fileMutex);
  for (const auto& [path, ours] : ourFiles) removeIfOurs(path, ours);
  ourFiles.clear();
}

void handOffToPaint(AppContext& app) {
  AppState& state = app.state();
  Platform& platform = app.platform();
  if (state.capturedPicture.empty()) {
    platform.dialogs().messageBox(kCaptureFirstMessage, MessageButtons::Ok);
    return;
  }
  const std::string path = handOffPath(state, platform.systemKind());
  const Written written = writeTempFile(path, state.capturedPicture);
  if (!written.ok) {
    platform.dialogs().messageBox("无法写入临时图片文件 " + path + ",图片没有交给画图程序。",
                                  MessageButtons::Ok);
    return;
  }
  waitPumping(platform.events(), kWaitBeforeStartMs);
  PaintStart start = platform.launcher().startPaintProgram(path);
  if (start.result == StartResult::NotStarted) {
    removeIfCurrent(path, written.generation);
    platform.dialogs().messageBox("没有找到可以打开图片的画图程序,图片没有交给画图程序。",
                                  MessageButtons::Ok);
    return;
  }
  // Nothing tells when the program has the file: it goes when the program ends.
  if (start.release == PaintRelease::AtExit) return;
  pendingRemovals.fetch_add(1);
  auto watch = std::make_shared<std::unique_ptr<FileReadWatch>>(std::move(start.watch));
  const bool started = startWorker(
      [&events = platform.events(), path, generation = written.generation, watch](std::stop_token) {
        removePaintTempFile(events, path, generation, watch->get());
      });
  if (!started) pendingRemovals.fetch_sub(1);
}

void removePaintTempFile(EventPump& events, std::string path, std::uint64_t generation,
                         FileReadWatch* readWatch) {
  // No events on this thread: the platform's timer makes it a plain wait.
  waitPumping(events, kWaitBeforeRemovalMs);
  // A slow program (a cold start, one reached through an opener) may take longer than the
  // wait to read the file: it stays until read. One that never reads it leaves it to the
  // end of the program.
  if (!readWatch || readWatch->waitForRead()) removeIfCurrent(path, generation);
  pendingRemovals.fetch_sub(1);
}

}  // namespace qirvo
