#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <system_error>
#include <vector>

namespace qirvo {

// How many bytes a file's content needs in all, judged from what has been read of it so
// far (`head`, empty at first). It is asked again after every piece. An answer of
// head.size() or less ends the reading: the content is whole, or it is no use reading on
// (the first bytes already show that it is not what the caller reads).
using NeededLength = std::function<std::uint64_t(std::span<const std::uint8_t> head)>;

struct ReadFile {
  std::vector<std::uint8_t> bytes;  // what was read, also when the data ended early
  std::error_code error;            // the system's reason, or a FileError
};

// Reads the file at `path` as far as `needed` asks and no further, so a device or a pipe
// that never ends (/dev/zero, a script's endless output) costs no more than the content it
// should hold. A length beyond `largest` is refused with FileError::TooLarge before it is
// read. Waits on a FIFO or a pipe as InputFile does, never without end.
ReadFile readFile(const std::filesystem::path& path, const NeededLength& needed,
                  std::uint64_t largest);

}  // namespace qirvo
