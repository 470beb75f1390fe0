#pragma once
#include <QWidget>
#include <functional>

#include "toolkit/control.h"
#include "toolkit/pixel_scale.h"

namespace qirvo {

// How picture pixels meet device pixels on a scaled (HiDPI) screen.
enum class PixelMapping {
  // One picture pixel on one device pixel: a canvas that stands for the screen itself.
  OnePerDevicePixel,
  // Each picture pixel a block of device pixels by the toolkit's PixelScale at Qt's scale
  // factor, so that the canvas fills the place the layout gives it while every colour
  // stays exact.
  Blocks,
};

// Shows a Canvas model by the given pixel mapping, whatever Qt's scale factor, and hands
// mouse, wheel and key input to the control's handlers in picture pixels. It paints and
// reads the pointer in device pixels, from the first device pixel Qt gives the widget, so
// what a click reaches is what the block under it shows, on X11 and Wayland alike.
class CanvasWidget : public QWidget {
  Q_OBJECT

 public:
  CanvasWidget(Control& control, PixelMapping mapping, std::function<void()> afterInput,
               QWidget* parent);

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
  // Whether this canvas shows blocks at the window's scale now.
  bool inBlocks() const;
  // The device pixel of the window's client area where Qt puts the widget's corner.
  Point deviceCorner() const;
  CanvasBlocks blocks() const;
  // The widget's logical size for a picture of w × h pixels.
  QSize logicalSize(int w, int h) const;
  // The picture pixel under the event; also tells OwnPointer where the pointer is.
  Point toPixels(const QMouseEvent& e) const;
  // The logical area of the widget that shows these picture pixels.
  QRect toLogical(Rect picture) const;

  Control& control_;
  const PixelMapping mapping_;
  std::function<void()> afterInput_;
  int shownWidth_ = -1;
  int shownHeight_ = -1;
  double shownRatio_ = 0;
};

}  // namespace qirvo
