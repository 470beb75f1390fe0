#include "backends/qt/canvas_widget.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "backends/qt/own_pointer.h"
#include "backends/qt/qt_cursors.h"
#include "backends/qt/qt_keys.h"
#include "backends/qt/timing.h"
#include "toolkit/input.h"

namespace qirvo {

namespace {

// Where Qt puts a logical coordinate among the device pixels: times the scale factor,
// rounded half up (the edges of every widget's device pixels).
int qtDeviceEdge(int logical, double dpr) {
  return static_cast<int>(std::floor(logical * dpr + 0.5));
}

}  // namespace

CanvasWidget::CanvasWidget(Control& control, PixelMapping mapping, std::function<void()> afterInput,
                           QWidget* parent)
    : QWidget(parent), control_(control), mapping_(mapping), afterInput_(std::move(afterInput)) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  sync();
}

bool CanvasWidget::inBlocks() const {
  // Blocks need a scale the toolkit's rule takes as it is (1 to 16).
  const double dpr = devicePixelRatioF();
  return mapping_ == PixelMapping::Blocks && PixelScale(dpr).factor() == dpr;
}

Point CanvasWidget::deviceCorner() const {
  const double dpr = devicePixelRatioF();
  const QPoint at = mapTo(window(), QPoint(0, 0));
  return {qtDeviceEdge(at.x(), dpr), qtDeviceEdge(at.y(), dpr)};
}

CanvasBlocks CanvasWidget::blocks() const {
  if (inBlocks()) {
    // The canvas's pixels are the window's layout pixels from its place on: the blocks
    // begin where Qt puts the widget and fill the device pixels Qt gives it.
    const QPoint at = mapTo(window(), QPoint(0, 0));
    return CanvasBlocks(PixelScale(devicePixelRatioF()), {at.x(), at.y()});
  }
  return CanvasBlocks(PixelScale(1.0), deviceCorner());
}

QSize CanvasWidget::logicalSize(int w, int h) const {
  if (inBlocks()) return {w, h};
  // Pixel for pixel: the fewest logical pixels whose device pixels, between the rounded
  // edges Qt gives the widget, hold the picture.
  const double dpr = devicePixelRatioF();
  const QPoint at = mapTo(window(), QPoint(0, 0));
  const auto fewest = [dpr](int from, int device) {
    int n = std::max(0, static_cast<int>(std::floor(device / dpr)) - 1);
    while (qtDeviceEdge(from + n, dpr) - qtDeviceEdge(from, dpr) < device) ++n;
    return n;
  };
  return {fewest(at.x(), w), fewest(at.y(), h)};
}

QRect CanvasWidget::toLogical(Rect picture) const {
  // A logical pixel never lies further than a device pixel from the device pixels of the
  // same place: one logical pixel to spare on each side covers the rounding.
  const Rect d = blocks().toDevice(picture);
  const double dpr = devicePixelRatioF();
  const int left = static_cast<int>(std::floor(d.left / dpr)) - 1;
  const int top = static_cast<int>(std::floor(d.top / dpr)) - 1;
  const int right = static_cast<int>(std::ceil(d.right / dpr)) + 1;
  const int bottom = static_cast<int>(std::ceil(d.bottom / dpr)) + 1;
  return QRect(left, top, right - left, bottom - top);
}

Point CanvasWidget::toPixels(const QMouseEvent& e) const {
  // The position in the window keeps the fraction of a logical pixel that the display
  // server's device pixel makes (the position in the widget is rounded to whole logical
  // pixels, which at 150 % or 200 % puts every other device pixel into the next block).
  // So the device pixel under the pointer is known on X11 and Wayland alike. The small
  // allowance absorbs the rounding of the division.
  const double dpr = devicePixelRatioF();
  const QPointF inWindow = e.scenePosition() * dpr;
  const Point corner = deviceCorner();
  const Point device{static_cast<int>(std::floor(inWindow.x() + 1e-6)) - corner.x,
                     static_cast<int>(std::floor(inWindow.y() + 1e-6)) - corner.y};
  const Point at = blocks().pixelAt(device);
  // Before any handler runs: one that reads the colour under the pointer finds this pixel.
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  OwnPointer::over(*control_.canvas(), at,
                   {static_cast<int>(std::lround(origin.x() * dpr)) + device.x,
                    static_cast<int>(std::lround(origin.y() * dpr)) + device.y});
  return at;
}

void CanvasWidget::sync() {
  Canvas& canvas = *control_.canvas();
  const int w = canvas.width();
  const int h = canvas.height();
  const double dpr = devicePixelRatioF();
  if (w != shownWidth_ || h != shownHeight_ || dpr != shownRatio_) {
    shownWidth_ = w;
    shownHeight_ = h;
    shownRatio_ = dpr;
    resize(logicalSize(w, h));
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
  // From here on the painter speaks device pixels counted from the canvas's first one,
  // whatever fraction of a device pixel Qt's own mapping of the widget carries.
  const QTransform toDevice = p.deviceTransform();
  const double m = toDevice.m11();
  const Point corner = deviceCorner();
  const double dpr = devicePixelRatioF();
  const QPoint at = mapTo(window(), QPoint(0, 0));
  const QRect widgetArea(0, 0, qtDeviceEdge(at.x() + width(), dpr) - corner.x,
                         qtDeviceEdge(at.y() + height(), dpr) - corner.y);
  const QRect area = toDevice.mapRect(QRectF(e->rect()))
                         .toAlignedRect()
                         .translated(-corner.x, -corner.y)
                         .adjusted(-1, -1, 1, 1)
                         .intersected(widgetArea);
  p.setWorldTransform(QTransform(1 / m, 0, 0, 1 / m, (corner.x - toDevice.dx()) / m,
                                 (corner.y - toDevice.dy()) / m));
  const CanvasBlocks b = blocks();
  control_.canvas()->withShown([&](const Raster& img) {
    const int w = img.empty() ? 0 : b.deviceWidth(img.width());
    const int h = img.empty() ? 0 : b.deviceHeight(img.height());
    const QRect shown = area.intersected(QRect(0, 0, w, h));
    // Black only where the image does not reach: filling a full-screen area first would
    // cost the overlay one more pass over every pixel.
    if (shown != area) {
      QRegion outside(area);
      outside -= QRegion(shown);
      for (const QRect& r : outside) p.fillRect(r, Qt::black);
    }
    if (shown.isEmpty()) return;
    // The model's words are 0xFFRRGGBB, Qt's RGB32: drawn without conversion, each device
    // pixel exactly its picture pixel's colour.
    if (b.scale().isOne()) {
      const QImage view(reinterpret_cast<const uchar*>(img.data()), img.width(), img.height(),
                        img.width() * 4, QImage::Format_RGB32);
      p.drawImage(shown.topLeft(), view, shown);
      return;
    }
    QImage device(shown.width(), shown.height(), QImage::Format_RGB32);
    b.render(img, {shown.left(), shown.top(), shown.right() + 1, shown.bottom() + 1},
             reinterpret_cast<std::uint32_t*>(device.bits()), device.bytesPerLine() / 4,
             Raster::toWord(kBlack));
    p.drawImage(shown.topLeft(), device);
  });
  // The capture window's overlay: borderless and taking the keyboard.
  const Qt::WindowFlags flags = window()->windowFlags();
  if ((flags & Qt::FramelessWindowHint) && !(flags & Qt::WindowDoesNotAcceptFocus))
    InputTiming::instance().reportPaint("click to overlay painted");
}

void CanvasWidget::mousePressEvent(QMouseEvent* e) {
  const Point at = toPixels(*e);
  if (e->button() == Qt::LeftButton) pressLeft(control_, at);
  if (e->button() == Qt::RightButton) pressRight(control_, at);
  afterInput_();
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* e) {
  const Point at = toPixels(*e);
  if (e->button() == Qt::LeftButton) releaseLeft(control_, at);
  afterInput_();
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* e) {
  InputTiming::instance().markInput();
  movePointer(control_, toPixels(*e));
  afterInput_();
  if (e->buttons() & Qt::LeftButton) InputTiming::instance().reportInput("drag move");
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  const Point at = toPixels(*e);
  if (e->button() == Qt::LeftButton) doubleClickLeft(control_, at);
  // Qt turns a second press soon after one at the same place into a double-click without
  // a press, even in a window that has just opened: a quick right click on a reopened
  // capture overlay must still leave it.
  if (e->button() == Qt::RightButton) pressRight(control_, at);
  afterInput_();
}

void CanvasWidget::leaveEvent(QEvent* e) {
  OwnPointer::left(*control_.canvas());
  QWidget::leaveEvent(e);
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
