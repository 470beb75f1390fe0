#pragma once
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>

#include "toolkit/system_hotkeys.h"

namespace qirvo {

// System-wide shortcuts of a Wayland session, through the desktop portal's GlobalShortcuts
// (KDE Plasma 5.27 and later, GNOME 48 and later). Each grab is bound in a portal session
// of the program's own, with the combination as its preferred trigger; the desktop may ask
// the user to confirm it, or let them choose another. A press arrives as the portal's
// Activated signal and is delivered under the grab's id.
//
// The portal answers later, so a grab is granted at once and any refusal stays silent, as
// a refused X grab does: the 截图 button and `qirvo --capture` always work. Only
// combinations with a modifier are bound: plain keys (the magnifier's arrows) would take
// those keys from every application for good.
class PortalHotkeys : public QObject, public SystemHotkeys {
  Q_OBJECT

 public:
  // `afterPress` runs after each delivered press.
  explicit PortalHotkeys(std::function<void()> afterPress);
  bool grabKey(int id, int modifiers, int key) override;
  void releaseKey(int id) override;

  // The portal's name of a combination: "CTRL+1", "CTRL+ALT+LEFT".
  static QString triggerOf(int modifiers, int key);

 private slots:
  void onActivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong timestamp,
                   const QVariantMap& options);

 private:
  void createSession();
  void bindAll();

  std::function<void()> afterPress_;
  std::map<int, QString> shortcuts_;  // grab id -> the portal's shortcut id
  enum class SessionState { None, Creating, Ready, Failed } state_ = SessionState::None;
  QString session_;
};

}  // namespace qirvo
