#pragma once
#include <cstdint>

#include "picture/raster.h"
#include "picture/rect.h"

namespace qirvo {

// How layout pixels, and the pixels of the pictures that canvases show, meet the device
// pixels of a scaled screen (125 %, 150 %, 200 %, ...). Every backend and the tests use
// this one rule, so a canvas shows the same device pixels everywhere and a click on any
// device pixel of a block reaches the picture pixel that the block shows.
//
// Layout pixel i covers the device pixels from start(i) up to start(i + 1), where
// start(i) is i × factor rounded half up, as Qt and Windows round the edges of a scaled
// window and its controls. Each pixel is thus a block of whole device pixels (nothing
// blended, nothing left out), and at a scale that is not whole the blocks differ by one
// pixel at most.
class PixelScale {
 public:
  // Device pixels per layout pixel. A factor below 1 counts as 1: a picture pixel is
  // never smaller than a device pixel, so none is dropped. Factors above 16 count as 16.
  explicit PixelScale(double factor = 1.0);
  // The scale of a Windows DPI, 96 being 100 %.
  static PixelScale ofDpi(int dpi);

  double factor() const { return factor_; }
  bool isOne() const { return factor_ == 1.0; }

  // The device pixel where pixel i begins, for any i (negative ones too).
  int start(int i) const;
  // The device pixels that n pixels span from 0.
  int length(int n) const { return start(n); }
  // The pixel whose block holds device pixel d; a negative d gives a negative pixel.
  int pixelAt(int d) const;
  Point pixelAt(Point device) const { return {pixelAt(device.x), pixelAt(device.y)}; }
  // The device pixels of a layout rectangle: each edge scaled by start().
  Rect toDevice(Rect r) const;
  // The pixels whose blocks meet a rectangle of device pixels.
  Rect pixelsMeeting(Rect device) const;

 private:
  double factor_;
};

// The blocks of a canvas whose first pixel lies on layout pixel `origin` of its window's
// client area. Its picture pixels fall on the window's layout pixels from there on, so
// the canvas fills the device pixels of its place exactly and its blocks line up with
// the layout around it. Device pixels here count from the canvas's first device pixel,
// scale.start(origin).
class CanvasBlocks {
 public:
  CanvasBlocks(PixelScale scale, Point origin) : scale_(scale), origin_(origin) {}

  const PixelScale& scale() const { return scale_; }
  // The device pixels that a canvas of w × h pixels covers.
  int deviceWidth(int w) const { return scale_.start(origin_.x + w) - scale_.start(origin_.x); }
  int deviceHeight(int h) const { return scale_.start(origin_.y + h) - scale_.start(origin_.y); }
  // The picture pixel that shows on a device pixel; outside the canvas too.
  Point pixelAt(Point device) const;
  // The device pixels of a block of picture pixels.
  Rect toDevice(Rect pixels) const;

  // Writes what the device pixels `device` of the canvas show when it shows `picture`
  // from its top-left corner: each device pixel the colour of its picture pixel,
  // `outside` where the picture does not reach. `out` holds device.width() words a row,
  // `stride` words apart, top row first; the words are the raster's 0xFFRRGGBB.
  void render(const Raster& picture, Rect device, std::uint32_t* out, int stride,
              std::uint32_t outside) const;

 private:
  PixelScale scale_;
  Point origin_;
};

}  // namespace qirvo
