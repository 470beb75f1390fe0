#pragma once
#include "picture/rect.h"

namespace qirvo {

// The mouse pointer on the screen, in device pixels. What the session allows is stated in
// Offers: a Wayland session, for one, neither tells where the pointer is outside the
// program's own windows nor lets a client move it.
class PointerDevice {
 public:
  struct Offers {
    // Without it position() answers where the pointer last was over the program's own
    // windows, where the session tells that much, else (0, 0).
    bool reads = true;
    bool moves = true;  // without it moveTo() does nothing
  };

  explicit PointerDevice(Offers offers) : offers_(offers) {}
  virtual ~PointerDevice() = default;
  const Offers& offers() const { return offers_; }

  virtual Point position() = 0;
  // Moves the pointer; a point that no monitor shows puts it on the nearest edge of the
  // nearest monitor, never on another one.
  virtual void moveTo(Point p) = 0;

 private:
  const Offers offers_;
};

}  // namespace qirvo
