/*
 * Drives the ScreenCast portal as a chain of callbacks: read AvailableCursorModes, create a
 * session, SelectSources, Start, then OpenPipeWireRemote. The descriptor and node won by that
 * chain open a cast-library handle, which then serves access(), pointer(), grab() and
 * pixelUnderPointer(). Callers use desktop device pixels, which are shifted by the stream's origin
 * before each read. A failed step goes through fail(), which records the reason, closes the handle
 * and deletes the session, so access() keeps returning that reason from then on.
 */
#include "backends/qt/portal_live_screen.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <cmath>

#include "backends/qt/cast_library.h"
#include "backends/qt/portal_session.h"
#include "backends/qt/portal_tokens.h"

namespace qirvo {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kTokenKind = QStringLiteral("screencast");
constexpr int kRequestTimeoutMs = 10'000;
// The portal's numbers.
constexpr unsigned kSourceMonitor = 1;
constexpr unsigned kCursorMetadata = 4;
constexpr unsigned kPersistUntilRevoked = 2;

// Only the primary screen's ratio is used, or 1.0 when there is none. It converts the stream's
// logical position into device pixels.
double devicePixelRatio() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

struct Stream {
  std::uint32_t node = 0;
  QPoint position;  // logical
};

// The first stream of Start's results: streams a(ua{sv}), each with its "position" (ii).
std::optional<Stream> firstStream(const QVariantMap& results) {
  const QVariant streams = results.value(QStringLiteral("streams"));
  if (!streams.canConvert<QDBusArgument>()) return std::nullopt;
  const QDBusArgument list = streams.value<QDBusArgument>();
  std::optional<Stream> first;
  list.beginArray();
  while (!list.atEnd()) {
    Stream s;
    QVariantMap properties;
    list.beginStructure();
    list >> s.node >> properties;
    list.endStructure();
    const QVariant position = properties.value(QStringLiteral("position"));
    if (position.canConvert<QDBusArgument>()) {
      const QDBusArgument pair = position.value<QDBusArgument>();
      int x = 0;
      int y = 0;
      pair.beginStructure();
      pair >> x >> y;
      pair.endStructure();
      s.position = {x, y};
    }
    if (!first) first = s;
  }
  list.endArray();
  return first;
}

}  // namespace

PortalLiveScreen::PortalLiveScreen() {
  // The pointer must come with the stream: a desktop that cannot send it as metadata
  // (wlroots) says so before any dialog.
  PortalSession::readProperty(kInterface, QStringLiteral("AvailableCursorModes"), this,
                              [this](const QVariant& modes) {
                                // A value that cannot be read is taken as no ScreenCast at all; a
                                // mode set without the metadata bit ends as NoPointer before any
                                // dialog opens.
                                if (!modes.isValid()) return fail(LiveAccess::NoSource);
                                if (!(modes.toUInt() & kCursorMetadata))
                                  return fail(LiveAccess::NoPointer);
                                createSession();
                              });
}

PortalLiveScreen::~PortalLiveScreen() {
  if (cast_) castLibrary()->close(cast_);
  // The session (a child) goes after the stream it carried, closing it on the portal.
}

void PortalLiveScreen::fail(LiveAccess why) {
  access_ = why;
  // Nulling the handle and the session lets fail run again, as when the session closes after an
  // earlier failure, without closing or deleting anything twice.
  if (cast_) castLibrary()->close(cast_);
  cast_ = nullptr;
  delete session_;
  session_ = nullptr;
}

void PortalLiveScreen::createSession() {
  session_ = new PortalSession(kInterface, this);
  // Set before create, so a session the portal closes at any later step ends as Ended.
  session_->onClosed = [this] { fail(LiveAccess::Ended); };
  session_->create([this](PortalOutcome outcome) {
    if (outcome != PortalOutcome::Granted) return fail(LiveAccess::NoSource);
    selectSources();
  });
}

void PortalLiveScreen::selectSources() {
  // Asks for one monitor only, with the pointer sent as metadata, kept until revoked.
  // addRestoreToken and keepRestoreToken share kTokenKind, so the token kept after Start is the
  // one offered here on a later run.
  QVariantMap options{{QStringLiteral("types"), kSourceMonitor},
                      {QStringLiteral("multiple"), false},
                      {QStringLiteral("cursor_mode"), kCursorMetadata},
                      {QStringLiteral("persist_mode"), kPersistUntilRevoked}};
  addRestoreToken(options, kTokenKind);
  session_->request(QStringLiteral("SelectSources"), {}, options, kRequestTimeoutMs,
                    [this](const PortalResponse& r) {
                      if (r.outcome != PortalOutcome::Granted) return fail(LiveAccess::NoSource);
                      startSession();
                    });
}

void PortalLiveScreen::startSession() {
  // Start uses the long kStartTimeoutMs because the user may be answering a dialog. Whenever
  // refusalOfStart yields a reason, the chain ends there.
  session_->request(QStringLiteral("Start"), {QString()}, {}, kStartTimeoutMs,
                    [this](const PortalResponse& r) {
                      if (const auto refused = refusalOfStart(r.outcome)) return fail(*refused);
                      keepRestoreToken(r.results, kTokenKind);
                      const std::optional<Stream> stream = firstStream(r.results);
                      if (!stream) return fail(LiveAccess::NoSource);
                      openStream(stream->node, stream->position);
                    });
}

void PortalLiveScreen::openStream(std::uint32_t node, QPoint logicalPosition) {
  // The stream's logical position is scaled to device pixels. For example, a logical position
  // (1920, 0) at ratio 1.5 gives origin (2880, 0); lround rounds halves away from zero.
  const double ratio = devicePixelRatio();
  origin_ = {static_cast<int>(std::lround(logicalPosition.x() * ratio)),
             static_cast<int>(std::lround(logicalPosition.y() * ratio))};
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                     QStringLiteral("/org/freedesktop/portal/desktop"), kInterface,
                                     QStringLiteral("OpenPipeWireRemote"));
  call.setArguments({QVariant::fromValue(QDBusObjectPath(session_->path())), QVariantMap{}});
  auto* watcher = new QDBusPendingCallWatcher(
      QDBusConnection::sessionBus().asyncCall(call, kRequestTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, node] {
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
      return fail(LiveAccess::NoSource);
    const auto remote = reply.arguments().first().value<QDBusUnixFileDescriptor>();
    const QirvoCastApi* api = castLibrary();
    // The descriptor is duplicated because the QDBusUnixFileDescriptor closes its own copy when
    // destroyed. The copy is closed here when there is nothing to hand it to.
    const int fd = remote.isValid() ? dup(remote.fileDescriptor()) : -1;
    if (!api || fd < 0) {
      if (fd >= 0) close(fd);
      return fail(LiveAccess::NoSource);
    }
    cast_ = api->open(fd, node);
    if (!cast_) return fail(LiveAccess::NoSource);
  });
}

LiveAccess PortalLiveScreen::access() {
  // The library is polled only while still Asking with an open handle; any final reason is
  // returned as it stands. An ended stream goes through fail, which also closes the handle.
  if (access_ != LiveAccess::Asking || !cast_) return access_;
  switch (castLibrary()->state(cast_)) {
    case kQirvoCastStarting:
      return LiveAccess::Asking;
    case kQirvoCastStreaming:
      return LiveAccess::Ready;
    case kQirvoCastEnded:
      fail(LiveAccess::Ended);
      return access_;
  }
  return access_;
}

Point PortalLiveScreen::pointer() {
  int x = 0;
  int y = 0;
  // The library reports a stream-relative place, so the origin is added: origin (2880,0) and a
  // report of (10,20) give (2890,20). Without a report the last place is kept, (0,0) before any.
  if (cast_ && castLibrary()->pointer(cast_, &x, &y)) lastPointer_ = {origin_.x + x, origin_.y + y};
  return lastPointer_;
}

Raster PortalLiveScreen::grab(Rect r) {
  if (r.isEmpty()) return {};
  // The raster always has the rectangle's size; without a handle it is returned unread, and the
  // read's result is not checked.
  Raster out(r.width(), r.height());
  if (cast_)
    castLibrary()->read(cast_, r.left - origin_.x, r.top - origin_.y, r.width(), r.height(),
                        out.data());
  return out;
}

std::optional<ColourValue> PortalLiveScreen::pixelUnderPointer() {
  // Calling access() here can itself end an ended stream through fail before any read.
  if (!cast_ || access() != LiveAccess::Ready) return std::nullopt;
  const Point p = pointer();
  std::uint32_t word = 0;
  // Stream-relative coordinates again; a failed one-pixel read yields no colour rather than a
  // default one.
  if (!castLibrary()->read(cast_, p.x - origin_.x, p.y - origin_.y, 1, 1, &word))
    return std::nullopt;
  return Raster::fromWord(word);
}

}  // namespace qirvo
