#pragma once
#include "toolkit/control.h"
#include "toolkit/system_hotkeys.h"

namespace qirvo {

// Hotkey ids are this base plus the number of registration attempts so far: 33001, 33002, …
inline constexpr int kHotkeyIdBase = 33000;

// The program's system-wide hotkeys. It hands out the ids (one per registration attempt,
// never reused, refused ones included), counts registrations, and keeps one notification
// target for all of them. While any registration is counted its listener takes the
// presses the backend delivers and passes those with one of its ids to the target's
// notification handler as (id, 0); the backend itself only grabs and releases.
//
// The program's only owner of hotkeys is MainWindow, so no owner window is passed.
class HotkeyService {
 public:
  explicit HotkeyService(SystemHotkeys& system) : system_(system) {}
  ~HotkeyService();
  HotkeyService(const HotkeyService&) = delete;
  HotkeyService& operator=(const HotkeyService&) = delete;

  // The id of the new hotkey, or 0 when the system refused the combination; the counters
  // are raised either way. `modifierCode` is the program's code (0 none, 1 Ctrl, 2 Shift,
  // 3 Ctrl+Shift, 4 Alt, 5 Ctrl+Alt, 6 Shift+Alt); `keyCode` a virtual-key code.
  int registerHotkey(Control& notificationTarget, int modifierCode, int keyCode);
  // Gives the hotkey back and lowers the count, also for 0 or an id no longer held; the
  // listener goes when the count comes to 0.
  void unregisterHotkey(int id);

  int idCounter() const { return idCounter_; }
  int lastId() const { return lastId_; }
  int registeredCount() const { return registeredCount_; }
  bool listenerInstalled() const { return listenerInstalled_; }
  Control* notificationTarget() const { return target_; }

 private:
  void onSystemHotkey(int id);

  SystemHotkeys& system_;
  int idCounter_ = 0;
  int lastId_ = 0;
  int registeredCount_ = 0;
  Control* target_ = nullptr;
  bool listenerInstalled_ = false;
};

// The KeyModifier bits a modifier code stands for. Codes 0 to 6 are the program's own;
// any other code is read as the system's modifier bits (Alt 1, Ctrl 2, Shift 4, Win 8).
int modifiersOfCode(int modifierCode);

}  // namespace qirvo
