/*
 * Makes one call to a desktop portal method whose answer arrives later as a Response signal on a
 * Request object. start() creates a request that deletes itself, predicts that object's path from
 * the connection's unique name and a fresh handle token, subscribes to Response there before
 * calling, and arms a timer. The call's reply may correct that path. Whichever of a Response, a
 * call error or the timeout comes first reaches finish(), which runs done once. A timeout with a
 * late callback keeps the object alive to pass a later Response to late.
 */
#include "backends/qt/portal_request.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace qirvo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Tokens must be unique among this connection's open requests.
QString nextToken() {
  static unsigned counter = 0;
  // Tokens run "qirvo1", "qirvo2" and so on for the life of the program.
  return QStringLiteral("qirvo%1").arg(++counter);
}

// The Request object's path that the portal derives from our bus name and the token.
QString requestPath(const QDBusConnection& bus, const QString& token) {
  QString sender = bus.baseService().mid(1);  // ":1.42" -> "1_42"
  sender.replace('.', '_');
  // For example, unique name ":1.42" and token "qirvo3" give
  // "/org/freedesktop/portal/desktop/request/1_42/qirvo3".
  return kPath + QStringLiteral("/request/") + sender + '/' + token;
}

// The portal's response codes: 0 success, 1 cancelled by the user, and anything else, such as 2,
// counts as refused.
PortalOutcome outcomeOf(uint code) {
  switch (code) {
    case 0:
      return PortalOutcome::Granted;
    case 1:
      return PortalOutcome::Cancelled;
    default:
      return PortalOutcome::Refused;
  }
}

}  // namespace

PortalRequest::PortalRequest(Done done, Done late)
    : done_(std::move(done)), late_(std::move(late)) {
  timer_.setSingleShot(true);
}

void PortalRequest::start(const QString& interface, const QString& method, QVariantList arguments,
                          QVariantMap options, int timeoutMs, Done done, Done late) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  auto* request = new PortalRequest(std::move(done), std::move(late));
  if (!bus.isConnected()) {
    // Without a bus, done runs before start returns, and the request is still scheduled for
    // deletion.
    request->finish({PortalOutcome::Failed, {}, QStringLiteral("no session bus")});
    return;
  }
  const QString token = nextToken();
  options.insert(QStringLiteral("handle_token"), token);
  request->path_ = requestPath(bus, token);
  // Subscribing before the call means a Response sent at once cannot be missed.
  bus.connect(kService, request->path_, kRequestInterface, QStringLiteral("Response"), request,
              SLOT(onResponse(uint, QVariantMap)));

  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
  arguments.append(options);
  call.setArguments(arguments);
  // The watcher is the request's child, so it goes when the request is deleted.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), request);
  connect(watcher, &QDBusPendingCallWatcher::finished, request, [request, watcher] {
    watcher->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
      request->finish({PortalOutcome::Failed, {}, reply.error().message()});
      return;
    }
    // Older portals answer with a path of their own making; the answer comes there.
    const QString path = reply.value().path();
    // The path is switched only while still unanswered; after finish, the subscription is left as
    // it is.
    if (path != request->path_ && !request->answered_) {
      QDBusConnection b = QDBusConnection::sessionBus();
      b.disconnect(kService, request->path_, kRequestInterface, QStringLiteral("Response"), request,
                   SLOT(onResponse(uint, QVariantMap)));
      request->path_ = path;
      b.connect(kService, path, kRequestInterface, QStringLiteral("Response"), request,
                SLOT(onResponse(uint, QVariantMap)));
    }
  });
  connect(&request->timer_, &QTimer::timeout, request, [request] {
    request->finish({PortalOutcome::NoAnswer, {}, {}});
  });
  // The same timeoutMs limits both the method call and the wait for Response.
  request->timer_.start(timeoutMs);
}

void PortalRequest::onResponse(uint code, const QVariantMap& results) {
  const PortalResponse response{outcomeOf(code), results, {}};
  // Reached only after a timeout that kept the request alive for late, since every other finish
  // disconnects the signal first.
  if (answered_) {
    // The time limit passed before this answer: nobody waits for it.
    if (late_) late_(response);
    QDBusConnection::sessionBus().disconnect(kService, path_, kRequestInterface,
                                             QStringLiteral("Response"), this,
                                             SLOT(onResponse(uint, QVariantMap)));
    deleteLater();
    return;
  }
  finish(response);
}

void PortalRequest::finish(const PortalResponse& response) {
  if (answered_) return;
  answered_ = true;
  timer_.stop();
  // Only a timeout with a late callback stays subscribed and undeleted; every other outcome, a
  // Failed one included, disconnects and goes.
  const bool waitForLate = response.outcome == PortalOutcome::NoAnswer && late_;
  if (!waitForLate) {
    QDBusConnection::sessionBus().disconnect(kService, path_, kRequestInterface,
                                             QStringLiteral("Response"), this,
                                             SLOT(onResponse(uint, QVariantMap)));
  }
  // Moving done_ out means done cannot run twice.
  Done done = std::move(done_);
  if (!waitForLate) deleteLater();
  // Last: `done` may open a message box that runs an event loop of its own.
  if (done) done(response);
}

unsigned PortalRequest::interfaceVersion(const QString& interface) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return 0;
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get.setArguments({interface, QStringLiteral("version")});
  // A blocking Properties.Get limited to 5 s. No bus, an error or an empty reply all give 0.
  const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
  return reply.arguments().first().value<QDBusVariant>().variant().toUInt();
}

}  // namespace qirvo
