#include "backends/qt/canvas_widget.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "backends/qt/qt_cursors.h"
#include "backends/qt/qt_keys.h"
#include "backends/qt/timing.h"
#include "toolkit/input.h"

namespace qirvo {

CanvasWidget::CanvasWidget(Control& control, PixelMapping mapping, PointerInWindow pointerInWindow,
                           std::function<void()> afterInput, QWidget* parent)
    : QWidget(parent),
      control_(control),
      mapping_(mapping),
      pointerInWindow_(std::move(pointerInWindow)),
      afterInput_(std::move(afterInput)) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  sync();
}

int CanvasWidget::block() const {
  if (mapping_ == PixelMapping::OnePerDevicePixel) return 1;
  // A scale of 1.5 gives blocks of one device pixel: half pixels would blur or let
  // neighbouring blocks differ in size.
  return std::max(1, static_cast<int>(std::floor(devicePixelRatioF() + 1e-6)));
}

QRect CanvasWidget::toLogical(Rect picture) const {
  const double perPixel = block() / devicePixelRatioF();
  const int left = static_cast<int>(std::floor(picture.left * perPixel));
  const int top = static_cast<int>(std::floor(picture.top * perPixel));
  const int right = static_cast<int>(std::ceil(picture.right * perPixel));
  const int bottom = static_cast<int>(std::ceil(picture.bottom * perPixel));
  return QRect(left, top, right - left, bottom - top);
}

Point CanvasWidget::devicePixelOf(const QPointF& logical) const {
  const double dpr = devicePixelRatioF();
  const QPointF approx = logical * dpr;
  // A window that spans monitors of other scales gets positions over them through their
  // scale factors, rounded the same way (the capture overlay on an unscaled monitor beside
  // a scaled one).
  double scale = dpr;
  for (const QScreen* s : QGuiApplication::screens())
    scale = std::max(scale, s->devicePixelRatio());
  if (scale != 1.0 && pointerInWindow_) {
    // On a scaled screen Qt delivers positions rounded to whole logical pixels, which at
    // scale 2 puts every odd device pixel into the next picture pixel. The display
    // server still knows the device pixel: take it while it agrees with the event (the
    // pointer may have gone on since). Qt's own idea of the window's place is rounded
    // too, so the pointer is asked for against the native window itself.
    const QWidget* top = window();
    if (const auto inWindow = pointerInWindow_(top->winId())) {
      const QPoint offset = mapTo(top, QPoint(0, 0));
      const double x = inWindow->x - offset.x() * dpr;
      const double y = inWindow->y - offset.y() * dpr;
      if (std::abs(x - approx.x()) <= scale && std::abs(y - approx.y()) <= scale)
        return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
    }
  }
  // The small allowance absorbs the rounding of logical positions.
  return {static_cast<int>(std::floor(approx.x() + 1e-6)),
          static_cast<int>(std::floor(approx.y() + 1e-6))};
}

Point CanvasWidget::toPixels(const QPointF& logical) const {
  // The block that holds the device pixel; floor keeps points left of or above the canvas
  // negative.
  const Point d = devicePixelOf(logical);
  const auto pictureOf = [b = block()](int v) { return v >= 0 ? v / b : -((-v + b - 1) / b); };
  return {pictureOf(d.x), pictureOf(d.y)};
}

void CanvasWidget::sync() {
  Canvas& canvas = *control_.canvas();
  const int w = canvas.width();
  const int h = canvas.height();
  if (w != shownWidth_ || h != shownHeight_) {
    shownWidth_ = w;
    shownHeight_ = h;
    QRect r = toLogical({0, 0, w, h});
    resize(r.width(), r.height());
  }
  const Rect dirty = canvas.takeDirty();
  if (dirty.isEmpty()) return;
  // When timing, paint at once so the measured input includes the screen update.
  if (InputTiming::instance().enabled())
    repaint(toLogical(dirty));
  else
    update(toLogical(dirty));
}

void CanvasWidget::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const double perPixel = block() / devicePixelRatioF();
  const QRect area = e->rect();
  control_.canvas()->withShown([&](const Raster& img) {
    // Black only where the image does not reach: filling a full-screen area first would
    // cost the overlay one more pass over every pixel.
    const QRect full(0, 0, static_cast<int>(img.width() * perPixel),
                     static_cast<int>(img.height() * perPixel));
    if (!full.contains(area)) p.fillRect(area, Qt::black);
    if (img.empty()) return;
    // The picture pixels under the area, whole; each lands on whole device pixels.
    const int left = std::max(0, static_cast<int>(std::floor(area.left() / perPixel)));
    const int top = std::max(0, static_cast<int>(std::floor(area.top() / perPixel)));
    const int right =
        std::min(img.width(), static_cast<int>(std::ceil((area.right() + 1) / perPixel)));
    const int bottom =
        std::min(img.height(), static_cast<int>(std::ceil((area.bottom() + 1) / perPixel)));
    if (right <= left || bottom <= top) return;
    // The model's words are 0xFFRRGGBB, Qt's RGB32: drawn without conversion. Without
    // smooth transformation a block is one colour, exactly the picture pixel's.
    const QImage view(reinterpret_cast<const uchar*>(img.data()), img.width(), img.height(),
                      img.width() * 4, QImage::Format_RGB32);
    const QRectF source(left, top, right - left, bottom - top);
    const QRectF target(left * perPixel, top * perPixel, (right - left) * perPixel,
                        (bottom - top) * perPixel);
    p.drawImage(target, view, source);
  });
  // The capture window's overlay: borderless and taking the keyboard.
  const Qt::WindowFlags flags = window()->windowFlags();
  if ((flags & Qt::FramelessWindowHint) && !(flags & Qt::WindowDoesNotAcceptFocus))
    InputTiming::instance().reportPaint("click to overlay painted");
}

void CanvasWidget::mousePressEvent(QMouseEvent* e) {
  const Point at = toPixels(e->position());
  if (e->button() == Qt::LeftButton) pressLeft(control_, at);
  if (e->button() == Qt::RightButton) pressRight(control_, at);
  afterInput_();
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* e) {
  const Point at = toPixels(e->position());
  if (e->button() == Qt::LeftButton) releaseLeft(control_, at);
  afterInput_();
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* e) {
  InputTiming::instance().markInput();
  movePointer(control_, toPixels(e->position()));
  afterInput_();
  if (e->buttons() & Qt::LeftButton) InputTiming::instance().reportInput("drag move");
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  const Point at = toPixels(e->position());
  if (e->button() == Qt::LeftButton) doubleClickLeft(control_, at);
  // Qt turns a second press soon after one at the same place into a double-click without
  // a press, even in a window that has just opened: a quick right click on a reopened
  // capture overlay must still leave it.
  if (e->button() == Qt::RightButton) pressRight(control_, at);
  afterInput_();
}

void CanvasWidget::wheelEvent(QWheelEvent* e) {
  turnWheel(control_, e->angleDelta().y() / 120);
  afterInput_();
}

void CanvasWidget::keyPressEvent(QKeyEvent* e) {
  if (!pressKey(control_, virtualKeyOf(*e), modifiersOf(e->modifiers()))) {
    QWidget::keyPressEvent(e);
    return;
  }
  afterInput_();
}

void CanvasWidget::applyPointer(const PointerShape& shape) {
  if (shape.kind == PointerShape::Kind::Default)
    unsetCursor();
  else
    setCursor(cursorFor(shape));
}

}  // namespace qirvo
