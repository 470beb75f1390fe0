#include "backends/qt/wayland_screen.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QUrl>

#include "backends/qt/own_pointer.h"
#include "backends/qt/portal_request.h"
#include "backends/qt/session_services.h"

namespace qirvo {

namespace {

// The picture, placed at the area's origin: what lies beyond it is cut, what it lacks reads
// black. (A desktop of several outputs answers all of them; the area is the primary one.)
Raster fitted(Raster picture, Rect area) {
  if (picture.width() == area.width() && picture.height() == area.height()) return picture;
  Raster out(area.width(), area.height());
  out.blit(picture, 0, 0, std::min(picture.width(), area.width()),
           std::min(picture.height(), area.height()), 0, 0);
  return out;
}

std::optional<Raster> rasterOf(const QImage& image) {
  if (image.isNull()) return std::nullopt;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  Raster out = Raster::unfilled(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
    std::uint32_t* to = out.data() + static_cast<std::size_t>(y) * rgb.width();
    for (int x = 0; x < rgb.width(); ++x) to[x] = row[x] | Raster::kOpaque;
  }
  return out;
}

}  // namespace

std::string screenshotPermissionPlace() {
  const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP").toUpper();
  if (desktop.contains("GNOME")) return "设置 → 隐私 → 截图";
  return {};
}

WaylandScreen::WaylandScreen()
    : ScreenReader({.liveReads = false, .snapshot = SnapshotTiming::Later}) {}

Rect WaylandScreen::area() {
  return qtScreenArea();
}

void WaylandScreen::takeSnapshot(SnapshotDone done) {
  // Connected at the first capture, not at start: a session without the protocol costs a
  // round trip once, and only when the user captures.
  if (!screencopyTried_) {
    screencopyTried_ = true;
    screencopy_ = connectScreencopy();
  }
  if (screencopy_) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (auto picture = screencopy_->capture(screen->name().toStdString(), kScreencopyTimeoutMs)) {
      const Rect all = area();
      done(Snapshot{all, fitted(std::move(*picture), all)});
      return;
    }
    // A broken or refusing connection: the portal takes this snapshot, and the next one
    // tries a fresh connection.
    screencopy_.reset();
    screencopyTried_ = false;
  }
  takePortalSnapshot(std::move(done));
}

void WaylandScreen::takePortalSnapshot(SnapshotDone done) {
  QVariantMap options{{QStringLiteral("interactive"), false}, {QStringLiteral("modal"), false}};
  // The portal saves each screenshot as a file of its own (GNOME: Screenshot-N.png in the
  // picture folder); the pixels are all this program wants of it.
  const auto take = [](const PortalResponse& r) -> std::optional<Raster> {
    const QUrl uri(r.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) return std::nullopt;
    const QString path = uri.toLocalFile();
    std::optional<Raster> picture = rasterOf(QImage(path));
    QFile::remove(path);
    return picture;
  };
  PortalRequest::start(
      QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
      {QString()}, options, kSnapshotTimeoutMs,
      [this, done = std::move(done), take](const PortalResponse& r) {
        switch (r.outcome) {
          case PortalOutcome::Granted:
            if (auto picture = take(r)) {
              const Rect all = area();
              done(Snapshot{all, fitted(std::move(*picture), all)});
              return;
            }
            done(SnapshotRefused{SnapshotRefusal::NoAnswer, {}});
            return;
          case PortalOutcome::Cancelled:
          case PortalOutcome::Refused:
            done(SnapshotRefused{SnapshotRefusal::Denied, screenshotPermissionPlace()});
            return;
          case PortalOutcome::NoAnswer:
            done(SnapshotRefused{SnapshotRefusal::NoAnswer, {}});
            return;
          case PortalOutcome::Failed:
            done(SnapshotRefused{SnapshotRefusal::NoSource, {}});
            return;
        }
      },
      // An answer after the time limit (the user allowed it late) leaves no file behind.
      [take](const PortalResponse& r) {
        if (r.outcome == PortalOutcome::Granted) take(r);
      });
}

Raster WaylandScreen::grab(Rect r) {
  return Raster(r.width(), r.height());
}

std::optional<ColourValue> WaylandScreen::pixelUnderPointer() {
  return OwnPointer::pixel();
}

}  // namespace qirvo
