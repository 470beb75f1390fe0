#pragma once
// System-wide key grabs on X11 for the Qt backend. Each combination is grabbed on the root
// window four times, plain and with CapsLock, NumLock and both added, so those locks never
// break it. Presses arrive on Qt's own connection; a native event filter takes them
// before Qt sees them, hands the id on and swallows press and release. A combination that
// another client holds (BadAccess on any variant) is refused whole. Without X (a Wayland
// session without XWayland) there is no connection and every grab is refused.
#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <vector>

struct xcb_connection_t;

namespace qirvo {

class X11Hotkeys : public QAbstractNativeEventFilter {
 public:
  explicit X11Hotkeys(std::function<void(int id)> pressed);
  ~X11Hotkeys() override;
  X11Hotkeys(const X11Hotkeys&) = delete;
  X11Hotkeys& operator=(const X11Hotkeys&) = delete;

  // `modifiers` are KeyModifier bits, `key` a virtual-key code.
  bool grab(int id, int modifiers, int key);
  void release(int id);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct Grab {
    int id;
    std::uint8_t keycode;
    std::uint16_t modifiers;
  };
  std::uint8_t keycodeOf(int virtualKey) const;
  void ungrabVariants(std::uint8_t keycode, std::uint16_t modifiers);

  std::function<void(int id)> pressed_;
  xcb_connection_t* conn_ = nullptr;
  std::uint32_t root_ = 0;
  std::vector<Grab> grabs_;
};

}  // namespace qirvo
