#pragma once
// fileio/: the ground floor's file work, which the window's saving and the command line
// share: this careful writer, the bounded reader (read_file.h), the one scheme of temporary
// names (temporary_name.h), how paths show in messages and which characters no name may
// hold (path_text.h). It includes nothing outside itself. What std::filesystem lacks (a file
// made only while its name is free, reading that never waits without end) is in
// native_file.h, with one source file for POSIX systems and one for Windows.
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

namespace qirvo {

enum class ExistingTarget {
  Keep,     // nobody agreed to replace a file: one found at the target is left alone
  Replace,  // the user agreed to replace the file at the target
};

// An existing target that is no regular file: a device, a FIFO, a socket.
enum class SpecialTarget {
  Refuse,     // the write fails: the window never blocks on a FIFO or sends a picture to a device
  WriteInto,  // opened and written into, as cp does: /dev/null, a FIFO a script reads from
};

// An existing regular file that has further names (hard links).
enum class LinkedTarget {
  Replace,       // a new file takes this name; the other names keep the old content
  WriteInPlace,  // rewritten through its own handle, so that every name shows the new content
};

struct WriteRules {
  ExistingTarget existing = ExistingTarget::Keep;
  SpecialTarget special = SpecialTarget::Refuse;
  LinkedTarget linked = LinkedTarget::Replace;
};

// The rules of the command line, which scripts use like cp: the output is replaced without a
// question, and whatever the name leads to (a device, a FIFO, a file of several names) gets
// the bytes without being replaced.
inline constexpr WriteRules kLikeCopy{ExistingTarget::Replace, SpecialTarget::WriteInto,
                                      LinkedTarget::WriteInPlace};

enum class WriteOutcome {
  Written,       // the target now holds the bytes
  TargetExists,  // Keep, and a file or a link (not a folder) is at the target: nothing
                 // was written
  Failed,        // nothing usable was written; an existing file is as it was, as far as
                 // the system allows
};

// Writes the whole file at `target`. The bytes go to a new file of a temporary name
// (temporary_name.h) in the target's folder first, made only while that name is free, which
// then takes the target's place, so a failure part way leaves an existing file as it was.
// Conservative about what it replaces:
// - a symbolic link is written through: the file it points to gets the bytes, the link stays;
// - a replaced file keeps its permission bits (and its owner and group where the system
//   allows), and one whose owner has taken away write permission is not replaced;
// - when the folder refuses a new file but the existing file is writable, the file is
//   rewritten in place;
// - with Keep, the new file takes the target's name only if that name is still free;
// - a folder is never written; devices, FIFOs, sockets and files of several names as
//   `rules` say.
// On failure `reason` holds the system's reason (or a FileError); it is cleared otherwise.
WriteOutcome writeFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                       const WriteRules& rules, std::error_code& reason);

// The window's saving: anything but a regular file or a link to one is refused, and a
// replaced file takes its name alone.
WriteOutcome replaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         ExistingTarget existing);

// Puts the bytes at `target` as a file of its own, whatever stood there: a symbolic link is
// replaced itself and never written through, so a file the program keeps for itself (the
// paint hand-off's) cannot be turned into a write somewhere else. A folder at the target
// is left alone and fails the write. Written or Failed.
WriteOutcome replaceEntry(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace qirvo
