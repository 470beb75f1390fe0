#pragma once
#include <QElapsedTimer>
#include <QObject>

#include "toolkit/live_screen.h"

namespace qirvo {

class PortalSession;

// Moves the pointer of a Wayland desktop through the portal's RemoteDesktop (GNOME, KDE):
// relative motion in whole pixels of the pointer's own space. The session is asked for at
// the first move; the desktop may ask the user, and a session granted with the portal's
// restore token (persist mode "until revoked") asks nothing the next time, where the
// desktop supports it.
//
// The first move waits for the answer: made at once when the session came without a
// dialog, dropped when the user had to answer one (the user's hand went to the dialog, so
// the pointer is no longer where the nudge was aimed). Dropping the object closes the
// session.
class PortalPointerMover : public QObject, public PointerMover {
  Q_OBJECT

 public:
  PortalPointerMover();
  ~PortalPointerMover() override;

  LiveAccess access() override { return access_; }
  void moveBy(int dx, int dy) override;

 private:
  void ask();
  void fail(LiveAccess why);
  void send(int dx, int dy);

  LiveAccess access_ = LiveAccess::Ready;  // nothing asked yet
  bool started_ = false;
  PortalSession* session_ = nullptr;  // a child
  QElapsedTimer asked_;
  int pendingDx_ = 0;
  int pendingDy_ = 0;
};

}  // namespace qirvo
