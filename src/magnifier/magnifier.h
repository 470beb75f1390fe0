#pragma once
#include <array>
#include <memory>

#include "resources/magnifier_window_layout.h"
#include "state/app_context.h"
#include "toolkit/window.h"

namespace qirvo {

// MagnifierWindow: the screen around the pointer ten times enlarged with a crosshair on
// the pointer's pixel, its colour as text and as a swatch, refreshed every 100 ms. While it
// is open the four arrow keys, taken from every application, move the pointer by a pixel.
//
// Each opening builds the window afresh from its layout, so it starts as the layout says
// (timer running, readout empty). The model of the previous opening is kept until the
// next one, so a native view that goes away late never outlives its model.
// Moves the pointer by (dx, dy) from where it is at that moment; it stays where a monitor
// shows it, so a step towards a place no monitor shows leaves it on its own monitor.
void nudgePointer(PointerDevice& pointer, int dx, int dy);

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

  AppContext& app_;
  // The arrows of the open window: left, right, up, down.
  std::array<HotkeyBinding, 4> nudges_;
  std::unique_ptr<Opening> opening_;
  std::unique_ptr<Opening> previous_;
};

}  // namespace qirvo
