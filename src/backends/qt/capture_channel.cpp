#include "backends/qt/capture_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace qirvo {

namespace {

constexpr std::string_view kRequest = "capture\n";
constexpr std::string_view kAnswer = "ok\n";
constexpr int kMaxClients = 16;
constexpr int kClientMs = 2000;    // a client has this long to say what it wants
constexpr int kAnswerMs = 5000;    // `qirvo --capture` waits this long for the answer
constexpr int kStartingMs = 5000;  // ...and for a program that is starting to serve

// A folder only this user can enter: its own runtime folder, else one in /tmp made so.
bool safeFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0;
}

std::optional<std::string> channelFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime && runtime[0] == '/' && safeFolder(runtime))
    return std::string(runtime);
  const std::string own = "/tmp/qirvo-" + std::to_string(geteuid());
  mkdir(own.c_str(), 0700);  // an existing one must pass the same test
  if (safeFolder(own)) return own;
  return std::nullopt;
}

std::optional<sockaddr_un> socketAddress(const std::string& folder) {
  const std::string path = folder + "/qirvo-capture.socket";
  sockaddr_un address{};
  if (path.size() >= sizeof(address.sun_path)) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

int openLock(const std::string& folder) {
  const std::string path = folder + "/qirvo-capture.lock";
  return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

bool sameUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof(cred);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == geteuid();
}

// A connection to the serving program; -1 when none answers.
int connectTo(const sockaddr_un& address) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

CaptureAsk ask(int fd, std::string& problem) {
  // A socket left by another user could only be in a folder that is not ours; still, the
  // answer counts only from the same user.
  if (!sameUser(fd)) {
    close(fd);
    problem = "the capture channel belongs to another user";
    return CaptureAsk::Failed;
  }
  const bool sent = send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL) ==
                    static_cast<ssize_t>(kRequest.size());
  char answer[8] = {};
  std::size_t got = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
  while (sent && got < kAnswer.size()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = recv(fd, answer + got, kAnswer.size() - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (std::string_view(answer, got) == kAnswer) return CaptureAsk::Delivered;
  problem = "the running Qirvo did not answer";
  return CaptureAsk::Failed;
}

}  // namespace

CaptureAsk askRunningProgram(int& heldLock, std::string& problem) {
  heldLock = -1;
  const auto folder = channelFolder();
  const auto address = folder ? socketAddress(*folder) : std::nullopt;
  if (!address) {
    problem = "no private folder for the capture channel (is XDG_RUNTIME_DIR yours?)";
    return CaptureAsk::Failed;
  }
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartingMs);
  for (;;) {
    if (const int fd = connectTo(*address); fd >= 0) return ask(fd, problem);
    // Nobody serves. Whoever holds the lock is a program on its way to serving: wait for
    // it. Otherwise this process takes the lock and becomes the program.
    const int lock = openLock(*folder);
    if (lock < 0) {
      problem = "cannot open the capture channel's lock file";
      return CaptureAsk::Failed;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
      heldLock = lock;
      return CaptureAsk::NoneRunning;
    }
    close(lock);
    if (std::chrono::steady_clock::now() >= giveUp) {
      problem = "a starting Qirvo does not answer on the capture channel";
      return CaptureAsk::Failed;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

CaptureChannel* CaptureChannel::serve(std::function<void()> onRequest, int heldLock) {
  const auto folder = channelFolder();
  const auto address = folder ? socketAddress(*folder) : std::nullopt;
  int lock = heldLock;
  if (address && lock < 0) {
    lock = openLock(*folder);
    if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0) {
      close(lock);  // another program serves
      lock = -1;
    }
  }
  if (!address || lock < 0) {
    if (heldLock >= 0) close(heldLock);
    return nullptr;
  }
  // The lock stays held, and its file open, for the rest of the run: the process's end
  // gives it back, however it ends. A socket left by an earlier run is replaced.
  unlink(address->sun_path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return nullptr;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
      chmod(address->sun_path, 0600) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return nullptr;
  }
  return new CaptureChannel(fd, std::move(onRequest));
}

CaptureChannel::CaptureChannel(int listener, std::function<void()> onRequest)
    : listener_(listener), onRequest_(std::move(onRequest)) {
  auto* notifier = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [this] { acceptAll(); });
}

void CaptureChannel::acceptAll() {
  for (;;) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // Another user's connection, or more at once than any user makes, is dropped unread.
    if (!sameUser(fd) || clients_ >= kMaxClients) {
      close(fd);
      continue;
    }
    readRequest(fd);
  }
}

void CaptureChannel::readRequest(int fd) {
  ++clients_;
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  auto* timer = new QTimer(notifier);
  auto received = std::make_shared<std::string>();
  auto finished = std::make_shared<bool>(false);
  const auto finish = [this, fd, notifier, finished] {
    if (std::exchange(*finished, true)) return;
    notifier->setEnabled(false);
    notifier->deleteLater();
    close(fd);
    --clients_;
  };
  connect(timer, &QTimer::timeout, notifier, finish);
  connect(notifier, &QSocketNotifier::activated, this, [this, fd, received, finish] {
    char buffer[64];
    const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n > 0) received->append(buffer, static_cast<std::size_t>(n));
    const bool complete = received->find('\n') != std::string::npos;
    if (n > 0 && !complete && received->size() < kRequest.size()) return;
    const bool request = *received == kRequest;
    if (request) send(fd, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
    finish();
    if (request && onRequest_) onRequest_();
  });
  timer->setSingleShot(true);
  timer->start(kClientMs);
}

}  // namespace qirvo
