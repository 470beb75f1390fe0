#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "picture/colour_value.h"
#include "picture/rect.h"

namespace qirvo {

// A plain in-memory image. Pixels are stored as 0xFFRRGGBB words, the native layout of
// X11 32-bit images, Qt's RGB32 and the B, G, R byte order of BMP rows, so grabbing,
// showing and encoding need no per-pixel shuffling; at() and set() speak ColourValue.
class Raster {
 public:
  static constexpr std::uint32_t kOpaque = 0xFF000000u;

  Raster() = default;
  Raster(int width, int height, ColourValue fill = kBlack);
  // A raster whose pixels hold whatever the fresh memory holds, for a caller that writes
  // every one of them next: a full screen is then written once instead of twice.
  static Raster unfilled(int width, int height);
  // From now on one freed pixel store of `bytes` (a screenful) is kept, its pages still
  // made, for the next raster of that size: a full screen's fresh memory costs a page fault
  // every 4 KiB, milliseconds on the way to each capture. 0 keeps none; a kept store of
  // another size goes back.
  static void keepOneFreed(std::size_t bytes);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  static constexpr std::uint32_t toWord(ColourValue c) {
    return kOpaque | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
  }
  static constexpr ColourValue fromWord(std::uint32_t w) {
    return ((w >> 16) & 0xFFu) | (w & 0xFF00u) | ((w & 0xFFu) << 16);
  }

  ColourValue at(int x, int y) const {
    return fromWord(pixels_[static_cast<std::size_t>(y) * width_ + x]);
  }
  void set(int x, int y, ColourValue c) {
    pixels_[static_cast<std::size_t>(y) * width_ + x] = toWord(c);
  }
  // 0 outside the raster.
  ColourValue atOrBlack(int x, int y) const { return contains(x, y) ? at(x, y) : kBlack; }

  void fill(ColourValue c);
  void fillRect(Rect r, ColourValue c);  // clipped
  // Copies src's block (sx, sy, w, h) to (dx, dy), clipped against both rasters.
  void blit(const Raster& src, int sx, int sy, int w, int h, int dx, int dy);
  // Repeats src from the top-left corner over the rectangle r of this raster.
  void tile(const Raster& src, Rect r);

  // Rows of 0xFFRRGGBB words, top line first, no padding.
  const std::uint32_t* data() const { return pixels_.data(); }
  std::uint32_t* data() { return pixels_.data(); }
  Rect bounds() const { return {0, 0, width_, height_}; }

  friend bool operator==(const Raster&, const Raster&) = default;

 private:
  // The store kept by keepOneFreed, taken when it has exactly `bytes`; null otherwise.
  static void* takeKept(std::size_t bytes);
  // True when `p` is kept instead of freed.
  static bool keepFreed(void* p, std::size_t bytes);

  // Leaves new elements uninitialised unless a value is given; stores may come from and go
  // to keepOneFreed.
  template <class T>
  struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = DefaultInitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    T* allocate(std::size_t n) {
      if (void* kept = takeKept(n * sizeof(T))) return static_cast<T*>(kept);
      return std::allocator<T>::allocate(n);
    }
    void deallocate(T* p, std::size_t n) {
      if (!keepFreed(p, n * sizeof(T))) std::allocator<T>::deallocate(p, n);
    }
    template <class U>
    void construct(U* p) {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t, DefaultInitAllocator<std::uint32_t>> pixels_;
};

}  // namespace qirvo
