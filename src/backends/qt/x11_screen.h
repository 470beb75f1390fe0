#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "picture/raster.h"
#include "picture/rect.h"

struct xcb_connection_t;

namespace qirvo {

// Reads the X screen through a connection of its own, so any thread may call it. Large
// grabs go through one MIT-SHM segment (about 1 ms at 1920 x 1080), kept until
// releaseSharedMemory(): the capture window gives it back when it closes, so an idle
// program does not hold a screenful. Small grabs, and a server without the extension,
// use plain GetImage.
class X11Screen {
 public:
  X11Screen();
  ~X11Screen();
  X11Screen(const X11Screen&) = delete;
  X11Screen& operator=(const X11Screen&) = delete;

  bool ok() const { return conn_ != nullptr; }
  // The root window, which spans every monitor, as it is now (a monitor plugged in or
  // turned resizes it).
  Rect rootRect();
  // The monitors on the root now: RandR's monitors where the server has RandR 1.5,
  // Xinerama's screens where it has that, else the root window as one. grab() reads by
  // the monitors last asked for.
  std::vector<Rect> monitors();
  // Pixels of r in root-window coordinates; parts off the root, and parts no monitor shows,
  // read black.
  Raster grab(Rect r);
  Point pointer();
  // Empty when the pixel cannot be read (off the screen, or the read failed).
  std::optional<ColourValue> readPixelUnderPointer();
  // Moves the pointer to p, kept on the screen.
  void warpPointer(Point p);
  void releaseSharedMemory();
  // Makes `image` the background of the not yet mapped `window`, so that the X server
  // shows it the moment the window is mapped, before the toolkit has painted anything.
  // The image goes through the shared-memory segment into a pixmap that the window alone
  // keeps; call releaseSharedMemory() next, as the segment may now belong to that pixmap.
  // False when this is not possible (no MIT-SHM, another depth): the window then shows
  // on its first paint.
  bool setWindowBackground(std::uint32_t window, const Raster& image);
  // Keeps `window` above every other window while it is mapped. An override-redirect
  // window has no window manager to keep it on top, so a window mapped later would cover
  // it; raiseIfCovered() (called once a frame) answers that by raising it again. 0 stops.
  void keepOnTop(std::uint32_t window);
  void raiseIfCovered();

 private:
  // Reads r into `out` with its top-left corner at `at`.
  bool grabInto(Raster& out, Rect r, Point at);
  void readRootSizeLocked();
  void readMonitorsLocked();
  bool attachShm(std::size_t bytes);
  void detachShmLocked();

  std::mutex mutex_;
  xcb_connection_t* conn_ = nullptr;
  unsigned root_ = 0;
  int rootWidth_ = 0;
  int rootHeight_ = 0;
  int rootDepth_ = 0;
  unsigned shmSeg_ = 0;
  int shmId_ = -1;
  unsigned char* shmData_ = nullptr;
  std::size_t shmSize_ = 0;
  std::vector<Rect> monitors_;
  bool randrMonitors_ = false;
  bool xinerama_ = false;
  bool shmUsable_ = true;
  bool shmPixmaps_ = false;
  std::uint32_t onTop_ = 0;
};

}  // namespace qirvo
