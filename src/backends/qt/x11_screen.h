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
// grabs go through one MIT-SHM segment (about 0.35 ms at 1920 x 1080), kept for the whole
// run with its pages made once: a fresh screenful costs a page fault every 4 KiB, some
// milliseconds on the way to every capture. Small grabs, and a server without the
// extension, use plain GetImage.
//
// The same segment carries the capture overlay's first frame: grabShowingFrame() dims the
// grabbed screen into it and maps a window of this connection that shows it, the moment
// the grab is done, while the toolkit still builds its own overlay window.
class X11Screen {
 public:
  X11Screen();
  ~X11Screen();
  X11Screen(const X11Screen&) = delete;
  X11Screen& operator=(const X11Screen&) = delete;

  bool ok() const { return conn_ != nullptr; }
  // Makes ready what every capture needs (the segment, the frame window, a screenful of
  // raster memory with its pages), so that the first one is as quick as the later ones.
  // Only the window program asks: a command that reads the screen once would pay it for
  // nothing, and a Python process would keep the memory for its whole run.
  void prepareForCapture();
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
  // Reads r as grab() does. Where r is the whole root window it also shows it at once,
  // dimmed, in an override-redirect window that takes no input (`shown` tells): the
  // capture overlay as the user will see it, while the toolkit still builds its own window.
  // The dimmed pixels stay in the grab's segment until the next large grab. Nothing is
  // shown without shared pixmaps or at another depth. hideFrame() takes it down once the
  // toolkit's window, showing the same pixels, lies above it.
  Raster grabShowingFrame(Rect r, bool& shown);
  void hideFrame();
  // Makes `image` the background of the not yet mapped `window`, so that the X server
  // shows it the moment the window is mapped, before the toolkit has painted anything.
  // The image goes through the shared-memory segment into a pixmap that the window
  // keeps. False when this is not possible (no MIT-SHM, another depth): the window then
  // shows on its first paint.
  bool setWindowBackground(std::uint32_t window, const Raster& image);
  // Keeps `window` above every other window while it is mapped. An override-redirect
  // window has no window manager to keep it on top, so a window mapped later would cover
  // it; raiseIfCovered() (called once a frame) answers that by raising it again. 0 stops.
  void keepOnTop(std::uint32_t window);
  void raiseIfCovered();

 private:
  // What a grab through the segment leaves there: the grabbed pixels, or those dimmed.
  enum class GrabLeaves { Grab, DimmedInSegment };
  // Reads r into `out` with its top-left corner at `at`.
  bool grabInto(Raster& out, Rect r, Point at, GrabLeaves leaves);
  Raster grabLocked(Rect r, GrabLeaves leaves);
  void prepareCaptureLocked();
  void createFrameLocked(int width, int height);
  void mapFrameLocked(int width, int height);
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
  // The window of showFrame(), made at its first use and kept unmapped between captures.
  std::uint32_t frameWindow_ = 0;
  // The segment holds the last grab dimmed.
  bool dimmedInShm_ = false;
  std::vector<Rect> monitors_;
  bool randrMonitors_ = false;
  bool xinerama_ = false;
  bool shmUsable_ = true;
  bool shmPixmaps_ = false;
  std::uint32_t onTop_ = 0;
};

}  // namespace qirvo
