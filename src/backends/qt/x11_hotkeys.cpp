#include "backends/qt/x11_hotkeys.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <array>
#include <cstdlib>

#include "backends/qt/timing.h"
#include "toolkit/keys.h"

namespace qirvo {

namespace {

constexpr std::array<std::uint16_t, 4> kLockVariants = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                        XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The modifiers a grab names; locks and mouse buttons in an event's state are ignored.
constexpr std::uint16_t kNamedModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

std::uint16_t x11Modifiers(int modifiers) {
  std::uint16_t out = 0;
  if (modifiers & kModCtrl) out |= XCB_MOD_MASK_CONTROL;
  if (modifiers & kModShift) out |= XCB_MOD_MASK_SHIFT;
  if (modifiers & kModAlt) out |= XCB_MOD_MASK_1;
  if (modifiers & kModSuper) out |= XCB_MOD_MASK_4;
  return out;
}

// The keysym a virtual-key code stands for; 0 for codes the program never grabs.
std::uint32_t keysymOf(int key) {
  switch (key) {
    case kKeyLeft:
      return 0xff51;  // XK_Left
    case kKeyUp:
      return 0xff52;
    case kKeyRight:
      return 0xff53;
    case kKeyDown:
      return 0xff54;
    default:
      break;
  }
  if (key >= '0' && key <= '9') return static_cast<std::uint32_t>(key);
  if (key >= 'A' && key <= 'Z') return static_cast<std::uint32_t>(key - 'A' + 'a');
  return 0;
}

}  // namespace

X11Hotkeys::X11Hotkeys(xcb_connection_t* connection, std::function<void()> afterPress)
    : SystemHotkeys(true), afterPress_(std::move(afterPress)), conn_(connection) {
  root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Hotkeys::~X11Hotkeys() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::uint8_t X11Hotkeys::keycodeOf(int virtualKey) const {
  const std::uint32_t sym = keysymOf(virtualKey);
  if (!conn_ || sym == 0) return 0;
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  const int first = setup->min_keycode;
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      conn_, xcb_get_keyboard_mapping(conn_, static_cast<std::uint8_t>(first), count), nullptr);
  if (!map) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  const int perCode = map->keysyms_per_keycode;
  std::uint8_t found = 0;
  // The unshifted column first: the key a user presses for it without Shift.
  for (int column = 0; column < perCode && !found; ++column)
    for (int i = 0; i < count && !found; ++i)
      if (syms[i * perCode + column] == sym) found = static_cast<std::uint8_t>(first + i);
  std::free(map);
  return found;
}

void X11Hotkeys::ungrabVariants(std::uint8_t keycode, std::uint16_t modifiers) {
  // Releases only this client's grabs: a variant another client holds stays with it.
  for (std::uint16_t lock : kLockVariants)
    xcb_ungrab_key(conn_, keycode, root_, static_cast<std::uint16_t>(modifiers | lock));
  xcb_flush(conn_);
}

bool X11Hotkeys::grabKey(int id, int modifiers, int key) {
  const std::uint8_t keycode = keycodeOf(key);
  if (!conn_ || keycode == 0) return false;
  const std::uint16_t mods = x11Modifiers(modifiers);
  std::array<xcb_void_cookie_t, kLockVariants.size()> cookies{};
  for (std::size_t i = 0; i < kLockVariants.size(); ++i)
    cookies[i] =
        xcb_grab_key_checked(conn_, 0, root_, static_cast<std::uint16_t>(mods | kLockVariants[i]),
                             keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  bool refused = false;
  for (xcb_void_cookie_t cookie : cookies) {
    if (xcb_generic_error_t* err = xcb_request_check(conn_, cookie)) {
      refused = true;  // BadAccess: another client holds it
      std::free(err);
    }
  }
  if (refused) {
    ungrabVariants(keycode, mods);
    return false;
  }
  grabs_.push_back({id, keycode, mods});
  return true;
}

void X11Hotkeys::releaseKey(int id) {
  for (auto it = grabs_.begin(); it != grabs_.end(); ++it) {
    if (it->id != id) continue;
    const Grab g = *it;
    grabs_.erase(it);
    ungrabVariants(g.keycode, g.modifiers);
    return;
  }
}

bool X11Hotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (grabs_.empty() || eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  const std::uint8_t type = event->response_type & 0x7F;
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
  // Key press and release events share one layout.
  auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
  // Grabbed keys arrive at the root, also while one of our own windows has the focus.
  if (key->event != root_) return false;
  const std::uint16_t mods = key->state & kNamedModifiers;
  for (const Grab& g : grabs_) {
    if (g.keycode != key->detail || g.modifiers != mods) continue;
    if (type == XCB_KEY_PRESS) {
      InputTiming::instance().markClick();
      deliver(g.id);
      afterPress_();  // what the hotkey changed shows now, not at the next frame
    }
    return true;
  }
  return false;
}

}  // namespace qirvo
