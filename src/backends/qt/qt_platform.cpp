#include "backends/qt/qt_platform.h"

#include <malloc.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "backends/qt/file_read_watch.h"
#include "backends/qt/portal_live_screen.h"
#include "backends/qt/portal_pointer_mover.h"
#include "backends/qt/qt_http.h"
#include "backends/qt/qt_window_view.h"
#include "backends/qt/timing.h"
#include "resources/main_window_layout.h"
#include "toolkit/window.h"

namespace qirvo {

namespace {

// Yes stands first, whatever order the desktop's theme gives (GNOME puts No first): the
// question's default answer is then where the user's eye lands, as on the program's home
// system.
class YesFirstStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_DialogButtonLayout) return QDialogButtonBox::WinLayout;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

}  // namespace

QtPlatform::QtPlatform() : session_(pickSessionServices([this] { syncAll(); })) {
  frameTimer_.setInterval(16);
  connect(&frameTimer_, &QTimer::timeout, this, [this] {
    syncAll();
    session_.windowExtras->raiseIfCovered();
  });
  frameTimer_.start();
}

QtPlatform::~QtPlatform() = default;

std::unique_ptr<LiveScreen> QtPlatform::watchScreen() {
#ifdef QIRVO_SCREENCAST
  if (waylandSession()) return std::make_unique<PortalLiveScreen>();
#endif
  // Also a Wayland session of a build without PipeWire: nothing live, and the magnifier
  // says so.
  return Platform::watchScreen();
}

std::unique_ptr<PointerMover> QtPlatform::pointerMover() {
  if (waylandSession()) return std::make_unique<PortalPointerMover>();
  return Platform::pointerMover();
}

void QtPlatform::createWindow(Window& w) {
  auto view = std::make_unique<QtWindowView>(
      w,
      [this] {
        return session_.screen->desktopLayout().monitorAt({0, 0});
      },
      [this] { syncAll(); }, [this, &w] { closeFromWindowManager(w); });
  views_[&w] = std::move(view);
}

void QtPlatform::showWindow(Window& w) {
  auto it = views_.find(&w);
  if (it == views_.end()) return;
  QtWindowView& v = *it->second;
  InputTiming& timing = InputTiming::instance();
  timing.reportStep("set up");
  v.sync();
  v.placeForShow();
  const bool overlay = w.style() == WindowStyle::BorderlessTopmost;
  if (overlay) {
    prepareFirstFrame(v);
    session_.windowExtras->keepOnTop(v.winId());
    timing.reportStep("background");
  }
  if (overlay && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    // A Wayland client cannot place its windows or keep them on top: a full-screen window
    // covers its output, panels included, and takes the keyboard.
    v.winId();
    v.windowHandle()->setScreen(QGuiApplication::primaryScreen());
    v.showFullScreen();
  } else {
    v.show();
  }
  timing.reportStep("shown");
  v.raise();
  if (w.style() == WindowStyle::BorderlessTopmostNoFocus) return;
  v.activateWindow();
  v.takeKeyboard();
  timing.reportStep("keyboard");
  // The overlay's first drag would copy the whole screen's picture before it could draw;
  // done right after the window is on the screen, that copy delays nobody.
  if (Canvas* canvas = v.coveringCanvas()) {
    QTimer::singleShot(0, this, [&w, canvas] {
      if (w.isOpen()) canvas->prepareForDrawing();
    });
  }
}

void QtPlatform::prepareFirstFrame(QtWindowView& v) {
  // The capture overlay's pixels become the native window's background before it is
  // mapped: the X server then shows the dimmed screen at the map itself, without waiting
  // for an expose, a paint into the backing store and its upload. Qt's own first paint
  // follows with the same pixels.
  const Canvas* canvas = v.coveringCanvas();
  if (!canvas) return;
  const WId window = v.winId();  // creates the native window
  WindowExtras& extras = *session_.windowExtras;
  canvas->withShown([&](const Raster& image) { extras.setWindowBackground(window, image); });
}

void QtPlatform::bringToFront(Window& w) {
  auto it = views_.find(&w);
  if (it == views_.end()) return;
  QtWindowView& v = *it->second;
  v.setWindowState(v.windowState() & ~Qt::WindowMinimized);
  v.show();
  v.raise();
  if (w.style() == WindowStyle::BorderlessTopmostNoFocus) return;
  v.activateWindow();
  v.takeKeyboard();
}

void QtPlatform::postClose(Window& w) {
  QMetaObject::invokeMethod(
      this, [this, &w] { completeClose(w); }, Qt::QueuedConnection);
}

void QtPlatform::completeClose(Window& w) {
  if (w.state() != WindowState::Closing) return;
  finishClose(w);
  auto it = views_.find(&w);
  if (it == views_.end()) return;
  std::unique_ptr<QtWindowView> view = std::move(it->second);
  views_.erase(it);
  view->releaseKeyboardGrab();
  view->hide();
  // The full-screen window's buffers (its canvases' pictures, the backing store) go back
  // to the system once the view is gone: freed memory would otherwise stay with the
  // process. The screen's shared memory stays, for the next capture.
  if (w.style() == WindowStyle::BorderlessTopmost) {
    session_.windowExtras->keepOnTop(0);
    connect(view.get(), &QObject::destroyed, this, [] { malloc_trim(0); });
  }
  view.release()->deleteLater();
}

void QtPlatform::closeFromWindowManager(Window& w) {
  if (w.state() != WindowState::Open) return;
  w.markClosing();
  completeClose(w);
}

MessageAnswer QtPlatform::messageBox(const std::string& text, MessageButtons buttons) {
  QMessageBox box;
  box.setWindowTitle(kMessageTitle);
  box.setText(QString::fromStdString(text));
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowModality(Qt::ApplicationModal);
  if (buttons == MessageButtons::Ok) {
    box.addButton("确定", QMessageBox::AcceptRole);
    box.exec();
    return MessageAnswer::Ok;
  }
  QPushButton* yes = box.addButton("是", QMessageBox::YesRole);
  QPushButton* no = box.addButton("否", QMessageBox::NoRole);
  static YesFirstStyle* const yesFirst = new YesFirstStyle;  // lives as long as the program
  if (auto* buttons = box.findChild<QDialogButtonBox*>()) buttons->setStyle(yesFirst);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
}

bool QtPlatform::raiseOpenDialog() {
  QWidget* dialog = QApplication::activeModalWidget();
  if (!dialog) return false;
  dialog->raise();
  dialog->activateWindow();
  return true;
}

void QtPlatform::processPendingEvents() {
  syncAll();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtPlatform::syncAll() {
  for (auto& [model, view] : views_) view->sync();
}

int QtPlatform::run() {
  return QApplication::exec();
}

void QtPlatform::exitProcess(int code) {
  std::fflush(nullptr);
  // Workers may still run; nothing they use is destroyed on the way out.
  std::_Exit(code);
}

namespace {

// On the user-interface thread the wait sleeps in Qt's dispatcher, which wakes for any event
// and for a timer set at the due time. Other threads have no events: a plain sleep.
class QtWaitTimer : public WaitTimer {
 public:
  explicit QtWaitTimer(std::chrono::milliseconds delay)
      : due_(std::chrono::steady_clock::now() + delay) {}

  TimerWake wait() override {
    using std::chrono::steady_clock;
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
      std::this_thread::sleep_until(due_);
      return TimerWake::Due;
    }
    if (steady_clock::now() >= due_) return TimerWake::Due;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due_ - steady_clock::now());
    wake.start(static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return steady_clock::now() >= due_ ? TimerWake::Due : TimerWake::EventsWaiting;
  }

 private:
  const std::chrono::steady_clock::time_point due_;
};

}  // namespace

std::unique_ptr<WaitTimer> QtPlatform::armWaitTimer(std::chrono::milliseconds delay) {
  return std::make_unique<QtWaitTimer>(delay);
}

PaintStart QtPlatform::startPaintProgram(const std::string& path) {
  // The path is one argument of its own: no shell, so blanks and quotes in it are safe.
  // startDetached leaves no child behind to reap and keeps no handle.
  constexpr std::string_view kOpener = "xdg-open";
  for (const std::string_view program : {"kolourpaint", "pinta", "gimp", "xdg-open"}) {
    const QString found =
        QStandardPaths::findExecutable(QString::fromUtf8(program.data(), program.size()));
    if (found.isEmpty()) continue;
    PaintStart start;
    // The opener reads the file itself to learn its type before it starts the program that
    // shows it: its read tells nothing. A paint program's first read is the one that counts;
    // the watch begins before the start, so an early read is seen too.
    if (program == kOpener) {
      start.release = PaintRelease::AtExit;
    } else if ((start.watch = watchFileRead(path))) {
      start.release = PaintRelease::AfterRead;
    }
    if (!QProcess::startDetached(found, {QString::fromStdString(path)})) continue;
    start.result = StartResult::Started;
    return start;
  }
  return {};
}

std::string QtPlatform::get(const std::string& url, std::size_t maxBytes) {
  return qtHttpGet(url, maxBytes);
}

}  // namespace qirvo
