// A window of another program that fills the screen with the "bands" pattern of
// ../pattern.py, counted from its own top-left corner: shown full screen, it puts a known
// picture under the capture overlay of a Wayland desktop, where no root window can be
// painted.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

QRgb bands(int x, int y) {
  const int b = ((x / 16) + (y / 16)) % 2 ? 0xC0 : 0x30;
  return qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, b);
}

class Pattern : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    // Device pixels, so the pattern is exact at any scale factor.
    const qreal dpr = devicePixelRatioF();
    QImage image(static_cast<int>(width() * dpr), static_cast<int>(height() * dpr),
                 QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) row[x] = bands(x, y);
    }
    image.setDevicePixelRatio(dpr);
    QPainter(this).drawImage(0, 0, image);
  }
};

}  // namespace

// With --tiled it is a plain window, for a tiling desktop to fill the screen with: there a
// full-screen window would hide every other window.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Pattern window;
  window.setWindowTitle("pattern");
  window.setWindowFlags(Qt::FramelessWindowHint);
  if (argc > 1 && QString(argv[1]) == "--tiled")
    window.show();
  else
    window.showFullScreen();
  return app.exec();
}
