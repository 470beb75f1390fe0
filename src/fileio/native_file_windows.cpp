// The C runtime's descriptor functions, which take the wide names Windows keeps files under.
// No FIFOs here, so reading never waits on another program.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "fileio/native_file.h"

namespace qirvo {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargestStep = std::size_t{1} << 30;

std::error_code lastError() {
  return {errno, std::generic_category()};
}

std::error_code writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const int n = ::_write(fd, bytes.data() + done,
                           static_cast<unsigned>(std::min(bytes.size() - done, kLargestStep)));
    if (n <= 0) return n < 0 ? lastError() : std::make_error_code(std::errc::io_error);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code closeChecked(int fd) {
  return ::_close(fd) == 0 ? std::error_code() : lastError();
}

}  // namespace

NewFile createFileExclusively(const fs::path& path, std::span<const std::uint8_t> bytes,
                              fs::perms mode) {
  NewFile result;
  // Windows knows only "read-only"; the caller sets that afterwards, once the bytes are in.
  (void)mode;
  const int fd = ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    result.error = lastError();
    return result;
  }
  result.created = true;
  result.error = writeAll(fd, bytes);
  const std::error_code closed = closeChecked(fd);
  if (!result.error) result.error = closed;
  return result;
}

std::error_code writeIntoFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::_wopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return lastError();
  struct _stat64 st {};
  std::error_code error;
  if (::_fstat64(fd, &st) != 0) error = lastError();
  if (!error) error = writeAll(fd, bytes);
  if (!error && (st.st_mode & _S_IFREG) && ::_chsize_s(fd, static_cast<__int64>(bytes.size())) != 0)
    error = lastError();
  const std::error_code closed = closeChecked(fd);
  return error ? error : closed;
}

void copyOwner(const fs::path&, const fs::path&) {
  // A new file in a folder takes the folder's inherited permissions on Windows.
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::_close(fd_);
}

std::error_code InputFile::open(const fs::path& path) {
  std::error_code ignored;
  // Windows refuses to open a folder with "permission denied", which would mislead.
  if (fs::is_directory(path, ignored)) return std::make_error_code(std::errc::is_a_directory);
  const int fd = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return lastError();
  fd_ = fd;
  return {};
}

std::size_t InputFile::read(std::span<std::uint8_t> into, std::error_code& error) {
  const int n =
      ::_read(fd_, into.data(), static_cast<unsigned>(std::min(into.size(), kLargestStep)));
  if (n < 0) {
    error = lastError();
    return 0;
  }
  return static_cast<std::size_t>(n);
}

}  // namespace qirvo
