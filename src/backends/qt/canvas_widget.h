#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "toolkit/control.h"

namespace qirvo {

// Where the pointer is against the origin of a native window, in device pixels.
using PointerInWindow = std::function<std::optional<Point>(WId window)>;

// How picture pixels meet device pixels on a scaled (HiDPI) screen.
enum class PixelMapping {
  // One picture pixel on one device pixel: a canvas that stands for the screen itself.
  OnePerDevicePixel,
  // Each picture pixel a square block of whole device pixels, as many as the scale factor
  // holds whole (at least one), so that the canvas fills the place the layout gives it
  // while every colour stays exact.
  WholeBlocks,
};

// Shows a Canvas model by the given pixel mapping, whatever Qt's scale factor, and hands
// mouse, wheel and key input to the control's handlers in picture pixels.
class CanvasWidget : public QWidget {
  Q_OBJECT

 public:
  // `pointerInWindow` answers where the pointer is now, in device pixels.
  CanvasWidget(Control& control, PixelMapping mapping, PointerInWindow pointerInWindow,
               std::function<void()> afterInput, QWidget* parent);

  // Pulls size and changed pixels from the model.
  void sync();
  void applyPointer(const PointerShape& shape);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // Device pixels a picture pixel spans, across and down.
  int block() const;
  // Also tells OwnPointer where the pointer is.
  Point toPixels(const QPointF& logical) const;
  Point devicePixelOf(const QPointF& logical) const;
  // The logical area that covers these picture pixels.
  QRect toLogical(Rect picture) const;

  Control& control_;
  const PixelMapping mapping_;
  PointerInWindow pointerInWindow_;
  std::function<void()> afterInput_;
  int shownWidth_ = -1;
  int shownHeight_ = -1;
};

}  // namespace qirvo
