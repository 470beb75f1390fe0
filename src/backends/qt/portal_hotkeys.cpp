/*
 * Turns keyboard grabs into portal global shortcuts. grabKey records each grab's trigger, creates
 * one portal session on the first grab, and once that session is ready sends the whole recorded
 * set with BindShortcuts each time. Grabs made while the session is being created wait in
 * shortcuts_ and go out in the bind that follows creation. An Activated signal is matched by
 * session path and shortcut id, then delivered under the grab's id and followed by the after-press
 * callback. A failed session leaves grabs recorded but never bound, while grabKey still reports
 * them as granted.
 */
#include "backends/qt/portal_hotkeys.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>

#include "backends/qt/portal_request.h"
#include "toolkit/keys.h"

namespace qirvo {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
constexpr int kPortalTimeoutMs = 120'000;  // binding may wait for the user's confirmation

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};

// Marshals one (sa{sv}) entry; this operator and the extraction below must read and write the same
// fields in the same order.
QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcut& s) {
  arg.beginStructure();
  arg << s.id << s.properties;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcut& s) {
  arg.beginStructure();
  arg >> s.id >> s.properties;
  arg.endStructure();
  return arg;
}

// Returns the portal's name of a key, or an empty string for any key it cannot name. That empty
// name makes triggerOf return empty and grabKey refuse the grab.
QString keyName(int key) {
  switch (key) {
    case kKeyLeft:
      return QStringLiteral("LEFT");
    case kKeyRight:
      return QStringLiteral("RIGHT");
    case kKeyUp:
      return QStringLiteral("UP");
    case kKeyDown:
      return QStringLiteral("DOWN");
    default:
      // Digits and letters are their own virtual-key codes.
      if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return QString(QChar(key));
      return {};
  }
}

}  // namespace

}  // namespace qirvo

Q_DECLARE_METATYPE(qirvo::PortalShortcut)

namespace qirvo {

PortalHotkeys::PortalHotkeys(std::function<void()> afterPress)
    : SystemHotkeys(true), afterPress_(std::move(afterPress)) {
  // Both the entry and the list type must be registered before bindAll marshals its list.
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<QList<PortalShortcut>>();
}

// Modifiers are written in the fixed order Ctrl, Alt, Shift, Logo. For example, Ctrl and Alt with
// kKeyLeft give "CTRL+ALT+LEFT", and Shift with '7' gives "SHIFT+7".
QString PortalHotkeys::triggerOf(int modifiers, int key) {
  const QString name = keyName(key);
  if (name.isEmpty()) return {};
  QString trigger;
  if (modifiers & kModCtrl) trigger += QStringLiteral("CTRL+");
  if (modifiers & kModAlt) trigger += QStringLiteral("ALT+");
  if (modifiers & kModShift) trigger += QStringLiteral("SHIFT+");
  if (modifiers & kModSuper) trigger += QStringLiteral("LOGO+");
  return trigger + name;
}

bool PortalHotkeys::grabKey(int id, int modifiers, int key) {
  const QString trigger = triggerOf(modifiers, key);
  // Plain keys and unnamed keys are refused outright, so they are never stored or bound.
  if (modifiers == kModNone || trigger.isEmpty()) return false;
  // The trigger names the shortcut, so the desktop keeps the user's choice from run to run.
  shortcuts_[id] = trigger.toLower();
  // While the session is Creating nothing more is done: its callback binds this grab together with
  // the rest. In Failed state the grab is only recorded.
  if (state_ == SessionState::None) createSession();
  if (state_ == SessionState::Ready) bindAll();
  return true;
}

void PortalHotkeys::releaseKey(int id) {
  // The portal has no unbind: a released shortcut's presses are dropped.
  shortcuts_.erase(id);
}

void PortalHotkeys::createSession() {
  state_ = SessionState::Creating;
  const QVariantMap options{{QStringLiteral("session_handle_token"), QStringLiteral("qirvo")}};
  PortalRequest::start(kInterface, QStringLiteral("CreateSession"), {}, options, 10'000,
                       [this](const PortalResponse& r) {
                         // A desktop without the interface fails the call: no shortcuts.
                         if (r.outcome != PortalOutcome::Granted) {
                           state_ = SessionState::Failed;
                           return;
                         }
                         // The handle may arrive as an object path or as a string; both end up as
                         // the path string that BindShortcuts and onActivated compare against.
                         const QVariant handle = r.results.value(QStringLiteral("session_handle"));
                         session_ = handle.canConvert<QDBusObjectPath>()
                                        ? handle.value<QDBusObjectPath>().path()
                                        : handle.toString();
                         state_ = SessionState::Ready;
                         // The Activated subscription is made only after the session exists. It
                         // receives every session's signals, so onActivated filters by path.
                         QDBusConnection::sessionBus().connect(
                             QStringLiteral("org.freedesktop.portal.Desktop"),
                             QStringLiteral("/org/freedesktop/portal/desktop"), kInterface,
                             QStringLiteral("Activated"), this,
                             SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
                         bindAll();
                       });
}

void PortalHotkeys::bindAll() {
  QList<PortalShortcut> list;
  for (const auto& [id, shortcut] : shortcuts_) {
    // The shortcut "ctrl+1" gets its own fixed label. Any other shortcut gets the prefix plus its
    // upper-cased id, e.g. "ctrl+alt+left" is shown as "Qirvo：CTRL+ALT+LEFT".
    const QString description = shortcut == QStringLiteral("ctrl+1")
                                    ? QStringLiteral("Qirvo：截图")
                                    : QStringLiteral("Qirvo：") + shortcut.toUpper();
    list.append({shortcut,
                 {{QStringLiteral("description"), description},
                  {QStringLiteral("preferred_trigger"), shortcut.toUpper()}}});
  }
  // The full set is sent on each bind with an empty parent-window argument, and the answer is
  // ignored, so a refusal leaves no trace.
  PortalRequest::start(
      kInterface, QStringLiteral("BindShortcuts"),
      {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(list), QString()}, {},
      kPortalTimeoutMs, [](const PortalResponse&) {});
}

void PortalHotkeys::onActivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong,
                                const QVariantMap&) {
  // Presses of other sessions are ignored. A shortcut whose grab was released no longer matches
  // any entry and is dropped here.
  if (session.path() != session_) return;
  for (const auto& [id, name] : shortcuts_) {
    if (name != shortcut) continue;
    deliver(id);
    if (afterPress_) afterPress_();
    return;
  }
}

}  // namespace qirvo
