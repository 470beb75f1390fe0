#pragma once
// System-wide key grabs on X11 for the Qt backend. Each combination is grabbed on the root
// window four times, plain and with CapsLock, NumLock and both added, so those locks never
// break it. Presses arrive on Qt's own connection; a native event filter takes them
// before Qt sees them, hands the id on and swallows press and release. A combination that
// another client holds (BadAccess on any variant) is refused whole. Only for Qt on X: a
// session without it has no system-wide grabs (NoSystemHotkeys).
#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/system_hotkeys.h"

struct xcb_connection_t;

namespace qirvo {

class X11Hotkeys : public SystemHotkeys, public QAbstractNativeEventFilter {
 public:
  // `connection` is Qt's own; `afterPress` runs after each press was delivered.
  X11Hotkeys(xcb_connection_t* connection, std::function<void()> afterPress);
  ~X11Hotkeys() override;
  X11Hotkeys(const X11Hotkeys&) = delete;
  X11Hotkeys& operator=(const X11Hotkeys&) = delete;

  bool grabKey(int id, int modifiers, int key) override;
  void releaseKey(int id) override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct Grab {
    int id;
    std::uint8_t keycode;
    std::uint16_t modifiers;
  };
  std::uint8_t keycodeOf(int virtualKey) const;
  void ungrabVariants(std::uint8_t keycode, std::uint16_t modifiers);

  std::function<void()> afterPress_;
  xcb_connection_t* conn_ = nullptr;
  std::uint32_t root_ = 0;
  std::vector<Grab> grabs_;
};

}  // namespace qirvo
