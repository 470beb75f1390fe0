/*
 * Runs portal sessions over the session bus. create calls the interface's CreateSession through
 * PortalRequest with a fresh session token, stores the returned session path and subscribes to its
 * Closed signal. request and send then put that path first in later calls. The destructor drops
 * the subscription and calls Close, while a Closed signal drops it and clears the path so nothing
 * is closed twice. Callbacks hold a QPointer, so a session granted after its owner has gone is
 * closed rather than stored.
 */
#include "backends/qt/portal_session.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace qirvo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
constexpr int kCreateTimeoutMs = 10'000;

// Session tokens must be unique among this connection's open sessions.
QString nextSessionToken() {
  // Counts up from 1 for the process's lifetime, giving qirvo_session1, qirvo_session2, and so on.
  static unsigned counter = 0;
  return QStringLiteral("qirvo_session%1").arg(++counter);
}

void closeSession(const QString& path) {
  // An empty path means no session was made or it has already ended, so no Close is sent.
  if (path.isEmpty()) return;
  QDBusConnection::sessionBus().asyncCall(
      QDBusMessage::createMethodCall(kService, path, kSessionInterface, QStringLiteral("Close")));
}

QString pathOf(const QVariant& handle) {
  // The handle's object-path form is used when the variant converts to one; otherwise its string
  // text is used.
  return handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                              : handle.toString();
}

}  // namespace

PortalSession::PortalSession(const QString& interface, QObject* parent)
    : QObject(parent), interface_(interface) {}

PortalSession::~PortalSession() {
  // An empty path means there was never a subscription and nothing is open.
  if (path_.isEmpty()) return;
  QDBusConnection::sessionBus().disconnect(kService, path_, kSessionInterface,
                                           QStringLiteral("Closed"), this,
                                           SLOT(onClosedSignal(QVariantMap)));
  closeSession(path_);
}

void PortalSession::create(Created created) {
  const QVariantMap options{{QStringLiteral("session_handle_token"), nextSessionToken()}};
  const QPointer<PortalSession> self(this);
  // The QPointer becomes null if this object is deleted while CreateSession is pending; that is
  // what the check below relies on.
  auto take = [self, created = std::move(created)](const PortalResponse& r) {
    const QString path = pathOf(r.results.value(QStringLiteral("session_handle")));
    // A Granted answer without a session_handle does not count as a session.
    const bool made = r.outcome == PortalOutcome::Granted && !path.isEmpty();
    if (!self) {
      // Nobody wants it any more.
      if (made) closeSession(path);
      return;
    }
    if (!made) {
      // Granted without a path is reported as Failed; Cancelled, Refused, NoAnswer and Failed pass
      // through unchanged.
      created(r.outcome == PortalOutcome::Granted ? PortalOutcome::Failed : r.outcome);
      return;
    }
    // path_ is set before `created` runs, so the callback may call request or send at once.
    self->path_ = path;
    QDBusConnection::sessionBus().connect(kService, path, kSessionInterface,
                                          QStringLiteral("Closed"), self.data(),
                                          SLOT(onClosedSignal(QVariantMap)));
    created(PortalOutcome::Granted);
  };
  // A session made after the time limit is closed too.
  PortalRequest::start(interface_, QStringLiteral("CreateSession"), {}, options, kCreateTimeoutMs,
                       take, [](const PortalResponse& r) {
                         // Only a Granted response carries a session that needs closing.
                         if (r.outcome == PortalOutcome::Granted)
                           closeSession(pathOf(r.results.value(QStringLiteral("session_handle"))));
                       });
}

void PortalSession::request(const QString& method, QVariantList arguments,
                            const QVariantMap& options, int timeoutMs, PortalRequest::Done done) {
  // The list is taken by value, so prepending the session path leaves the caller's list unchanged.
  arguments.prepend(QVariant::fromValue(QDBusObjectPath(path_)));
  const QPointer<PortalSession> self(this);
  PortalRequest::start(interface_, method, std::move(arguments), options, timeoutMs,
                       [self, done = std::move(done)](const PortalResponse& r) {
                         if (self) done(r);
                       });
}

void PortalSession::send(const QString& method, QVariantList arguments) {
  // With no session, either not yet created or already Closed, the call is dropped without notice.
  if (path_.isEmpty()) return;
  arguments.prepend(QVariant::fromValue(QDBusObjectPath(path_)));
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface_, method);
  call.setArguments(arguments);
  // No reply is awaited, so a failing call goes unseen.
  QDBusConnection::sessionBus().asyncCall(call);
}

void PortalSession::onClosedSignal(const QVariantMap&) {
  // path_ must still hold the path here to match the subscription made in create; it is cleared
  // only after.
  QDBusConnection::sessionBus().disconnect(kService, path_, kSessionInterface,
                                           QStringLiteral("Closed"), this,
                                           SLOT(onClosedSignal(QVariantMap)));
  path_.clear();  // nothing left to close
  // The owner may drop this object from its handler: the handler runs from a copy.
  if (const std::function<void()> closed = onClosed) closed();
}

void PortalSession::readProperty(const QString& interface, const QString& name, QObject* context,
                                 std::function<void(const QVariant&)> done) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // With no bus, `done` runs at once, before this function returns.
  if (!bus.isConnected()) {
    done({});
    return;
  }
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get.setArguments({interface, name});
  // Parenting the watcher to `context` means deleting `context` also deletes the watcher, and with
  // it the pending callback.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, kCreateTimeoutMs), context);
  QObject::connect(
      watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
          done({});
          return;
        }
        // Properties.Get answers with the value wrapped in a variant; unwrapping it gives the
        // property itself.
        done(reply.arguments().first().value<QDBusVariant>().variant());
      });
}

std::optional<LiveAccess> refusalOfStart(PortalOutcome outcome) {
  switch (outcome) {
    case PortalOutcome::Granted:
      return std::nullopt;
    case PortalOutcome::Cancelled:
    // Dismissing the dialog and refusing both read as Denied; Failed falls through to NoSource.
    case PortalOutcome::Refused:
      return LiveAccess::Denied;
    case PortalOutcome::NoAnswer:
      return LiveAccess::NoAnswer;
    case PortalOutcome::Failed:
      break;
  }
  return LiveAccess::NoSource;
}

}  // namespace qirvo
