/*
 * Maps the program's key combinations to system hotkey grabs and routes each system hotkey event
 * back to the action stored for its id. bind installs the listener on first use, counts the
 * attempt and takes a fresh id. The HotkeyBinding it returns calls back into the private release,
 * which ungrabs the key, drops the action and removes the listener once the count falls to zero.
 */
#include "state/hotkey_service.h"

#include <utility>

#include "toolkit/keys.h"

namespace qirvo {

int modifiersOfCode(int code) {
  // The program's codes 0 to 6 happen to be the KeyModifier bits themselves.
  if (code >= 0 && code <= 6) return code;
  // Above 6 the code is read bit by bit: code 10 (8 | 2) gives kModCtrl | kModSuper, and code 7
  // gives Alt | Ctrl | Shift.
  int out = kModNone;
  if (code & 1) out |= kModAlt;
  if (code & 2) out |= kModCtrl;
  if (code & 4) out |= kModShift;
  if (code & 8) out |= kModSuper;
  return out;
}

HotkeyBinding::HotkeyBinding(HotkeyBinding&& other) noexcept
    : service_(std::exchange(other.service_, nullptr)), id_(std::exchange(other.id_, 0)) {}

HotkeyBinding& HotkeyBinding::operator=(HotkeyBinding&& other) noexcept {
  // Without this guard a self-move would release the very binding being kept.
  if (this != &other) {
    release();
    service_ = std::exchange(other.service_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void HotkeyBinding::release() {
  if (!service_) return;
  // service_ is cleared before the call, so a repeated or re-entrant release finds it null and
  // does nothing.
  std::exchange(service_, nullptr)->release(id_);
}

HotkeyService::~HotkeyService() {
  if (listenerInstalled_) system_.setListener({});
}

HotkeyBinding HotkeyService::bind(KeyCombination combination, std::function<void()> onPress) {
  const int modifiers = modifiersOfCode(combination.modifierCode);
  if (!listenerInstalled_) {
    system_.setListener([this](int id) { onSystemHotkey(id); });
    listenerInstalled_ = true;
  }
  ++registeredCount_;
  ++idCounter_;
  const int id = kHotkeyIdBase + idCounter_;
  lastId_ = id;
  // A refused grab has already raised the count; its binding carries id 0, so releasing it skips
  // the ungrab but still lowers the count.
  if (!system_.grabKey(id, modifiers, combination.keyCode)) return HotkeyBinding(this, 0);
  actions_[id] = std::move(onPress);
  return HotkeyBinding(this, id);
}

void HotkeyService::release(int id) {
  if (id != 0) {
    system_.releaseKey(id);
    actions_.erase(id);
  }
  // Runs for refused bindings as well, which balances the increment made in bind.
  --registeredCount_;
  if (listenerInstalled_ && registeredCount_ == 0) {
    system_.setListener({});
    listenerInstalled_ = false;
  }
}

void HotkeyService::onSystemHotkey(int id) {
  const auto it = actions_.find(id);
  if (it == actions_.end()) return;
  // A copy: the action may release its own binding.
  const std::function<void()> action = it->second;
  action();
}

}  // namespace qirvo
