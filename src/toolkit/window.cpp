/*
 * Builds the Window model from a layout, records where the backend says it is, and bumps a
 * placement version when the core moves it, so a backend's sync knows to move the native window.
 * Controls are looked up by name, and a missing name aborts. openWindow, requestClose and
 * finishClose move the state from Closed to Open to Closing and back to Closed, calling into a
 * WindowSystem, and backends call finishClose once a queued close is carried out. restsCovered
 * tells a backend when a canvas lies wholly under a later visible sibling.
 */
#include "toolkit/window.h"

#include <cstdio>
#include <cstdlib>

#include "toolkit/window_system.h"

namespace qirvo {

Window::Window(const WindowLayout& layout)
    : title_(layout.title),
      style_(layout.style),
      clientWidth_(layout.clientWidth),
      clientHeight_(layout.clientHeight),
      background_(layout.background) {
  controls_.reserve(layout.controls.size());
  for (const auto& c : layout.controls) controls_.push_back(std::make_unique<Control>(c));
}

// Only records the backend's report and leaves placementVersion_ alone, so a reported move does
// not make the next sync call place() again.
void Window::setClientArea(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  clientWidth_ = width;
  clientHeight_ = height;
}

void Window::setLeft(int left) {
  left_ = left;
  ++placementVersion_;
}

void Window::setTop(int top) {
  top_ = top;
  ++placementVersion_;
}

// Linear search in creation order; with duplicate names the first one wins.
Control& Window::control(std::string_view name) const {
  for (const auto& c : controls_)
    if (c->name() == name) return *c;
  std::fprintf(stderr, "no control named %.*s\n", static_cast<int>(name.size()), name.data());
  std::abort();
}

CanvasControl Window::canvasControl(std::string_view name) const {
  Control& c = control(name);
  if (!c.canvas()) {
    std::fprintf(stderr, "control %.*s is no canvas\n", static_cast<int>(name.size()), name.data());
    std::abort();
  }
  return {c, *c.canvas()};
}

// Adds each holder's corner in turn: a control at (5, 5) in a canvas at (100, 40) gives (105, 45).
Point Window::clientOrigin(const Control& c) const {
  Rect g = c.geometry();
  Point p{g.left, g.top};
  if (!c.parentName().empty()) {
    Point q = clientOrigin(control(c.parentName()));
    p.x += q.x;
    p.y += q.y;
  }
  return p;
}

// A window still Closing has its queued close carried out before a new native view is made.
// markOpen and onCreated run before showWindow, so the handler sees an open window that is not yet
// on the screen.
void openWindow(WindowSystem& windows, Window& w) {
  if (w.state() == WindowState::Open) {
    windows.bringToFront(w);
    return;
  }
  if (w.state() == WindowState::Closing) windows.completeClose(w);
  windows.createWindow(w);
  w.markOpen();
  if (w.onCreated) w.onCreated();
  windows.showWindow(w);
}

// The state turns Closing at once, so a second call finds it not Open and posts nothing.
void requestClose(WindowSystem& windows, Window& w) {
  if (w.state() != WindowState::Open) return;
  w.markClosing();
  windows.postClose(w);
}

}  // namespace qirvo

namespace qirvo {

// The Closed check makes a second call a no-op, so onDestroyed runs once per close.
void finishClose(Window& w) {
  if (w.state() == WindowState::Closed) return;
  w.markClosed();
  if (w.onDestroyed) w.onDestroyed();
}

// controls_.at throws on a bad index. Example: canvas 1 at (0, 0, 100, 100) under a visible canvas
// 2 with the same parent at (0, 0, 200, 200) intersects to its own area, so the answer is true.
bool Window::restsCovered(std::size_t index) const {
  const Control& below = *controls_.at(index);
  const Rect area = below.geometry();
  if (below.kind() != ControlKind::Canvas || area.isEmpty()) return false;
  for (std::size_t j = index + 1; j < controls_.size(); ++j) {
    const Control& above = *controls_[j];
    if (above.kind() == ControlKind::Canvas && above.visible() &&
        above.parentName() == below.parentName() && above.geometry().intersected(area) == area)
      return true;
  }
  return false;
}

}  // namespace qirvo
