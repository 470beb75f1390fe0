#pragma once
#include <QObject>
#include <functional>
#include <string>

namespace qirvo {

// `qirvo --capture`: asks the running program to start a capture, as Ctrl+1 does. This is
// what a desktop's own shortcut settings call where no program may grab keys for itself
// (Wayland), and it works in an X11 session too.
//
// The channel is a Unix socket in the user's runtime folder ($XDG_RUNTIME_DIR, else a
// folder /tmp/qirvo-UID of the user's own, mode 0700). The program serves it; a request
// is the line "capture", answered "ok". Only the user who runs the program is heard: the
// peer's credentials are checked on every connection, and anything else arriving is
// dropped unread. A lock file beside the socket makes one program the server, so two
// quick `qirvo --capture` with none running start one program, not two.

enum class CaptureAsk {
  Delivered,    // the running program starts a capture
  NoneRunning,  // no program serves the channel; this process holds the lock to become it
  Failed,       // `problem` says why
};

// For `qirvo --capture`, before any window exists. With NoneRunning, `heldLock` is the
// lock file, locked, for CaptureChannel::serve.
CaptureAsk askRunningProgram(int& heldLock, std::string& problem);

class CaptureChannel : public QObject {
  Q_OBJECT

 public:
  // Serves the channel for the rest of the run; each request runs `onRequest` on the
  // user-interface thread. `heldLock` is askRunningProgram's lock, or -1 to take it now.
  // Null when another program serves it already, or the folder cannot be made safe.
  static CaptureChannel* serve(std::function<void()> onRequest, int heldLock = -1);

 private:
  CaptureChannel(int listener, std::function<void()> onRequest);
  void acceptAll();
  void readRequest(int fd);

  int listener_;
  std::function<void()> onRequest_;
  int clients_ = 0;
};

}  // namespace qirvo
