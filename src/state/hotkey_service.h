#pragma once
#include <functional>
#include <map>

#include "toolkit/system_hotkeys.h"

namespace qirvo {

// Hotkey ids are this base plus the number of bind attempts so far: 33001, 33002, …
inline constexpr int kHotkeyIdBase = 33000;

// A key combination as the program names it: a modifier code (0 none, 1 Ctrl, 2 Shift,
// 3 Ctrl+Shift, 4 Alt, 5 Ctrl+Alt, 6 Shift+Alt; any other code is the system's modifier
// bits) and a virtual-key code.
struct KeyCombination {
  int modifierCode;
  int keyCode;
};

class HotkeyService;

// One bound hotkey. It holds the combination until it is released, at the latest when it
// goes away; moving it hands that on.
class HotkeyBinding {
 public:
  HotkeyBinding() = default;
  HotkeyBinding(HotkeyBinding&& other) noexcept;
  HotkeyBinding& operator=(HotkeyBinding&& other) noexcept;
  ~HotkeyBinding() { release(); }

  // The id the system knows it by, or 0 when the system refused the combination.
  int id() const { return id_; }
  // Gives the combination back; a second release does nothing.
  void release();

 private:
  friend class HotkeyService;
  HotkeyBinding(HotkeyService* service, int id) : service_(service), id_(id) {}

  HotkeyService* service_ = nullptr;
  int id_ = 0;
};

// The program's system-wide hotkeys. bind takes a combination from every application and
// runs what it was given at each press, on the user-interface thread, before the next
// press is looked at. Every bind attempt takes the next id, never reused, refused ones
// included; the system's listener is installed while any binding is held (a refused one
// counts too until it is released), so a session's other hotkey messages pass untouched
// before the first bind and after the last release.
class HotkeyService {
 public:
  explicit HotkeyService(SystemHotkeys& system) : system_(system) {}
  // Bindings must not outlive it; the system's hotkeys outlive it and are left without a
  // listener.
  ~HotkeyService();
  HotkeyService(const HotkeyService&) = delete;
  HotkeyService& operator=(const HotkeyService&) = delete;

  [[nodiscard]] HotkeyBinding bind(KeyCombination combination, std::function<void()> onPress);

  int idCounter() const { return idCounter_; }
  int lastId() const { return lastId_; }
  int registeredCount() const { return registeredCount_; }
  bool listenerInstalled() const { return listenerInstalled_; }

 private:
  friend class HotkeyBinding;
  void release(int id);
  void onSystemHotkey(int id);

  SystemHotkeys& system_;
  int idCounter_ = 0;
  int lastId_ = 0;
  int registeredCount_ = 0;
  bool listenerInstalled_ = false;
  std::map<int, std::function<void()>> actions_;
};

// The KeyModifier bits a modifier code stands for. Codes 0 to 6 are the program's own;
// any other code is read as the system's modifier bits (Alt 1, Ctrl 2, Shift 4, Win 8).
int modifiersOfCode(int modifierCode);

}  // namespace qirvo
