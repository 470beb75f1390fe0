/*
 * Pools at most one freed pixel store, for rasters of one chosen size. DefaultInitAllocator asks
 * takeKept before allocating and keepFreed before freeing, so a screen-sized raster that is
 * dropped and made again reuses the same pages. keepOneFreed sets that size. Every step goes
 * through the one mutex in a KeptStore that is never destroyed.
 */
#include "picture/raster.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace qirvo {

namespace {

// Stores come from std::allocator<std::uint32_t>, which takes them from ::operator new.
struct KeptStore {
  std::mutex mutex;
  std::size_t size = 0;   // keep a store of this many bytes; 0 keeps none
  void* store = nullptr;  // a store of `size` bytes, or none
};

KeptStore& kept() {
  static KeptStore* const k = new KeptStore;  // used by rasters freed at any time, to the end
  return *k;
}

}  // namespace

void Raster::keepOneFreed(std::size_t bytes) {
  KeptStore& k = kept();
  void* giveBack = nullptr;
  std::size_t giveBackBytes = 0;
  {
    std::lock_guard lock(k.mutex);
    // A store of the old size can no longer be taken, so it is handed back outside the lock. The
    // count passed to deallocate is the element count that allocate was asked for.
    if (k.store && k.size != bytes) {
      giveBack = std::exchange(k.store, nullptr);
      giveBackBytes = k.size;
    }
    k.size = bytes;
  }
  if (giveBack)
    std::allocator<std::uint32_t>{}.deallocate(static_cast<std::uint32_t*>(giveBack),
                                               giveBackBytes / sizeof(std::uint32_t));
}

void* Raster::takeKept(std::size_t bytes) {
  KeptStore& k = kept();
  std::lock_guard lock(k.mutex);
  if (k.size != bytes) return nullptr;
  return std::exchange(k.store, nullptr);
}

bool Raster::keepFreed(void* p, std::size_t bytes) {
  KeptStore& k = kept();
  std::lock_guard lock(k.mutex);
  // Refuses when a store is already kept, when keeping is off or when the size differs, and the
  // caller then frees p itself.
  if (k.store || k.size == 0 || bytes != k.size) return false;
  k.store = p;
  return true;
}

Raster::Raster(int width, int height, ColourValue fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, toWord(fill)) {}

Raster Raster::unfilled(int width, int height) {
  Raster r;
  r.width_ = std::max(width, 0);
  r.height_ = std::max(height, 0);
  // resize goes through the allocator's argument-less construct, which default-initialises, so the
  // words keep whatever the memory held.
  r.pixels_.resize(static_cast<std::size_t>(r.width_) * r.height_);
  return r;
}

void Raster::fill(ColourValue c) {
  std::fill(pixels_.begin(), pixels_.end(), toWord(c));
}

void Raster::fillRect(Rect r, ColourValue c) {
  r = r.intersected(bounds());
  for (int y = r.top; y < r.bottom; ++y) {
    auto* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
    std::fill(row + r.left, row + r.right, toWord(c));
  }
}

void Raster::blit(const Raster& src, int sx, int sy, int w, int h, int dx, int dy) {
  if (w <= 0 || h <= 0) return;
  // Clip the source block, shifting the destination with it, then clip the destination.
  Rect s = Rect{sx, sy, sx + w, sy + h}.intersected(src.bounds());
  if (s.isEmpty()) return;
  // For example, sx = -3 and w = 10 on a source 5 wide clip s to columns 0 to 5, so the
  // destination moves 3 to the right with it.
  dx += s.left - sx;
  dy += s.top - sy;
  Rect d = Rect{dx, dy, dx + s.width(), dy + s.height()}.intersected(bounds());
  if (d.isEmpty()) return;
  // Whatever the destination clip cut from the left or top is cut from the source as well.
  const int srcLeft = s.left + (d.left - dx);
  const int srcTop = s.top + (d.top - dy);
  for (int row = 0; row < d.height(); ++row) {
    const auto* from =
        src.pixels_.data() + static_cast<std::size_t>(srcTop + row) * src.width_ + srcLeft;
    auto* to = pixels_.data() + static_cast<std::size_t>(d.top + row) * width_ + d.left;
    std::memmove(to, from, static_cast<std::size_t>(d.width()) * sizeof(std::uint32_t));
  }
}

void Raster::tile(const Raster& src, Rect r) {
  r = r.intersected(bounds());
  if (src.empty() || r.isEmpty()) return;
  // r.left is not negative after the clip, so this rounds down to the tile grid. With src 30 wide
  // and r.left = 70, the first tile starts at 60 and its first 10 columns fall outside r.
  const int firstTileX = (r.left / src.width_) * src.width_;
  const int firstTileY = (r.top / src.height_) * src.height_;
  for (int ty = firstTileY; ty < r.bottom; ty += src.height_) {
    for (int tx = firstTileX; tx < r.right; tx += src.width_) {
      Rect cell = Rect{tx, ty, tx + src.width_, ty + src.height_}.intersected(r);
      if (!cell.isEmpty())
        blit(src, cell.left - tx, cell.top - ty, cell.width(), cell.height(), cell.left, cell.top);
    }
  }
}

}  // namespace qirvo
