#pragma once
#include <memory>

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
class Magnifier {
 public:
  explicit Magnifier(AppContext& app);
  Magnifier(const Magnifier&) = delete;
  Magnifier& operator=(const Magnifier&) = delete;

  Window& window() { return *window_; }
  bool isOpen() const { return window_->isOpen(); }

  // 按钮_放大镜: opens the window, or asks an open one to close.
  void onButton();
  // Queues the window's close; it takes effect after the running handler returns.
  void requestClose();

  // The window's handlers.
  void onCreated();
  void onDestroyed();
  void onTick();

 private:
  void open();

  AppContext& app_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Window> previous_;
};

}  // namespace qirvo
