/*
 * Implements Control, a mutex-guarded set of properties for one on-screen control, built from a
 * ControlLayout. Getters return copies taken under the lock. Most setters change the field under
 * the lock, return early when the value is unchanged, and call bump once the lock is released. A
 * canvas control owns a Canvas, which holds its size; the control itself keeps the position.
 */
#include "toolkit/control.h"

#include <algorithm>

namespace qirvo {

Control::Control(const ControlLayout& layout)
    : name_(layout.name),
      kind_(layout.kind),
      parent_(layout.parent),
      border_(layout.border),
      textColour_(layout.textColour),
      textFlow_(layout.textFlow),
      geometry_{layout.left, layout.top, layout.left + layout.width, layout.top + layout.height},
      text_(layout.text),
      items_(layout.items),
      visible_(layout.visible),
      period_(std::max(layout.period, 0)) {
  if (kind_ == ControlKind::Canvas) {
    // The canvas receives the layout size, and geometry_ keeps the same size as well.
    canvas_ = std::make_unique<Canvas>(layout.width, layout.height, layout.store, layout.placement);
    canvas_->setBackgroundColour(layout.background);
    canvas_->setDrawMode(layout.drawMode);
  }
  // A drop-down list shows nothing until an item is chosen; item 0 is its usual start.
  if (kind_ == ControlKind::ComboList && !items_.empty()) {
    currentIndex_ = 0;
    text_ = items_[0];
  }
}

Rect Control::geometry() const {
  // geometry_ and the canvas can disagree: setGeometry(10,20,-5,30) stores right = 5, but the
  // canvas clamps the width to 0, so geometry() returns {10,20,10,50}.
  if (canvas_) {
    // A canvas's size lives in its picture model; the control keeps only the place.
    std::lock_guard lock(mutex_);
    // The control's lock is held while the canvas takes its own lock, so the control's lock comes
    // first here.
    return {geometry_.left, geometry_.top, geometry_.left + canvas_->width(),
            geometry_.top + canvas_->height()};
  }
  std::lock_guard lock(mutex_);
  return geometry_;
}

void Control::setGeometry(int left, int top, int width, int height) {
  {
    std::lock_guard lock(mutex_);
    geometry_ = {left, top, left + width, top + height};
  }
  // The canvas is resized outside the control's lock. There is no equality check, so bump runs on
  // every call, as it does for move and setPicture.
  if (canvas_) canvas_->setSize(width, height);
  bump();
}

void Control::move(int left, int top) {
  {
    std::lock_guard lock(mutex_);
    // Width and height come from geometry_, not from the canvas's clamped size.
    geometry_ = {left, top, left + geometry_.width(), top + geometry_.height()};
  }
  bump();
}

std::string Control::text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

void Control::setText(std::string text) {
  {
    std::lock_guard lock(mutex_);
    if (text_ == text) return;
    text_ = std::move(text);
  }
  bump();
}

std::vector<std::string> Control::items() const {
  std::lock_guard lock(mutex_);
  return items_;
}

int Control::currentIndex() const {
  std::lock_guard lock(mutex_);
  return currentIndex_;
}

void Control::setCurrentIndex(int index) {
  {
    std::lock_guard lock(mutex_);
    // An out-of-range index is ignored; a valid one also sets the text to that item.
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    currentIndex_ = index;
    text_ = items_[index];
  }
  bump();
}

bool Control::checked() const {
  std::lock_guard lock(mutex_);
  return checked_;
}

void Control::setChecked(bool on) {
  {
    std::lock_guard lock(mutex_);
    if (checked_ == on) return;
    checked_ = on;
  }
  bump();
}

ColourValue Control::colour() const {
  std::lock_guard lock(mutex_);
  return colour_;
}

void Control::setColour(ColourValue c) {
  {
    std::lock_guard lock(mutex_);
    if (colour_ == c) return;
    colour_ = c;
  }
  bump();
}

bool Control::visible() const {
  std::lock_guard lock(mutex_);
  return visible_;
}

void Control::setVisible(bool on) {
  {
    std::lock_guard lock(mutex_);
    if (visible_ == on) return;
    visible_ = on;
  }
  bump();
}

PictureBytes Control::picture() const {
  std::lock_guard lock(mutex_);
  return picture_;
}

void Control::setPicture(PictureBytes picture) {
  {
    std::lock_guard lock(mutex_);
    picture_ = std::move(picture);
  }
  bump();
}

PointerShape Control::pointer() const {
  std::lock_guard lock(mutex_);
  return pointer_;
}

void Control::setPointer(PointerShape shape) {
  {
    std::lock_guard lock(mutex_);
    if (pointer_ == shape) return;
    pointer_ = std::move(shape);
  }
  bump();
}

std::string Control::address() const {
  std::lock_guard lock(mutex_);
  return address_;
}

void Control::setAddress(std::string address) {
  {
    std::lock_guard lock(mutex_);
    if (address_ == address) return;
    address_ = std::move(address);
  }
  bump();
}

std::optional<ColourValue> Control::backgroundColour() const {
  std::lock_guard lock(mutex_);
  return background_;
}

void Control::setBackgroundColour(ColourValue c) {
  {
    std::lock_guard lock(mutex_);
    if (background_ == c) return;
    background_ = c;
  }
  bump();
}

std::string Control::statusText() const {
  std::lock_guard lock(mutex_);
  return statusText_;
}

void Control::setStatusText(std::string text) {
  // Reported by the backend; nothing on the screen depends on it, so no version change.
  std::lock_guard lock(mutex_);
  statusText_ = std::move(text);
}

int Control::period() const {
  std::lock_guard lock(mutex_);
  return period_;
}

void Control::setPeriod(int milliseconds) {
  {
    std::lock_guard lock(mutex_);
    // Clamping comes before the comparison, so setPeriod(-5) while the period is 0 changes nothing
    // and does not bump.
    milliseconds = std::max(milliseconds, 0);
    if (period_ == milliseconds) return;
    period_ = milliseconds;
  }
  bump();
}

}  // namespace qirvo
