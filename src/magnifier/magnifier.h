#pragma once
#include <array>
#include <memory>

#include "magnifier/magnifier_rules.h"
#include "resources/magnifier_window_layout.h"
#include "state/app_context.h"
#include "toolkit/window.h"

namespace qirvo {

// MagnifierWindow: the screen around the pointer ten times enlarged with a crosshair on
// the pointer's pixel, its colour as text and as a swatch, refreshed every 100 ms. While it
// is open the four arrow keys, taken from every application, move the pointer by a pixel.
//
// The screen and the pointer come from the platform's live screen, held while the window is
// open, and the arrows move the pointer through its pointer mover: on a desktop that streams
// the screen only on request (Wayland) the opening starts that stream and the closing stops
// it. Where the system does not give all four arrows from every application, they move the
// pointer while the window itself has the keyboard focus. The hint label says which applies,
// or what stands in the way (a screen share refused, no way to move the pointer).
//
// Each opening builds the window afresh from its layout, so it starts as the layout says
// (timer running, readout empty). The model of the previous opening is kept until the
// next one, so a native view that goes away late never outlives its model.

class Magnifier {
 public:
  explicit Magnifier(AppContext& app);
  Magnifier(const Magnifier&) = delete;
  Magnifier& operator=(const Magnifier&) = delete;

  Window& window() { return opening_->window; }
  bool isOpen() const { return opening_->window.isOpen(); }

  // The magnifier button: opens the window, or asks an open one to close.
  void onButton();
  // Asks an open window to close, as the button does: the close takes effect after the
  // running handler returns, and its own next tick stops too.
  void close();
  // Queues the window's close; it takes effect after the running handler returns.
  void requestClose();

  // The window's handlers.
  void onCreated();
  void onDestroyed();
  void onTick();

 private:
  // One opening's window and its controls.
  struct Opening {
    Window window{magnifierWindowLayout()};
    const MagnifierWindowControls ui = magnifierWindowControls(window);
  };
  void open();
  void nudge(int dx, int dy);
  // Arrows typed on the zoom while the window has the keyboard focus.
  void onKey(int key, int modifiers);

  AppContext& app_;
  // The arrows of the open window: left, right, up, down.
  std::array<HotkeyBinding, 4> nudges_;
  ArrowReach arrowReach_ = ArrowReach::Everywhere;
  // The open window's view of the screen and its way to move the pointer.
  std::unique_ptr<LiveScreen> live_;
  std::unique_ptr<PointerMover> mover_;
  // A new opening is closing the last one's window first: its caption stays.
  bool reopening_ = false;
  std::unique_ptr<Opening> opening_;
  std::unique_ptr<Opening> previous_;
};

}  // namespace qirvo
