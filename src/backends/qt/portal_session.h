#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "backends/qt/portal_request.h"
#include "toolkit/live_screen.h"

namespace qirvo {

// A session of the desktop portal (ScreenCast, RemoteDesktop): CreateSession answers with
// the session's object; the program's requests name it; Close on it ends the session with
// everything it holds (a stream, the right to move the pointer, an open dialog); the desktop
// sends Closed when it ends the session itself (the user stopped sharing).
//
// The object belongs to whoever opened it and closes the session when it goes, whenever
// that is: a session that the portal creates after its owner has gone is closed at once.
class PortalSession : public QObject {
  Q_OBJECT

 public:
  // The session, or how its creation failed.
  using Created = std::function<void(PortalOutcome)>;

  PortalSession(const QString& interface, QObject* parent);
  ~PortalSession() override;

  // Asks for the session; `created` runs once, on the user-interface thread, unless this
  // object has gone first.
  void create(Created created);
  // Calls a request method of the session's interface with the session as its first
  // argument (and `arguments` after it); `done` runs unless this object has gone first.
  void request(const QString& method, QVariantList arguments, const QVariantMap& options,
               int timeoutMs, PortalRequest::Done done);
  // Calls a plain method of the session's interface with the session as its first
  // argument, without waiting for its answer (the pointer's moves).
  void send(const QString& method, QVariantList arguments);
  // The session's object path; empty before it was created.
  const QString& path() const { return path_; }
  const QString& interface() const { return interface_; }

  // Runs when the desktop ends the session.
  std::function<void()> onClosed;

  // A property of the portal's interface, read without waiting; `done` gets an invalid
  // QVariant when the portal or the interface is missing.
  static void readProperty(const QString& interface, const QString& name, QObject* context,
                           std::function<void(const QVariant&)> done);

 private slots:
  void onClosedSignal(const QVariantMap& details);

 private:
  QString interface_;
  QString path_;
};

// What stands in the way when a session's Start did not grant it; none when it did.
std::optional<LiveAccess> refusalOfStart(PortalOutcome outcome);

}  // namespace qirvo
