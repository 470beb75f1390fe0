#pragma once
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "picture/colour_value.h"
#include "picture/raster.h"
#include "picture/rect.h"
#include "toolkit/desktop_layout.h"

namespace qirvo {

// A screen alone, at the desktop's origin: where the rules of a desktop take a Rect, one
// screen's size stands for the rectangle (0, 0, width, height).
struct ScreenSize {
  int width = 0;
  int height = 0;
  constexpr operator Rect() const { return {0, 0, width, height}; }
};

// When a snapshot arrives.
enum class SnapshotTiming {
  Immediate,  // inside takeSnapshot, before it returns
  Later,      // afterwards, on the user-interface thread (a desktop that asks the user first)
};

// A picture of the whole screen, with the area it covers.
struct Snapshot {
  Rect area;
  Raster pixels;
};

// Why a snapshot did not come.
enum class SnapshotRefusal {
  Denied,    // the user, or the desktop's settings, said no
  NoAnswer,  // no source answered in time
  NoSource,  // the session offers no way for a program to read the screen
};

struct SnapshotRefused {
  SnapshotRefusal reason = SnapshotRefusal::NoSource;
  // How the user lets the program read the screen on this desktop, in its own words (its
  // settings page); empty when the desktop has no such place.
  std::string howToAllow;
};

using SnapshotResult = std::variant<Snapshot, SnapshotRefused>;
using SnapshotDone = std::function<void(SnapshotResult)>;

// Where the screen's pixels come from. A backend states what its source can do in
// Offers; a session whose display server lets no client read the screen says so there
// instead of answering with pictures that look real.
class ScreenReader {
 public:
  struct Offers {
    // grab and pixelUnderPointer read the live screen, at any moment and from any thread.
    // Without it they answer black pixels and no pixel.
    bool liveReads = true;
    SnapshotTiming snapshot = SnapshotTiming::Immediate;
  };

  explicit ScreenReader(Offers offers) : offers_(offers) {}
  virtual ~ScreenReader() = default;
  const Offers& offers() const { return offers_; }

  // The whole desktop in device pixels: the rectangle that spans every monitor, whose
  // origin need not be (0, 0).
  virtual Rect area() = 0;
  // The monitors in it, in the same pixels. A source that tells of no monitors has one,
  // its whole area.
  virtual std::vector<Rect> monitors() { return {area()}; }
  DesktopLayout desktopLayout() {
    std::vector<Rect> shown = monitors();
    const Rect all = area();
    if (shown.empty()) shown.push_back(all);
    return {all, std::move(shown)};
  }
  // A snapshot of the whole area for `done`, at the time Offers tells, or why none comes
  // (the system or the user refused, or nothing answered). `done` runs exactly once, on
  // the user-interface thread. The snapshot is a capture's: a source may show the dimmed
  // desktop from the moment it has read it until `done` returns, so that the overlay is on
  // the screen before its window is built.
  virtual void takeSnapshot(SnapshotDone done) = 0;
  // The screen's pixels in r now, in desktop coordinates; whatever of r lies beyond the
  // desktop reads black. Where no monitor shows, it reads what the system answers.
  virtual Raster grab(Rect r) = 0;
  // The colour of the screen pixel under the pointer now; none when it cannot be read.
  virtual std::optional<ColourValue> pixelUnderPointer() = 0;

 protected:
  // takeSnapshot of a source with live reads: the whole area, read now.
  void snapshotNow(const SnapshotDone& done) {
    const Rect all = area();
    done(Snapshot{all, grab(all)});
  }

 private:
  const Offers offers_;
};

}  // namespace qirvo
