/*
 * Blocks the caller until the watched file is closed, through an inotify descriptor that
 * InotifyReadWatch owns. watchFileRead makes the descriptor and its single watch, and the object
 * closes the descriptor when destroyed.
 */
#include "backends/qt/file_read_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace qirvo {

namespace {

class InotifyReadWatch : public FileReadWatch {
 public:
  explicit InotifyReadWatch(int fd) : fd_(fd) {}
  ~InotifyReadWatch() override { ::close(fd_); }
  InotifyReadWatch(const InotifyReadWatch&) = delete;
  InotifyReadWatch& operator=(const InotifyReadWatch&) = delete;

  // Returns true at the first close event, and false once the file is replaced or removed, the
  // watch is dropped, or the read fails or ends.
  bool waitForRead() override {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_CLOSE) return true;
        // Replaced or removed: the file watched is no longer the one at the path.
        if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) return false;
        // Events differ in length: each is the fixed header plus len bytes of name, and the next
        // event begins right after them.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  const int fd_;
};

}  // namespace

std::unique_ptr<FileReadWatch> watchFileRead(const std::string& path) {
  const int fd = ::inotify_init1(IN_CLOEXEC);
  if (fd < 0) return nullptr;
  // The file itself, never what a link there points to.
  const std::uint32_t events = IN_CLOSE | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;
  if (::inotify_add_watch(fd, path.c_str(), events) < 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<InotifyReadWatch>(fd);
}

}  // namespace qirvo
