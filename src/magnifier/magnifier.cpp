#include "magnifier/magnifier.h"

#include "magnifier/magnifier_rules.h"
#include "toolkit/keys.h"

namespace qirvo {

namespace {

constexpr const char* kOpenCaption = "打开放大镜";
constexpr const char* kCloseCaption = "关闭放大镜";
// The four arrows in the order they are bound, with the step each one moves the pointer.
struct Nudge {
  int key;
  int dx;
  int dy;
};
constexpr Nudge kNudges[4] = {
    {kKeyLeft, -1, 0}, {kKeyRight, 1, 0}, {kKeyUp, 0, -1}, {kKeyDown, 0, 1}};

}  // namespace

void nudgePointer(PointerDevice& pointer, int dx, int dy) {
  const Point p = pointer.position();
  pointer.moveTo({p.x + dx, p.y + dy});
}

Magnifier::Magnifier(AppContext& app) : app_(app), opening_(std::make_unique<Opening>()) {}

void Magnifier::onButton() {
  if (isOpen()) {
    close();
    return;
  }
  app_.state().magnifierCloseRequested = false;
  app_.mainControls().magnifierButton.setText(kCloseCaption);
  open();
}

void Magnifier::close() {
  requestClose();
  app_.state().magnifierCloseRequested = true;
  app_.mainControls().magnifierButton.setText(kOpenCaption);
}

void Magnifier::open() {
  Platform& platform = app_.platform();
  // A close still queued is carried out first, so the arrows of that opening are given
  // back before the new ones are taken.
  if (window().state() == WindowState::Closing) platform.windows().completeClose(window());
  if (window().state() == WindowState::Closed) {
    previous_ = std::move(opening_);
    opening_ = std::make_unique<Opening>();
  }
  Window& w = window();
  w.onCreated = [this] { onCreated(); };
  w.onDestroyed = [this] { onDestroyed(); };
  opening_->ui.clock.on.tick = [this] { onTick(); };
  openWindow(platform.windows(), w);
}

void Magnifier::requestClose() {
  qirvo::requestClose(app_.platform().windows(), window());
}

void Magnifier::onCreated() {
  window().setTop(0);
  window().setLeft(0);
  PointerDevice& pointer = app_.platform().pointer();
  for (std::size_t i = 0; i < nudges_.size(); ++i) {
    const Nudge n = kNudges[i];
    // Refused (another program holds the arrow, or the session has no grabs): that arrow
    // simply reaches the application as usual.
    nudges_[i] = app_.hotkeys().bind({kModNone, n.key},
                                     [&pointer, n] { nudgePointer(pointer, n.dx, n.dy); });
  }
}

void Magnifier::onDestroyed() {
  for (HotkeyBinding& nudge : nudges_) nudge.release();
}

void Magnifier::onTick() {
  Window& w = window();
  const MagnifierWindowControls& ui = opening_->ui;
  Platform& platform = app_.platform();
  if (app_.state().magnifierCloseRequested) {
    ui.clock.setPeriod(0);
    requestClose();  // the tick still draws once more, as the window is on the screen
  }

  ScreenReader& screen = platform.screen();
  PointerDevice& pointer = platform.pointer();
  const DesktopLayout desktop = screen.desktopLayout();
  const Point first = pointer.position();
  const Point second = pointer.position();
  if (auto to = magnifierPlacement(first, second, desktop, w.clientWidth())) {
    w.setTop(to->y);
    w.setLeft(to->x);
  }

  Canvas& zoom = ui.zoom.canvas;
  const Point p = pointer.position();
  const int half = kZoomSide / 2;
  const Point corner{p.x - half, p.y - half};
  Raster around = screen.grab({corner.x, corner.y, p.x + half, p.y + half});
  // Beside a lower or narrower monitor the zoom shows black, as in a capture.
  desktop.blackOutsideMonitors(around, corner);
  zoom.drawStretched(around, 0, 0, kZoomSide * kZoomFactor, kZoomSide * kZoomFactor);
  drawCrosshair(zoom);

  // A pixel that cannot be read shows as white.
  const ColourValue colour = screen.pixelUnderPointer().value_or(kWhite);
  ui.colourText.setText(colourReadout(colour));
  ui.swatch.setBackgroundColour(colour);
}

}  // namespace qirvo
