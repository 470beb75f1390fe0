#include "fileio/replace_file.h"

#include "fileio/file_error.h"
#include "fileio/native_file.h"
#include "fileio/temporary_name.h"

namespace qirvo {

namespace {

namespace fs = std::filesystem;

// The file a chain of symbolic links ends at, which need not exist yet; empty for a chain
// that loops or cannot be read. Links to links are followed one hop at a time, so a
// dangling link still names the file that writing through it creates.
fs::path throughLinks(const fs::path& target, std::error_code& error) {
  constexpr int kMaxHops = 40;  // as the system's own limit on nested links
  fs::path p = target;
  for (int hop = 0; hop < kMaxHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    const fs::path next = fs::read_symlink(p, error);
    if (error) return {};
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return {};
}

// A new file's bits before the umask, as every program makes its files.
constexpr fs::perms kNewFile = fs::perms::owner_read | fs::perms::owner_write |
                               fs::perms::group_read | fs::perms::group_write |
                               fs::perms::others_read | fs::perms::others_write;

struct Temporary {
  fs::path path;
  NewFile file;
};

// A new file of a temporary name beside `real`, holding the bytes.
Temporary writeTemporaryBeside(const fs::path& real, std::span<const std::uint8_t> bytes,
                               fs::perms mode) {
  Temporary t;
  for (int attempt = 0; attempt < 16; ++attempt) {
    t.path = real.parent_path() / temporaryFileName();
    t.file = createFileExclusively(t.path, bytes, mode);
    if (t.file.error != std::errc::file_exists) break;
  }
  return t;
}

bool hasOwnerWrite(const fs::file_status& s) {
  return (s.permissions() & fs::perms::owner_write) != fs::perms::none;
}

WriteOutcome failed(std::error_code& reason, std::error_code why) {
  reason = why;
  return WriteOutcome::Failed;
}

WriteOutcome outcomeOf(std::error_code& reason, std::error_code why) {
  reason = why;
  return why ? WriteOutcome::Failed : WriteOutcome::Written;
}

}  // namespace

WriteOutcome writeFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                       const WriteRules& rules, std::error_code& reason) {
  reason.clear();
  std::error_code ec;
  if (rules.existing == ExistingTarget::Keep) {
    const fs::file_status at = fs::symlink_status(target, ec);
    // A folder is no file to ask about: writing there fails below.
    if (fs::exists(at) && !fs::is_directory(at)) return WriteOutcome::TargetExists;
  }
  // What the name leads to as the system follows it, also through links that name no path
  // (/dev/stdout to a pipe).
  const fs::file_status followed = fs::status(target, ec);
  if (fs::is_directory(followed))
    return failed(reason, std::make_error_code(std::errc::is_a_directory));
  // Pipes and devices are no pictures to replace; a pipe would also block the window.
  const bool special = fs::exists(followed) && !fs::is_regular_file(followed);
  if (special && rules.special == SpecialTarget::Refuse)
    return failed(reason, FileError::NotRegularFile);
  if (special) return outcomeOf(reason, writeIntoFile(target, bytes));

  const fs::path real = throughLinks(target, ec);
  if (real.empty()) return failed(reason, ec);
  const fs::file_status old = fs::symlink_status(real, ec);
  const bool replacing = fs::is_regular_file(old);
  // The chain of links and the system disagree: a link of /proc to a descriptor, whose
  // text is no path (a deleted file), or an entry that changed meanwhile.
  if (fs::exists(old) != fs::exists(followed) || (replacing && !fs::equivalent(target, real, ec))) {
    if (rules.special == SpecialTarget::Refuse) return failed(reason, FileError::NotRegularFile);
    return outcomeOf(reason, writeIntoFile(target, bytes));
  }
  // Truncating such a file would be refused too; a rename would quietly get round that.
  if (replacing && !hasOwnerWrite(old))
    return failed(reason, std::make_error_code(std::errc::permission_denied));
  if (replacing && rules.linked == LinkedTarget::WriteInPlace &&
      fs::hard_link_count(real, ec) > 1 && !ec)
    return outcomeOf(reason, writeIntoFile(real, bytes));

  // Never wider than the old file's bits, not even for the moment before they are set.
  const Temporary temporary =
      writeTemporaryBeside(real, bytes, replacing ? old.permissions() : kNewFile);
  if (!temporary.file.created) {
    // The folder takes no new file (read-only, full of entries), yet the file itself may be
    // writable, as its owner meant it to be.
    if (replacing && !writeIntoFile(real, bytes)) return WriteOutcome::Written;
    return failed(reason, temporary.file.error);
  }
  std::error_code ignored;
  if (temporary.file.error) {
    fs::remove(temporary.path, ignored);
    return failed(reason, temporary.file.error);
  }

  if (replacing) {
    copyOwner(real, temporary.path);
    fs::permissions(temporary.path, old.permissions(), ignored);
  } else if (rules.existing == ExistingTarget::Keep) {
    // A hard link takes the name only while it is free, so a file that turned up since the
    // caller looked is never replaced unasked.
    fs::create_hard_link(temporary.path, real, ec);
    if (!ec || ec == std::errc::file_exists) {
      fs::remove(temporary.path, ignored);
      return ec ? WriteOutcome::TargetExists : WriteOutcome::Written;
    }
    // A file system without hard links: a last look, then the rename below.
    if (fs::exists(fs::symlink_status(real, ignored))) {
      fs::remove(temporary.path, ignored);
      return WriteOutcome::TargetExists;
    }
  }
  fs::rename(temporary.path, real, ec);
  if (!ec) return WriteOutcome::Written;
  fs::remove(temporary.path, ignored);
  // A folder may let us create files yet not replace one (a sticky folder and a file of
  // another owner); the file itself may still be writable.
  if (replacing && !writeIntoFile(real, bytes)) return WriteOutcome::Written;
  return failed(reason, ec);
}

WriteOutcome replaceEntry(const fs::path& target, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(target, ec))) return WriteOutcome::Failed;
  const Temporary temporary = writeTemporaryBeside(target, bytes, kNewFile);
  std::error_code ignored;
  if (!temporary.file.created || temporary.file.error) {
    if (temporary.file.created) fs::remove(temporary.path, ignored);
    return WriteOutcome::Failed;
  }
  // A rename replaces the entry at the target, a link included, and never what it points to.
  fs::rename(temporary.path, target, ec);
  if (!ec) return WriteOutcome::Written;
  fs::remove(temporary.path, ignored);
  return WriteOutcome::Failed;
}

WriteOutcome replaceFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                         ExistingTarget existing) {
  std::error_code ignored;
  return writeFile(target, bytes, {existing, SpecialTarget::Refuse, LinkedTarget::Replace},
                   ignored);
}

}  // namespace qirvo
