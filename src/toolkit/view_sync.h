#pragma once
#include <cstdint>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/input.h"
#include "toolkit/window.h"

namespace qirvo {

// The walk that keeps a window's native views in step with its models, written once for
// every backend. A backend keeps one of these per native window, with a Face for every
// control (a widget, a window handle and what it needs beside it), and supplies only how
// to make a face and how to show a control's model on it.
//
// - Faces are made in layout order, so later controls lie above earlier ones; a control
//   held by a canvas gets that canvas's face as its parent.
// - A sync applies each control whose model changed since the last one (its version
//   moved), in layout order, after moving the window if its placement changed.
// - Then every canvas is shown or hidden: a hidden one, or one that rests under a later
//   visible sibling covering it whole (Window::restsCovered), stays off the screen, while
//   its model stays visible.
// - The keyboard goes to the topmost visible canvas that takes keys.
//
// Only the user-interface thread calls it; workers change models, never faces.
template <class Face>
class ViewSync {
 public:
  struct Entry {
    Control& control;
    Face face{};
    std::uint64_t seen = 0;
  };

  explicit ViewSync(Window& window) : window_(window) {}
  ViewSync(const ViewSync&) = delete;
  ViewSync& operator=(const ViewSync&) = delete;

  // Makes every face: `make(entry, parent)` fills entry.face, where `parent` is the face
  // of the canvas that holds the control, or null for a control on the window itself.
  // Entries never move afterwards, so a backend may keep pointers to them.
  template <class Make>
  void build(Make&& make) {
    entries_.reserve(window_.controls().size());
    for (const auto& c : window_.controls()) {
      Face* parent = nullptr;
      if (!c->parentName().empty())
        for (Entry& e : entries_)
          if (e.control.name() == c->parentName()) parent = &e.face;
      Entry& e = entries_.emplace_back(Entry{*c});
      make(e, parent);
    }
  }

  // Brings every face in line with its model: `place()` when the window moved,
  // `apply(entry)` for each changed control, `showCanvas(entry, shown)` for every canvas.
  template <class Place, class Apply, class ShowCanvas>
  void sync(Place&& place, Apply&& apply, ShowCanvas&& showCanvas) {
    if (window_.placementVersion() != placementSeen_) {
      placementSeen_ = window_.placementVersion();
      place();
    }
    for (Entry& e : entries_) {
      const std::uint64_t v = e.control.version();
      if (v == e.seen) continue;
      e.seen = v;
      apply(e);
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      if (e.control.kind() != ControlKind::Canvas) continue;
      showCanvas(e, e.control.visible() && !window_.restsCovered(i));
    }
  }

  // Where the keyboard goes: the topmost visible canvas that takes keys, if any.
  Entry* keyTarget() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (it->control.kind() == ControlKind::Canvas && takesKeys(it->control) &&
          it->control.visible())
        return &*it;
    return nullptr;
  }

  Window& window() const { return window_; }
  std::vector<Entry>& entries() { return entries_; }
  const std::vector<Entry>& entries() const { return entries_; }
  // The entry at `index` in layout order, or null.
  Entry* at(std::size_t index) { return index < entries_.size() ? &entries_[index] : nullptr; }

 private:
  Window& window_;
  std::vector<Entry> entries_;
  std::uint64_t placementSeen_ = 0;
};

}  // namespace qirvo
