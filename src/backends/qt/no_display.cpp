/*
 * Installs a Qt message handler for the guard's lifetime. The platform plugin's fatal message
 * becomes one short line and exit code 2. Other fatal messages go to the handler it replaced, and
 * all other messages are queued. The destructor puts the replaced handler back and replays the
 * queue to it in arrival order.
 */
#include "backends/qt/no_display.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace qirvo {

namespace {

constexpr const char* kNoDisplay =
    "qirvo: no graphical session (X11 or Wayland) to open the window in; "
    "qirvo --help lists what the command line does without one\n";

struct Held {
  QtMsgType type;
  std::string category;
  QString text;
};

std::mutex heldMutex;
std::vector<Held> held;
QtMessageHandler previous = nullptr;

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Only the platform plugin's failure: any other fatal error keeps Qt's own words.
  if (type == QtFatalMsg && text.contains("platform plugin")) {
    std::fputs(kNoDisplay, stderr);
    std::fflush(stderr);
    ::_exit(2);
  }
  if (type == QtFatalMsg) {
    previous(type, context, text);
    return;
  }
  // The lock guards the queue because Qt may call a message handler from any thread. The
  // destructor takes the same lock while replaying.
  std::lock_guard lock(heldMutex);
  held.push_back({type, context.category ? context.category : "", text});
}

}  // namespace

NoDisplayGuard::NoDisplayGuard() {
  previous = qInstallMessageHandler(hold);
}

NoDisplayGuard::~NoDisplayGuard() {
  qInstallMessageHandler(previous);
  std::lock_guard lock(heldMutex);
  for (const Held& h : held) {
    // Only the category survives the replay; file, line and function are not kept, so the replayed
    // context carries none.
    const QMessageLogContext context(nullptr, 0, nullptr, h.category.c_str());
    previous(h.type, context, h.text);
  }
  held.clear();
}

}  // namespace qirvo
