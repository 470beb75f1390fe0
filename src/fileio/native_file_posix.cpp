#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "fileio/file_error.h"
#include "fileio/native_file.h"

namespace qirvo {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One call moves at most this much, well inside what every system takes at once.
constexpr std::size_t kLargestStep = std::size_t{1} << 30;

std::error_code lastError() {
  return {errno, std::generic_category()};
}

int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Waits until the descriptor can move data in the direction of `events`; false when
// `wait` passed first.
bool waitFor(int fd, short events, std::chrono::milliseconds wait, std::error_code& error) {
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, millisecondsUntil(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) {
      error = lastError();
      return false;
    }
  }
}

std::error_code writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, std::min(bytes.size() - done, kLargestStep));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      std::error_code error;
      if (!waitFor(fd, POLLOUT, kWaitForData, error))
        return error ? error : make_error_code(FileError::WriteStalled);
      continue;
    }
    return n < 0 ? lastError() : std::make_error_code(std::errc::io_error);
  }
  return {};
}

// close() is where some file systems (NFS, a full disk with delayed allocation) first tell
// that the data did not fit.
std::error_code closeChecked(int fd) {
  return ::close(fd) == 0 || errno == EINTR ? std::error_code() : lastError();
}

// Opens for writing without ever blocking in open() itself, which a FIFO without a reader
// would do for good; such a FIFO is given kWaitForOtherEnd for a reader to come.
int openForWriting(const fs::path& path, std::error_code& error) {
  const Clock::time_point deadline = Clock::now() + kWaitForOtherEnd;
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    error = lastError();
    struct stat st {};
    // ENXIO is also a socket's answer, which waiting never changes.
    if (errno != ENXIO || ::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return -1;
    if (Clock::now() >= deadline) {
      error = FileError::NoReader;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

NewFile createFileExclusively(const fs::path& path, std::span<const std::uint8_t> bytes,
                              fs::perms mode) {
  NewFile result;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        static_cast<mode_t>(mode & fs::perms::all));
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
  std::error_code error;
  const int fd = openForWriting(path, error);
  if (fd < 0) return error;
  struct stat st {};
  if (::fstat(fd, &st) != 0) error = lastError();
  if (!error) error = writeAll(fd, bytes);
  // Old bytes past the new end go only now, after every new byte is in.
  if (!error && S_ISREG(st.st_mode) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
    error = lastError();
  const std::error_code closed = closeChecked(fd);
  return error ? error : closed;
}

void copyOwner(const fs::path& from, const fs::path& to) {
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0) return;
  // Another owner is for an administrator only, a group of one's own for anyone; each is
  // tried alone so that a refused owner still lets the group through.
  [[maybe_unused]] const int owner = ::chown(to.c_str(), st.st_uid, static_cast<gid_t>(-1));
  [[maybe_unused]] const int group = ::chown(to.c_str(), static_cast<uid_t>(-1), st.st_gid);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::error_code InputFile::open(const fs::path& path) {
  // Non-blocking, or open() would wait for a FIFO's writer without end.
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return lastError();
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const std::error_code error = lastError();
    ::close(fd);
    return error;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::make_error_code(std::errc::is_a_directory);
  }
  fd_ = fd;
  waitsForWriter_ = S_ISFIFO(st.st_mode);
  return {};
}

std::size_t InputFile::read(std::span<std::uint8_t> into, std::error_code& error) {
  for (;;) {
    const ssize_t n = ::read(fd_, into.data(), std::min(into.size(), kLargestStep));
    if (n > 0) {
      waitsForWriter_ = false;
      return static_cast<std::size_t>(n);
    }
    if (n == 0) {
      // A FIFO reads as ended while no writer has it open, also before the first one came.
      if (!waitsForWriter_) return 0;
      waitsForWriter_ = false;
      if (!waitFor(fd_, POLLIN, kWaitForOtherEnd, error)) {
        if (!error) error = FileError::NoWriter;
        return 0;
      }
      continue;  // data, or a writer that left without any: the next read tells
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      error = lastError();
      return 0;
    }
    // A writer is there and has not written yet.
    waitsForWriter_ = false;
    if (!waitFor(fd_, POLLIN, kWaitForData, error)) {
      if (!error) error = FileError::ReadStalled;
      return 0;
    }
  }
}

}  // namespace qirvo
