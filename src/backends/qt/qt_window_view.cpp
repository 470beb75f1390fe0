#include "backends/qt/qt_window_view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <cmath>

#include "backends/qt/canvas_widget.h"
#include "backends/qt/colour_picker_button.h"
#include "backends/qt/html_view_host.h"
#include "backends/qt/timing.h"
#include "toolkit/input.h"

namespace qirvo {

namespace {

// Texts cross as UTF-8 with their length, so a NUL inside a typed or pasted text reaches the
// core, which refuses such a picture name, instead of cutting the text short there.
QString qs(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string utf8Of(const QString& t) {
  const QByteArray bytes = t.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QColor colourOf(ColourValue c) {
  return QColor(redOf(c), greenOf(c), blueOf(c));
}

// A label shows a line break written the Windows way as one break.
QString labelText(const std::string& s) {
  QString t = qs(s);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

// Picture boxes show art, not pixels to pick: they scale with the rest of the window.
QPixmap pixmapOf(const PictureBytes& bytes) {
  auto raster = decodePicture(bytes);
  if (!raster) return {};
  QImage img(reinterpret_cast<const uchar*>(raster->data()), raster->width(), raster->height(),
             raster->width() * 4, QImage::Format_RGB32);
  return QPixmap::fromImage(img.copy());
}

// Qt's logical coordinates on X11 keep each screen's top-left corner where its device
// pixels have it and scale from there by that screen's factor: with monitors of different
// factors, a device point turns into a logical one through the screen that shows it.
QScreen* screenShowing(Point device) {
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    const double f = s->devicePixelRatio();
    const QRect shown(g.topLeft(), QSize(static_cast<int>(std::lround(g.width() * f)),
                                         static_cast<int>(std::lround(g.height() * f))));
    if (shown.contains(device.x, device.y)) return s;
  }
  return QGuiApplication::primaryScreen();
}

QPoint logicalOf(Point device, const QScreen* s) {
  const QPoint o = s->geometry().topLeft();
  const double f = s->devicePixelRatio();
  return {o.x() + static_cast<int>((device.x - o.x()) / f),
          o.y() + static_cast<int>((device.y - o.y()) / f)};
}

Point deviceOf(QPoint logical, const QScreen* s) {
  const QPoint o = s->geometry().topLeft();
  const double f = s->devicePixelRatio();
  return {o.x() + static_cast<int>((logical.x() - o.x()) * f),
          o.y() + static_cast<int>((logical.y() - o.y()) * f)};
}

}  // namespace

QtWindowView::QtWindowView(Window& model, std::function<Rect()> primaryMonitor,
                           std::function<void()> afterInput, std::function<void()> closeRequested)
    : model_(model),
      primaryMonitor_(std::move(primaryMonitor)),
      afterInput_(std::move(afterInput)),
      closeRequested_(std::move(closeRequested)),
      faces_(model) {
  setWindowTitle(qs(model.title()));
  if (model.style() == WindowStyle::FixedDialog) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(model.clientWidth(), model.clientHeight());
  } else if (model.style() == WindowStyle::BorderlessTopmostNoFocus &&
             QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    // A Wayland client can neither place its windows nor keep them on top: the compositor
    // puts this one where it likes (over the main window, as a tool of it). Framed, the user
    // moves it where it is out of the way, and it stays there.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(model.clientWidth(), model.clientHeight());
  } else if (model.style() == WindowStyle::BorderlessTopmostNoFocus) {
    // Never activated, never focused: the application the user works in keeps the keys.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Sized like the other small windows, with its controls, in logical pixels.
    setFixedSize(model.clientWidth(), model.clientHeight());
  } else {
    // Override-redirect: the window manager neither frames nor places it, so it is on the
    // screen as soon as it is mapped instead of after a round trip through the manager
    // (about 40 ms under openbox). It takes the keyboard with a grab (takeKeyboard) and
    // keeps itself on top (keepOnTop).
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                   Qt::X11BypassWindowManagerHint);
  }
  if (auto background = model.background()) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colourOf(*background));
    setPalette(pal);
  }
  faces_.build([this](Faces::Entry& e, QWidget** parent) {
    e.face = build(e.control, parent ? *parent : this);
  });
  sync();
}

QWidget* QtWindowView::build(Control& c, QWidget* parent) {
  Control* ctl = &c;
  auto done = [this] { afterInput_(); };
  switch (c.kind()) {
    case ControlKind::Button: {
      auto* b = new QPushButton(parent);
      b->setFocusPolicy(Qt::TabFocus);
      connect(b, &QPushButton::clicked, this, [ctl, done] {
        InputTiming::instance().markClick();
        clickButton(*ctl);
        done();
      });
      return b;
    }
    case ControlKind::Label:
      return new QLabel(parent);
    case ControlKind::TransparentLabel: {
      // No background of its own: only the text is drawn, over what lies behind.
      auto* label = new QLabel(parent);
      label->setAutoFillBackground(false);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      const ColourValue ink = c.textColour();
      label->setStyleSheet(QStringLiteral("background: transparent; color: rgb(%1, %2, %3);")
                               .arg(redOf(ink))
                               .arg(greenOf(ink))
                               .arg(blueOf(ink)));
      if (c.textFlow() == TextFlow::Wrapped) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      } else {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      }
      return label;
    }
    case ControlKind::Timer: {
      // A timer has no face; the hidden holder gives it a place among the controls.
      auto* holder = new QWidget(parent);
      holder->hide();
      auto* timer = new QTimer(holder);
      connect(timer, &QTimer::timeout, this, [this, ctl, done] {
        const auto started = std::chrono::steady_clock::now();
        if (!tickTimer(model_, *ctl)) return;
        done();
        InputTiming::instance().reportSince("magnifier tick", started);
      });
      return holder;
    }
    case ControlKind::EditBox: {
      auto* e = new QLineEdit(parent);
      connect(e, &QLineEdit::textEdited, this,
              [ctl](const QString& t) { editText(*ctl, utf8Of(t)); });
      return e;
    }
    case ControlKind::ComboList:
    case ControlKind::ComboEditable: {
      auto* box = new QComboBox(parent);
      box->setEditable(c.kind() == ControlKind::ComboEditable);
      for (const auto& item : c.items()) box->addItem(qs(item));
      if (box->isEditable()) {
        box->setInsertPolicy(QComboBox::NoInsert);
        // Inline completion would turn a typed "0.9" into the item "0.95", and that
        // longer text would be the threshold: what was typed must stay what is used.
        box->setCompleter(nullptr);
        connect(box, &QComboBox::editTextChanged, this,
                [ctl](const QString& t) { editText(*ctl, utf8Of(t)); });
      }
      // Fires for every choice from the list, also of the item already selected.
      connect(box, &QComboBox::activated, this, [ctl, done](int index) {
        chooseItem(*ctl, index);
        done();
      });
      return box;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(parent);
      connect(box, &QCheckBox::toggled, this, [ctl](bool on) { setChecked(*ctl, on); });
      return box;
    }
    case ControlKind::ColourPicker:
      return new ColourPickerButton(
          [ctl, done](ColourValue colour) {
            chooseColour(*ctl, colour);
            done();
          },
          parent);
    case ControlKind::PictureBox: {
      auto* label = new QLabel(parent);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      if (c.border() == BorderStyle::ThinLine) {
        label->setFrameShape(QFrame::Box);
        label->setLineWidth(1);
      }
      return label;
    }
    case ControlKind::Canvas: {
      // Canvases of a fixed dialog or the magnifier show pictures in the places of their
      // layouts, scaled with the window in blocks; a borderless full-screen window's
      // canvases stand for the screen (the capture overlay), pixel for pixel.
      const WindowStyle style = model_.style();
      const PixelMapping mapping =
          style == WindowStyle::FixedDialog || style == WindowStyle::BorderlessTopmostNoFocus
              ? PixelMapping::Blocks
              : PixelMapping::OnePerDevicePixel;
      auto* canvas = new CanvasWidget(c, mapping, done, parent);
      canvases_.push_back(canvas);
      return canvas;
    }
    case ControlKind::HtmlView:
      return new HtmlViewHost(c, parent);
  }
  return new QWidget(parent);
}

void QtWindowView::apply(Control& c, QWidget* w) {
  if (c.kind() == ControlKind::Timer) {
    auto* timer = w->findChild<QTimer*>();
    const int period = c.period();
    if (period <= 0) {
      timer->stop();
    } else if (!timer->isActive() || timer->interval() != period) {
      timer->start(period);
    }
    return;
  }
  const Rect g = c.geometry();
  if (c.kind() == ControlKind::Canvas) {
    // Canvases size themselves from their pictures (CanvasWidget); only the place is
    // logical.
    w->move(g.left, g.top);
  } else {
    w->setGeometry(g.left, g.top, g.width(), g.height());
  }
  if (c.kind() != ControlKind::Canvas) w->setVisible(c.visible());
  const QString text = qs(c.text());
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    if (button->text() != text) button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    if (c.kind() == ControlKind::PictureBox) {
      label->setPixmap(pixmapOf(c.picture()));
      if (auto background = c.backgroundColour()) {
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, colourOf(*background));
        label->setPalette(pal);
      }
    } else if (const QString shown = labelText(c.text()); label->text() != shown) {
      label->setText(shown);
    }
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    if (edit->text() != text) edit->setText(text);
  } else if (auto* box = qobject_cast<QComboBox*>(w)) {
    const int index = c.currentIndex();
    if (index >= 0 && box->currentIndex() != index) {
      const QSignalBlocker block(box);
      box->setCurrentIndex(index);
    }
    if (box->isEditable() && box->currentText() != text) {
      const QSignalBlocker block(box);
      box->setEditText(text);
    }
  } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
    if (check->text() != text) check->setText(text);
    if (check->isChecked() != c.checked()) {
      const QSignalBlocker block(check);
      check->setChecked(c.checked());
    }
  } else if (auto* picker = qobject_cast<ColourPickerButton*>(w)) {
    picker->showColour(c.colour());
  } else if (auto* canvas = qobject_cast<CanvasWidget*>(w)) {
    canvas->applyPointer(c.pointer());
  } else if (auto* html = qobject_cast<HtmlViewHost*>(w)) {
    html->applyAddress(c.address());
  }
}

void QtWindowView::sync() {
  faces_.sync(
      [this] {
        if (isVisible()) placeForShow();
      },
      [this](Faces::Entry& e) { apply(e.control, e.face); },
      [this](Faces::Entry& e, bool shown) {
        if (e.face->isVisibleTo(this) != shown) e.face->setVisible(shown);
      });
  for (CanvasWidget* c : canvases_) c->sync();
}

void QtWindowView::placeForShow() {
  if (model_.style() == WindowStyle::FixedDialog) {
    // In the middle of the primary monitor. Where X tells of monitors only through
    // Xinerama, Qt's primary screen is the whole desktop: the monitor cuts it down.
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (primaryMonitor_) {
      const Rect m = primaryMonitor_();
      const QScreen* on = screenShowing({m.left, m.top});
      const QRect monitor(logicalOf({m.left, m.top}, on), logicalOf({m.right, m.bottom}, on));
      if (const QRect cut = area.intersected(monitor.adjusted(0, 0, -1, -1)); !cut.isEmpty())
        area = cut;
    }
    move(area.center() - QPoint(width() / 2, height() / 2));
  } else if (model_.style() == WindowStyle::BorderlessTopmostNoFocus) {
    // The core places it in device pixels and needs its size in them too, to put it flush
    // with the right edge at any scale factor: those of the monitor it goes to.
    const Rect r = model_.clientRect();
    QScreen* to = screenShowing({r.left, r.top});
    if (screen() != to) setScreen(to);
    const double dpr = to->devicePixelRatio();
    move(logicalOf({r.left, r.top}, to));
    model_.setClientArea(r.left, r.top, static_cast<int>(std::lround(width() * dpr)),
                         static_cast<int>(std::lround(height() * dpr)));
  } else {
    // Borderless windows take the model's client area, given in device pixels. The capture
    // window spans every monitor as one native window of one scale factor, that of the
    // monitor under its centre (where Qt would put it): its canvases then show one picture
    // pixel per device pixel on every monitor, whatever their own factors.
    const Rect r = model_.clientRect();
    QScreen* on = screenShowing({r.left + r.width() / 2, r.top + r.height() / 2});
    if (screen() != on) setScreen(on);
    const double dpr = on->devicePixelRatio();
    const QPoint at = logicalOf({r.left, r.top}, on);
    setGeometry(at.x(), at.y(), static_cast<int>(std::ceil(r.width() / dpr)),
                static_cast<int>(std::ceil(r.height() / dpr)));
  }
}

Canvas* QtWindowView::coveringCanvas() {
  const Rect client{0, 0, model_.clientWidth(), model_.clientHeight()};
  const auto& entries = faces_.entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    Control& c = it->control;
    if (!c.visible()) continue;
    const bool covers = c.kind() == ControlKind::Canvas && c.parentName().empty() &&
                        c.geometry().intersected(client) == client && !client.isEmpty();
    return covers ? c.canvas() : nullptr;  // the topmost visible control decides
  }
  return nullptr;
}

CanvasWidget* QtWindowView::keyTarget() {
  Faces::Entry* target = faces_.keyTarget();
  return target ? qobject_cast<CanvasWidget*>(target->face) : nullptr;
}

void QtWindowView::takeKeyboard() {
  CanvasWidget* target = keyTarget();
  if (!target) return;
  target->setFocus(Qt::OtherFocusReason);
  if (model_.style() != WindowStyle::BorderlessTopmost) return;
  if (!grabRetry_) {
    grabRetry_ = new QTimer(this);
    grabRetry_->setInterval(5);
  }
  grabRetry_->disconnect();
  int triesLeft = 200;
  connect(grabRetry_, &QTimer::timeout, this, [this, target, triesLeft]() mutable {
    if (windowHandle() && windowHandle()->isExposed()) {
      target->grabKeyboard();
      grabRetry_->stop();
    } else if (--triesLeft <= 0) {
      grabRetry_->stop();  // focus alone must do; a window manager usually gives it
    }
  });
  grabRetry_->start();
}

void QtWindowView::releaseKeyboardGrab() {
  if (grabRetry_) grabRetry_->stop();
  if (QWidget* grabber = QWidget::keyboardGrabber(); grabber && grabber->window() == this)
    grabber->releaseKeyboard();
}

void QtWindowView::closeEvent(QCloseEvent* e) {
  // The core decides what a close does; the view goes away when the core says so.
  e->ignore();
  closeRequested_();
}

void QtWindowView::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  const Point p = deviceOf(mapToGlobal(QPoint(0, 0)), screen());
  model_.setClientArea(p.x, p.y, model_.clientWidth(), model_.clientHeight());
}

}  // namespace qirvo
