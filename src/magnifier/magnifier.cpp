#include "magnifier/magnifier.h"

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
  if (window().state() == WindowState::Closing) {
    reopening_ = true;
    platform.windows().completeClose(window());
    reopening_ = false;
  }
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
  Platform& platform = app_.platform();
  live_ = platform.watchScreen();
  mover_ = platform.pointerMover();
  arrowReach_ = ArrowReach::Everywhere;
  for (std::size_t i = 0; i < nudges_.size(); ++i) {
    const Nudge n = kNudges[i];
    // Refused (another program holds the arrow, or the session has no grabs): that arrow
    // reaches the application that has the focus, and the magnifier when it is that one.
    nudges_[i] = app_.hotkeys().bind({kModNone, n.key}, [this, n] { nudge(n.dx, n.dy); });
    if (nudges_[i].id() == 0) arrowReach_ = ArrowReach::WhileFocused;
  }
  // Only then does the zoom take keys: a window whose arrows all come from every
  // application has no use for the focus, and never asks for it by taking keys.
  if (arrowReach_ == ArrowReach::WhileFocused)
    opening_->ui.zoom.control.on.keyDown = [this](int key, int modifiers) {
      onKey(key, modifiers);
    };
  opening_->ui.hint.setText(magnifierHint(live_->access(), mover_->access(), arrowReach_));
}

void Magnifier::onDestroyed() {
  for (HotkeyBinding& nudge : nudges_) nudge.release();
  live_.reset();
  mover_.reset();
  // Closed by its frame, where the desktop gives it one: the button says so, as after its
  // own close.
  if (!app_.state().magnifierCloseRequested && !reopening_)
    app_.mainControls().magnifierButton.setText(kOpenCaption);
}

void Magnifier::nudge(int dx, int dy) {
  if (mover_) mover_->moveBy(dx, dy);
}

void Magnifier::onKey(int key, int modifiers) {
  if (modifiers != kModNone) return;
  for (const Nudge& n : kNudges) {
    if (n.key == key) nudge(n.dx, n.dy);
  }
}

void Magnifier::onTick() {
  Window& w = window();
  const MagnifierWindowControls& ui = opening_->ui;
  Platform& platform = app_.platform();
  if (app_.state().magnifierCloseRequested) {
    ui.clock.setPeriod(0);
    requestClose();  // the tick still draws once more, as the window is on the screen
  }

  if (!live_) return;
  LiveScreen& live = *live_;
  const DesktopLayout desktop = platform.screen().desktopLayout();
  // A pointer nobody tells of moves the window nowhere.
  const Point first = live.pointer();
  const Point second = live.pointer();
  const auto to = magnifierPlacement(first, second, desktop, w.clientWidth());
  if (to && live.access() == LiveAccess::Ready) {
    w.setTop(to->y);
    w.setLeft(to->x);
  }

  Canvas& zoom = ui.zoom.canvas;
  const Point p = live.pointer();
  const int half = kZoomSide / 2;
  const Point corner{p.x - half, p.y - half};
  Raster around = live.grab({corner.x, corner.y, p.x + half, p.y + half});
  // Beside a lower or narrower monitor the zoom shows black, as in a capture.
  desktop.blackOutsideMonitors(around, corner);
  zoom.drawStretched(around, 0, 0, kZoomSide * kZoomFactor, kZoomSide * kZoomFactor);
  drawCrosshair(zoom);

  // A pixel that cannot be read shows as white.
  const ColourValue colour = live.pixelUnderPointer().value_or(kWhite);
  ui.colourText.setText(colourReadout(colour));
  ui.swatch.setBackgroundColour(colour);
  ui.hint.setText(magnifierHint(live.access(), mover_->access(), arrowReach_));
}

}  // namespace qirvo
