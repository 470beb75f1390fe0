#pragma once
#include <functional>
#include <utility>

namespace qirvo {

// System-wide key grabs: a combination taken from every application and delivered here.
// The core's hotkey service decides ids and what a press does; a backend only grabs the
// native combination under an id and hands each press to the listener on the
// user-interface thread. A session that offers no such grab says so in available().
class SystemHotkeys {
 public:
  explicit SystemHotkeys(bool available) : available_(available) {}
  virtual ~SystemHotkeys() = default;
  // False when the session has no system-wide grab at all; every grab is then refused.
  bool available() const { return available_; }

  // Takes virtual-key code `key` with the KeyModifier bits `modifiers` under `id`. False
  // when refused: another client holds the combination, or there is no grab at all.
  virtual bool grabKey(int id, int modifiers, int key) = 0;
  // Gives the combination back; an unknown id does nothing.
  virtual void releaseKey(int id) = 0;

  // Where grabbed presses go; an empty listener drops them.
  void setListener(std::function<void(int id)> listener) { listener_ = std::move(listener); }
  bool hasListener() const { return static_cast<bool>(listener_); }

 protected:
  // For backends: a press of the combination grabbed under `id`.
  void deliver(int id) {
    if (listener_) listener_(id);
  }

 private:
  const bool available_;
  std::function<void(int id)> listener_;
};

// The hotkeys of a session without system-wide grabs: it states so, and refuses each one.
class NoSystemHotkeys : public SystemHotkeys {
 public:
  NoSystemHotkeys() : SystemHotkeys(false) {}
  bool grabKey(int, int, int) override { return false; }
  void releaseKey(int) override {}
};

}  // namespace qirvo
