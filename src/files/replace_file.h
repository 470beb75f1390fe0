#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

namespace qirvo {

enum class ExistingTarget {
  Keep,     // nobody agreed to replace a file: one found at the target is left alone
  Replace,  // the user agreed to replace the file at the target
};

enum class WriteOutcome {
  Written,       // the target now holds the bytes
  TargetExists,  // Keep, and a file or a link (not a folder) is at the target: nothing
                 // was written
  Failed,        // nothing usable was written; an existing file is as it was, as far as
                 // the system allows
};

// Writes the whole file at `target`. The bytes go to a temporary file in the target's
// directory first, which then takes the target's place, so a failure part way leaves an
// existing file as it was. Conservative about what it replaces:
// - a symbolic link is written through: the file it points to gets the bytes, the link stays;
// - a replaced file keeps its permission bits, and one whose owner has taken away write
//   permission is not replaced;
// - when the directory refuses a new file but the existing file is writable, the file is
//   rewritten in place;
// - with Keep, the new file takes the target's name only if that name is still free.
WriteOutcome replaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         ExistingTarget existing);

}  // namespace qirvo
