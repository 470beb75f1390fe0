#pragma once
#include <memory>
#include <optional>

#include "picture/colour_value.h"
#include "picture/raster.h"
#include "picture/rect.h"

namespace qirvo {

class ScreenReader;
class PointerDevice;

// How far a live service has come. Most systems give the screen and the pointer at any
// moment (Ready from the start); a Wayland desktop streams them, and moves the pointer,
// only once the user allowed it, and may refuse or end that.
enum class LiveAccess {
  Ready,      // it works
  Asking,     // waiting for the desktop's answer (it may be asking the user)
  Denied,     // the user, or the desktop's settings, said no
  NoAnswer,   // nothing answered in time
  NoSource,   // the session offers no way to it
  NoPointer,  // the screen could be had, but no way to where the pointer is
  Ended,      // it worked, and the desktop ended it (the user stopped the sharing)
};

// The screen and the pointer as they are now, for as long as this object is held: the
// magnifier holds one while it is open, and dropping it stops whatever the system streams
// for it. Reads on the user-interface thread.
class LiveScreen {
 public:
  virtual ~LiveScreen() = default;
  virtual LiveAccess access() = 0;
  // Where the pointer is, in device pixels; while access() is not Ready, where it was last
  // known, or (0, 0).
  virtual Point pointer() = 0;
  // The screen's pixels in r; what lies beyond the screen, and all of it while access() is
  // not Ready, reads black.
  virtual Raster grab(Rect r) = 0;
  // The colour of the pixel under the pointer; none when it cannot be read.
  virtual std::optional<ColourValue> pixelUnderPointer() = 0;
};

// Moves the pointer by whole device pixels for as long as this object is held; a step off
// the screen leaves the pointer on its edge. A desktop that asks the user first asks at the
// first move, and that move waits for the answer (it is dropped when the answer took the
// user's hand to a dialog: the pointer is no longer where the user aimed).
class PointerMover {
 public:
  virtual ~PointerMover() = default;
  // Ready also before the first move, while nothing has been asked yet.
  virtual LiveAccess access() = 0;
  virtual void moveBy(int dx, int dy) = 0;
};

// What a system without streaming gives: the screen service's live reads and the pointer
// device, Ready when they offer them (NoSource otherwise).
std::unique_ptr<LiveScreen> directLiveScreen(ScreenReader& screen, PointerDevice& pointer);
// Moves through the pointer device: from where it is at that moment to the new place.
std::unique_ptr<PointerMover> directPointerMover(PointerDevice& pointer);

}  // namespace qirvo
