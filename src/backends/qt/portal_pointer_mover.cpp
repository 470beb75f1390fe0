/*
 * Asks the RemoteDesktop portal for a pointer device on the first moveBy and sends later moves as
 * NotifyPointerMotion on that session. The request runs as a chain of callbacks: create the
 * session, SelectDevices, then Start. A failure at any step goes through fail(), which records the
 * reason and deletes the session, after which every move is dropped. access() reads Ready before
 * the first move and Asking while the chain runs.
 */
#include "backends/qt/portal_pointer_mover.h"

#include "backends/qt/portal_session.h"
#include "backends/qt/portal_tokens.h"

namespace qirvo {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kTokenKind = QStringLiteral("remotedesktop");
constexpr int kRequestTimeoutMs = 10'000;
constexpr int kStartTimeoutMs = 300'000;
// An answer quicker than this came without a dialog: the pointer is still where it was.
constexpr qint64 kNoDialogMs = 700;
// The portal's numbers.
constexpr unsigned kDevicePointer = 2;
constexpr unsigned kPersistUntilRevoked = 2;

}  // namespace

PortalPointerMover::PortalPointerMover() = default;

PortalPointerMover::~PortalPointerMover() = default;  // the session (a child) closes itself

void PortalPointerMover::fail(LiveAccess why) {
  access_ = why;
  delete session_;
  session_ = nullptr;
}

void PortalPointerMover::moveBy(int dx, int dy) {
  // started_ is set only once, so a session is asked for at most once; after a failure no new
  // request is made.
  if (!started_) {
    started_ = true;
    pendingDx_ = dx;
    pendingDy_ = dy;
    ask();
    return;
  }
  // Moves while the desktop is still asking are dropped: the user is busy with its dialog.
  if (access_ == LiveAccess::Ready) send(dx, dy);
}

void PortalPointerMover::send(int dx, int dy) {
  // Covers moves arriving after fail has deleted the session.
  if (!session_) return;
  session_->send(QStringLiteral("NotifyPointerMotion"),
                 {QVariantMap{}, static_cast<double>(dx), static_cast<double>(dy)});
}

void PortalPointerMover::ask() {
  access_ = LiveAccess::Asking;
  asked_.start();
  session_ = new PortalSession(kInterface, this);
  session_->onClosed = [this] { fail(LiveAccess::Ended); };
  session_->create([this](PortalOutcome created) {
    if (created != PortalOutcome::Granted) return fail(LiveAccess::NoSource);
    QVariantMap options{{QStringLiteral("types"), kDevicePointer},
                        {QStringLiteral("persist_mode"), kPersistUntilRevoked}};
    addRestoreToken(options, kTokenKind);
    session_->request(
        QStringLiteral("SelectDevices"), {}, options, kRequestTimeoutMs,
        [this](const PortalResponse& r) {
          if (r.outcome != PortalOutcome::Granted) return fail(LiveAccess::NoSource);
          session_->request(
              QStringLiteral("Start"), {QString()}, {}, kStartTimeoutMs,
              [this](const PortalResponse& r) {
                if (const auto refused = refusalOfStart(r.outcome)) return fail(*refused);
                // A Start granted without a pointer among its devices counts as a refusal.
                if (!(r.results.value(QStringLiteral("devices")).toUInt() & kDevicePointer))
                  return fail(LiveAccess::Denied);
                keepRestoreToken(r.results, kTokenKind);
                access_ = LiveAccess::Ready;
                // The time runs from ask(), so the first move's deltas go out only if the whole
                // chain finished within kNoDialogMs. For example, a grant from a restored token
                // after 300 ms sends them, while one after a 4-second dialog drops them.
                if (asked_.elapsed() < kNoDialogMs) send(pendingDx_, pendingDy_);
              });
        });
  });
}

}  // namespace qirvo
