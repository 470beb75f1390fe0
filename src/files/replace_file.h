#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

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

// Puts the bytes at `target` as a file of its own, whatever stood there: a symbolic link is
// replaced itself and never written through, so a file the program keeps for itself (the
// paint hand-off's) cannot be turned into a write somewhere else. A folder at the target
// is left alone and fails the write. Written or Failed.
WriteOutcome replaceEntry(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// Whether `name` is one of the program's own temporary names: a write in progress (which a
// killed program leaves behind) or a probe of whether a folder takes new files.
bool isOwnTemporaryName(std::string_view name);

// Removes, from `folder`, plain files under the program's own temporary names that were last
// written more than `olderThan` ago: what writes cut short by a killed program left there.
// Newer ones may belong to a write going on now. Anything else is never touched.
inline constexpr std::chrono::hours kLeftoverAge{24};
void removeOwnLeftovers(const std::filesystem::path& folder,
                        std::chrono::seconds olderThan = kLeftoverAge);

}  // namespace qirvo
