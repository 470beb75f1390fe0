#include "state/hotkey_service.h"

#include "toolkit/keys.h"

namespace qirvo {

int modifiersOfCode(int code) {
  // The program's codes 0 to 6 happen to be the KeyModifier bits themselves.
  if (code >= 0 && code <= 6) return code;
  int out = kModNone;
  if (code & 1) out |= kModAlt;
  if (code & 2) out |= kModCtrl;
  if (code & 4) out |= kModShift;
  if (code & 8) out |= kModSuper;
  return out;
}

HotkeyService::~HotkeyService() {
  // The system's hotkeys outlive the service: leave it no listener that points here.
  if (listenerInstalled_) system_.setListener({});
}

int HotkeyService::registerHotkey(Control& notificationTarget, int modifierCode, int keyCode) {
  target_ = &notificationTarget;
  const int modifiers = modifiersOfCode(modifierCode);
  if (!listenerInstalled_) {
    system_.setListener([this](int id) { onSystemHotkey(id); });
    listenerInstalled_ = true;
  }
  ++registeredCount_;
  ++idCounter_;
  const int id = kHotkeyIdBase + idCounter_;
  lastId_ = id;
  return system_.grabKey(id, modifiers, keyCode) ? id : 0;
}

void HotkeyService::unregisterHotkey(int id) {
  if (id != 0) system_.releaseKey(id);
  --registeredCount_;
  if (listenerInstalled_ && registeredCount_ == 0) {
    system_.setListener({});
    listenerInstalled_ = false;
  }
}

void HotkeyService::onSystemHotkey(int id) {
  if (id < kHotkeyIdBase + 1 || id > lastId_ || !target_) return;
  // Synchronous: the action is over before the next press is looked at.
  if (target_->on.notified) target_->on.notified(id, 0);
}

}  // namespace qirvo
