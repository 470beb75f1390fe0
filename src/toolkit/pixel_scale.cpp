#include "toolkit/pixel_scale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qirvo {

PixelScale::PixelScale(double factor)
    : factor_(std::isfinite(factor) && factor > 1.0 ? std::min(factor, 16.0) : 1.0) {}

PixelScale PixelScale::ofDpi(int dpi) {
  return PixelScale(dpi / 96.0);
}

int PixelScale::start(int i) const {
  if (isOne()) return i;
  return static_cast<int>(std::floor(i * factor_ + 0.5));
}

int PixelScale::pixelAt(int d) const {
  if (isOne()) return d;
  // A first guess from the division, then the exact block by the rule itself: whatever
  // the rounding of the guess, the answer is the pixel whose block holds d.
  int i = static_cast<int>(std::floor((d + 0.5) / factor_));
  while (start(i) > d) --i;
  while (start(i + 1) <= d) ++i;
  return i;
}

Rect PixelScale::toDevice(Rect r) const {
  return {start(r.left), start(r.top), start(r.right), start(r.bottom)};
}

Rect PixelScale::pixelsMeeting(Rect device) const {
  if (device.isEmpty()) return {};
  return {pixelAt(device.left), pixelAt(device.top), pixelAt(device.right - 1) + 1,
          pixelAt(device.bottom - 1) + 1};
}

Point CanvasBlocks::pixelAt(Point device) const {
  const Point first{scale_.start(origin_.x), scale_.start(origin_.y)};
  const Point layout = scale_.pixelAt(Point{first.x + device.x, first.y + device.y});
  return {layout.x - origin_.x, layout.y - origin_.y};
}

Rect CanvasBlocks::toDevice(Rect pixels) const {
  const Rect shifted{pixels.left + origin_.x, pixels.top + origin_.y, pixels.right + origin_.x,
                     pixels.bottom + origin_.y};
  const Rect d = scale_.toDevice(shifted);
  const Point first{scale_.start(origin_.x), scale_.start(origin_.y)};
  return {d.left - first.x, d.top - first.y, d.right - first.x, d.bottom - first.y};
}

void CanvasBlocks::render(const Raster& picture, Rect device, std::uint32_t* out, int stride,
                          std::uint32_t outside) const {
  const int w = device.width();
  const int h = device.height();
  if (w <= 0 || h <= 0) return;
  // The picture column of every device column, once; -1 where the picture does not reach.
  std::vector<int> column(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) {
    const int px = pixelAt(Point{device.left + x, 0}).x;
    column[static_cast<std::size_t>(x)] = px >= 0 && px < picture.width() ? px : -1;
  }
  const std::uint32_t* pixels = picture.data();
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * stride;
    const int py = pixelAt(Point{0, device.top + y}).y;
    if (py < 0 || py >= picture.height()) {
      std::fill(row, row + w, outside);
      continue;
    }
    // Rows of the same picture line are alike: copy the one above.
    if (y > 0 && pixelAt(Point{0, device.top + y - 1}).y == py) {
      std::copy(row - stride, row - stride + w, row);
      continue;
    }
    const std::uint32_t* line = pixels + static_cast<std::ptrdiff_t>(py) * picture.width();
    for (int x = 0; x < w; ++x) {
      const int px = column[static_cast<std::size_t>(x)];
      row[x] = px >= 0 ? line[px] : outside;
    }
  }
}

}  // namespace qirvo
