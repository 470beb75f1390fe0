#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/layout.h"

namespace qirvo {

class WindowSystem;

// A canvas of a window: its control (place, visibility, handlers) and its picture model.
struct CanvasControl {
  Control& control;
  Canvas& canvas;
};

enum class WindowState { Closed, Open, Closing };

// A window built from a layout: its controls in creation order and its two lifecycle
// handlers. The core owns it; the backend shows it.
class Window {
 public:
  explicit Window(const WindowLayout& layout);

  const std::string& title() const { return title_; }
  WindowStyle style() const { return style_; }
  int clientWidth() const { return clientWidth_; }
  int clientHeight() const { return clientHeight_; }
  // Where the window is, as the backend reports it; moves nothing.
  void setClientArea(int left, int top, int width, int height);
  // Moves the window on the screen: the backend follows placementVersion().
  void setLeft(int left);
  void setTop(int top);
  std::uint64_t placementVersion() const { return placementVersion_; }
  std::optional<ColourValue> background() const { return background_; }
  Rect clientRect() const { return {left_, top_, left_ + clientWidth_, top_ + clientHeight_}; }

  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
  // The control of that name; a missing name is a programming error and aborts. Features
  // never look controls up by name: each window's typed record (resources/) does, once.
  Control& control(std::string_view name) const;
  // The same for a canvas; a name of another kind of control aborts too.
  CanvasControl canvasControl(std::string_view name) const;
  Canvas& canvas(std::string_view name) const { return canvasControl(name).canvas; }
  // The control's top-left corner in client coordinates, through its holders.
  Point clientOrigin(const Control& c) const;
  // True for a canvas wholly under a later, visible sibling canvas: painting it would be
  // work for nothing (the capture window's clean snapshot lies under the full-screen
  // overlay that way). The model keeps it visible; a backend may let its native view rest.
  bool restsCovered(std::size_t index) const;

  WindowState state() const { return state_; }
  bool isOpen() const { return state_ == WindowState::Open; }

  std::function<void()> onCreated;
  std::function<void()> onDestroyed;

  // Lifecycle steps, driven by openWindow / requestClose and the backend.
  void markOpen() { state_ = WindowState::Open; }
  void markClosing() { state_ = WindowState::Closing; }
  void markClosed() { state_ = WindowState::Closed; }

 private:
  std::string title_;
  WindowStyle style_;
  int left_ = 0;
  int top_ = 0;
  int clientWidth_;
  int clientHeight_;
  std::optional<ColourValue> background_;
  std::uint64_t placementVersion_ = 0;
  std::vector<std::unique_ptr<Control>> controls_;
  WindowState state_ = WindowState::Closed;
};

// Opens `w`: the backend makes its native view, the created handler runs, then it shows.
// An open window is only brought to the front.
void openWindow(WindowSystem& windows, Window& w);
// Queues a close; it takes effect after the running handler returns. Repeats are harmless.
void requestClose(WindowSystem& windows, Window& w);

}  // namespace qirvo
