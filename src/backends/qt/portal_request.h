#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace qirvo {

// How a request to the desktop portal ended.
enum class PortalOutcome {
  Granted,    // response 0: the results hold the answer
  Cancelled,  // response 1: the user dismissed the portal's dialog
  Refused,    // response 2: refused, also by a permission the user set before
  NoAnswer,   // no response within the time limit
  Failed,     // the call itself failed: no portal, or no such interface or method
};

struct PortalResponse {
  PortalOutcome outcome = PortalOutcome::Failed;
  QVariantMap results;
  QString error;  // the D-Bus error of a failed call
};

// One request to xdg-desktop-portal (org.freedesktop.portal.Desktop on the session bus):
// the method is called with a handle token of our own, and its Response signal on the
// Request object is awaited, at most `timeoutMs`. The signal is subscribed before the call,
// so an answer as quick as the call itself is never missed. `done` runs once, on the
// user-interface thread; a response arriving after the time limit is dropped, and
// `late` gets it instead (to clean up after an answer nobody waits for any more).
//
// The Screenshot request uses it; so can ScreenCast, RemoteDesktop and GlobalShortcuts,
// whose sessions are requests of the same kind.
class PortalRequest : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(const PortalResponse&)>;

  // Starts the request; the object deletes itself once `done` (or `late`) has run.
  static void start(const QString& interface, const QString& method, QVariantList arguments,
                    QVariantMap options, int timeoutMs, Done done, Done late = {});

  // The portal's version of an interface; 0 when the portal or the interface is missing.
  // A blocking call: at start-up, or where the answer is needed at once.
  static unsigned interfaceVersion(const QString& interface);

 private slots:
  void onResponse(uint code, const QVariantMap& results);

 private:
  PortalRequest(Done done, Done late);
  void finish(const PortalResponse& response);

  Done done_;
  Done late_;
  QString path_;
  QTimer timer_;
  bool answered_ = false;
};

}  // namespace qirvo
