/*
 * Keeps one shared record, under a mutex, of the canvas under the pointer, its picture pixel and
 * its device-pixel place. over() replaces the record, left() clears it only for the canvas it
 * names, and the readers look it up.
 */
#include "backends/qt/own_pointer.h"

#include <mutex>

#include "toolkit/canvas.h"

namespace qirvo {

namespace {

struct Place {
  const Canvas* canvas = nullptr;  // canvas models live as long as the program
  Point pixel;
  std::optional<Point> screen;
};

std::mutex placeMutex;
Place place;

}  // namespace

void OwnPointer::over(const Canvas& canvas, Point pixel, Point screen) {
  std::lock_guard lock(placeMutex);
  place = {&canvas, pixel, screen};
}

void OwnPointer::left(const Canvas& canvas) {
  std::lock_guard lock(placeMutex);
  // Only the canvas is cleared, so position() still returns the last screen place after the
  // pointer leaves.
  if (place.canvas == &canvas) place.canvas = nullptr;
}

std::optional<ColourValue> OwnPointer::pixel() {
  std::lock_guard lock(placeMutex);
  if (!place.canvas) return std::nullopt;
  const Canvas& c = *place.canvas;
  const Point p = place.pixel;
  if (p.x < 0 || p.y < 0 || p.x >= c.width() || p.y >= c.height()) return std::nullopt;
  return c.pixel(p.x, p.y);
}

std::optional<Point> OwnPointer::position() {
  std::lock_guard lock(placeMutex);
  return place.screen;
}

}  // namespace qirvo
