/*
 * Integer points and half-open rectangles, used to clip and combine pixel areas.
 */
#pragma once
#include <algorithm>

namespace qirvo {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(Point, Point) = default;
};

// Right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }

  Rect intersected(Rect o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
           std::min(bottom, o.bottom)};
    // Every empty result becomes Rect{}, so empty intersections compare equal and report width and
    // height 0.
    return r.isEmpty() ? Rect{} : r;
  }
  Rect united(Rect o) const {
    // An empty rectangle adds nothing, whatever its coordinates.
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
  Rect moved(Point by) const { return {left + by.x, top + by.y, right + by.x, bottom + by.y}; }
  friend bool operator==(Rect, Rect) = default;
};

}  // namespace qirvo
