#include "files/replace_file.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "files/utf8_path.h"

namespace qirvo {

namespace {

namespace fs = std::filesystem;

// The program's temporary names: ".qirvo-", 16 hexadecimal digits, "-", a decimal count,
// ".tmp"; and the folder probe ".qirvo-write-test-" with a decimal stamp.
constexpr std::string_view kTemporaryPrefix = ".qirvo-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::string_view kProbePrefix = ".qirvo-write-test-";

bool allOf(std::string_view text, bool (*accepted)(char)) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!accepted(c)) return false;
  return true;
}

bool isDecimal(char c) {
  return c >= '0' && c <= '9';
}

bool isLowerHex(char c) {
  return isDecimal(c) || (c >= 'a' && c <= 'f');
}

// A name no other writer uses: short, so a target name near the system's length limit
// still leaves room for it.
fs::path temporaryBeside(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[48];
    std::snprintf(name, sizeof name, "%s%016llx-%u%s", kTemporaryPrefix.data(),
                  static_cast<unsigned long long>(random()), counter.fetch_add(1),
                  kTemporarySuffix.data());
    fs::path candidate = target.parent_path() / name;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
  return {};
}

// The file a chain of symbolic links ends at, which need not exist yet; empty for a chain
// that loops or cannot be read. Links to links are followed one hop at a time, so a
// dangling link still names the file that writing through it creates.
fs::path throughLinks(const fs::path& target) {
  constexpr int kMaxHops = 40;  // as the system's own limit on nested links
  fs::path p = target;
  for (int hop = 0; hop < kMaxHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) return {};
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return {};
}

enum class TemporaryWrite { Written, NotCreated, Failed };

TemporaryWrite writeNew(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return TemporaryWrite::NotCreated;
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out ? TemporaryWrite::Written : TemporaryWrite::Failed;
}

// Rewrites an existing file through its own open handle. Not atomic, so it is the last
// resort: it keeps the old bytes until the first write and cuts the length only after
// every byte is in.
bool writeInPlace(const fs::path& path, std::span<const std::uint8_t> bytes) {
  {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return false;
  }
  std::error_code ec;
  fs::resize_file(path, bytes.size(), ec);
  return !ec;
}

bool hasOwnerWrite(const fs::file_status& s) {
  return (s.permissions() & fs::perms::owner_write) != fs::perms::none;
}

}  // namespace

bool isOwnTemporaryName(std::string_view name) {
  if (name.starts_with(kProbePrefix)) return allOf(name.substr(kProbePrefix.size()), isDecimal);
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  name.remove_suffix(kTemporarySuffix.size());
  constexpr std::size_t kDigits = 16;
  return name.size() > kDigits + 1 && allOf(name.substr(0, kDigits), isLowerHex) &&
         name[kDigits] == '-' && allOf(name.substr(kDigits + 1), isDecimal);
}

void removeOwnLeftovers(const fs::path& folder, std::chrono::seconds olderThan) {
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(asDirectory(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path& entry = it->path();
    if (!isOwnTemporaryName(utf8FromPath(entry.filename()))) continue;
    std::error_code entryError;
    // A link under such a name is no leftover of ours: what it points to stays.
    if (!fs::is_regular_file(fs::symlink_status(entry, entryError))) continue;
    const auto written = fs::last_write_time(entry, entryError);
    if (entryError || now - written < olderThan) continue;
    fs::remove(entry, entryError);
  }
}

WriteOutcome replaceEntry(const fs::path& target, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(target, ec))) return WriteOutcome::Failed;
  const fs::path temporary = temporaryBeside(target);
  if (temporary.empty()) return WriteOutcome::Failed;
  std::error_code ignored;
  if (writeNew(temporary, bytes) != TemporaryWrite::Written) {
    fs::remove(temporary, ignored);
    return WriteOutcome::Failed;
  }
  // A rename replaces the entry at the target, a link included, and never what it points to.
  fs::rename(temporary, target, ec);
  if (!ec) return WriteOutcome::Written;
  fs::remove(temporary, ignored);
  return WriteOutcome::Failed;
}

WriteOutcome replaceFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                         ExistingTarget existing) {
  std::error_code ec;
  if (existing == ExistingTarget::Keep) {
    const fs::file_status at = fs::symlink_status(target, ec);
    // A folder is no file to ask about: writing there fails below.
    if (fs::exists(at) && !fs::is_directory(at)) return WriteOutcome::TargetExists;
  }
  const fs::path real = throughLinks(target);
  if (real.empty()) return WriteOutcome::Failed;
  const fs::file_status old = fs::symlink_status(real, ec);
  const bool replacing = fs::is_regular_file(old);
  // Directories, pipes and devices are no pictures to replace; a pipe would also block.
  if (fs::exists(old) && !replacing) return WriteOutcome::Failed;
  // Truncating such a file would be refused too; a rename would quietly get round that.
  if (replacing && !hasOwnerWrite(old)) return WriteOutcome::Failed;

  const fs::path temporary = temporaryBeside(real);
  const TemporaryWrite written =
      temporary.empty() ? TemporaryWrite::NotCreated : writeNew(temporary, bytes);
  if (written == TemporaryWrite::NotCreated) {
    // The directory takes no new file (read-only, full of entries), yet the file itself
    // may be writable, as its owner meant it to be.
    if (replacing && writeInPlace(real, bytes)) return WriteOutcome::Written;
    return WriteOutcome::Failed;
  }
  std::error_code ignored;
  if (written == TemporaryWrite::Failed) {
    fs::remove(temporary, ignored);
    return WriteOutcome::Failed;
  }

  if (replacing) {
    fs::permissions(temporary, old.permissions(), ignored);
  } else if (existing == ExistingTarget::Keep) {
    // A hard link takes the name only while it is free, so a file that turned up since the
    // caller looked is never replaced unasked.
    fs::create_hard_link(temporary, real, ec);
    if (!ec || ec == std::errc::file_exists) {
      fs::remove(temporary, ignored);
      return ec ? WriteOutcome::TargetExists : WriteOutcome::Written;
    }
    // A file system without hard links: a last look, then the rename below.
    if (fs::exists(fs::symlink_status(real, ignored))) {
      fs::remove(temporary, ignored);
      return WriteOutcome::TargetExists;
    }
  }
  fs::rename(temporary, real, ec);
  if (!ec) return WriteOutcome::Written;
  fs::remove(temporary, ignored);
  // A directory may let us create files yet not replace one (a sticky directory and a file
  // of another owner); the file itself may still be writable.
  if (replacing && writeInPlace(real, bytes)) return WriteOutcome::Written;
  return WriteOutcome::Failed;
}

}  // namespace qirvo
