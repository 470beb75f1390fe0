#pragma once
#include <cstdint>
#include <mutex>
#include <optional>

#include "picture/raster.h"
#include "picture/rect.h"

struct xcb_connection_t;

namespace qirvo {

// Reads the X screen through a connection of its own, so any thread may call it. Full
// grabs go through one MIT-SHM segment kept for the whole run (about 1 ms at 1920 x 1080
// once warm); without the extension it falls back to plain GetImage.
class X11Screen {
 public:
  X11Screen();
  ~X11Screen();
  X11Screen(const X11Screen&) = delete;
  X11Screen& operator=(const X11Screen&) = delete;

  bool ok() const { return conn_ != nullptr; }
  Rect rootRect() const { return {0, 0, rootWidth_, rootHeight_}; }
  // Pixels of r in root-window coordinates; parts off the root read black.
  Raster grab(Rect r);
  Point pointer();
  // The pointer relative to the origin of an X window, in device pixels; none when the
  // pointer is on another screen or the window is gone.
  std::optional<Point> pointerIn(std::uint32_t window);
  ColourValue pixelUnderPointer();
  // Empty when the pixel cannot be read (off the screen, or the read failed).
  std::optional<ColourValue> readPixelUnderPointer();
  // Moves the pointer to p, kept on the screen.
  void warpPointer(Point p);

 private:
  bool grabInto(Raster& out, Rect r);
  bool attachShm(std::size_t bytes);

  std::mutex mutex_;
  xcb_connection_t* conn_ = nullptr;
  unsigned root_ = 0;
  int rootWidth_ = 0;
  int rootHeight_ = 0;
  unsigned shmSeg_ = 0;
  int shmId_ = -1;
  unsigned char* shmData_ = nullptr;
  std::size_t shmSize_ = 0;
  bool shmUsable_ = true;
};

}  // namespace qirvo
