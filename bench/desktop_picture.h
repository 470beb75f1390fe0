#pragma once
// A 1920 x 1080 picture that looks like a desktop to a template search: a gradient
// wallpaper, a column of icons, a taskbar, and overlapping windows with title bars and
// lines of anti-aliased "text". Large areas of one colour, as on a real screen, are what
// make a search slow, so the picture has plenty of them. Deterministic.
#include <cstdint>

#include "picture/raster.h"

namespace qirvo::bench {

class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : s_(seed) {}
  std::uint32_t next() { return s_ = s_ * 1664525u + 1013904223u; }
  int below(int n) { return static_cast<int>((next() >> 8) % static_cast<std::uint32_t>(n)); }

 private:
  std::uint32_t s_;
};

inline void drawText(Raster& r, Rect area, Lcg& lcg) {
  const ColourValue ink[] = {makeColour(20, 20, 20), makeColour(90, 90, 90),
                             makeColour(160, 160, 160), makeColour(210, 210, 210)};
  for (int line = area.top + 6; line + 12 < area.bottom; line += 18) {
    int x = area.left + 8;
    const int end = area.left + 8 + lcg.below(area.width() - 16);
    while (x + 7 < end) {
      if (lcg.below(6) == 0) {
        x += 7;  // a space
        continue;
      }
      for (int gy = 0; gy < 12; ++gy)
        for (int gx = 0; gx < 6; ++gx)
          if (lcg.below(3) == 0) r.set(x + gx, line + gy, ink[lcg.below(4)]);
      x += 7;
    }
  }
}

inline Raster desktopPicture() {
  constexpr int kW = 1920;
  constexpr int kH = 1080;
  Raster r(kW, kH);
  for (int y = 0; y < kH; ++y)
    r.fillRect({0, y, kW, y + 1}, makeColour(30 + y * 60 / kH, 80 + y * 40 / kH, 160));
  Lcg lcg(2024);
  // Icons down the left edge.
  for (int i = 0; i < 9; ++i) {
    const int top = 20 + i * 100;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x)
        r.set(24 + x, top + y, makeColour(lcg.below(256), lcg.below(256), 128 + lcg.below(128)));
  }
  // The taskbar.
  r.fillRect({0, kH - 40, kW, kH}, makeColour(40, 40, 48));
  for (int i = 0; i < 12; ++i)
    r.fillRect({8 + i * 44, kH - 36, 40 + i * 44, kH - 4}, makeColour(60 + i * 15, 120, 200));
  // Windows, later ones over earlier ones.
  const Rect windows[] = {{200, 80, 1100, 700}, {700, 300, 1700, 950}, {1200, 60, 1880, 500}};
  for (const Rect w : windows) {
    r.fillRect(w, makeColour(128, 128, 128));
    r.fillRect({w.left + 1, w.top + 1, w.right - 1, w.top + 31}, makeColour(230, 232, 240));
    r.fillRect({w.right - 40, w.top + 8, w.right - 24, w.top + 24}, makeColour(200, 60, 60));
    r.fillRect({w.left + 1, w.top + 31, w.right - 1, w.bottom - 1}, kWhite);
    drawText(r, {w.left + 1, w.top + 31, w.right - 1, w.bottom - 1}, lcg);
  }
  return r;
}

// The typical template: 103 x 103 around the title bar's corner of the top window.
inline constexpr Rect kTemplateRect{1180, 40, 1283, 143};

}  // namespace qirvo::bench
