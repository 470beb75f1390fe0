#include "magnifier/magnifier.h"

#include "magnifier/magnifier_rules.h"
#include "resources/magnifier_window_layout.h"
#include "toolkit/keys.h"

namespace qirvo {

namespace {

constexpr const char* kOpenCaption = "打开放大镜";
constexpr const char* kCloseCaption = "关闭放大镜";
// The four nudge arrows in the order of nudgeHotkeyIds: left, right, up, down.
constexpr int kNudgeKeys[4] = {kKeyLeft, kKeyRight, kKeyUp, kKeyDown};

}  // namespace

Magnifier::Magnifier(AppContext& app)
    : app_(app), window_(std::make_unique<Window>(magnifierWindowLayout())) {}

void Magnifier::onButton() {
  AppState& state = app_.state();
  Control& button = app_.mainWindow().control("按钮_放大镜");
  if (isOpen()) {
    requestClose();
    state.magnifierCloseRequested = true;
    button.setText(kOpenCaption);
    return;
  }
  state.magnifierCloseRequested = false;
  button.setText(kCloseCaption);
  open();
}

void Magnifier::open() {
  Platform& platform = app_.platform();
  // A close still queued is carried out first, so the arrows of that opening are given
  // back before the new ones are taken.
  if (window_->state() == WindowState::Closing) platform.completeClose(*window_);
  if (window_->state() == WindowState::Closed) {
    previous_ = std::move(window_);
    window_ = std::make_unique<Window>(magnifierWindowLayout());
  }
  Window& w = *window_;
  w.onCreated = [this] { onCreated(); };
  w.onDestroyed = [this] { onDestroyed(); };
  w.control("时钟1").on.tick = [this] { onTick(); };
  openWindow(platform, w);
}

void Magnifier::requestClose() {
  qirvo::requestClose(app_.platform(), *window_);
}

void Magnifier::onCreated() {
  window_->setTop(0);
  window_->setLeft(0);
  Control& target = app_.mainWindow().control("标签3");
  auto& ids = app_.state().nudgeHotkeyIds;
  for (std::size_t i = 0; i < ids.size(); ++i)
    ids[i] = app_.hotkeys().registerHotkey(target, kModNone, kNudgeKeys[i]);
}

void Magnifier::onDestroyed() {
  for (int id : app_.state().nudgeHotkeyIds) app_.hotkeys().unregisterHotkey(id);
}

void Magnifier::onTick() {
  Window& w = *window_;
  Platform& platform = app_.platform();
  if (app_.state().magnifierCloseRequested) {
    w.control("时钟1").setPeriod(0);
    requestClose();  // the tick still draws once more, as the window is on the screen
  }

  const int screenWidth = platform.screenSize().width;
  const Point first = platform.pointerPosition();
  const Point second = platform.pointerPosition();
  if (auto to = magnifierPlacement(first, second, screenWidth, w.clientWidth())) {
    w.setTop(to->y);
    w.setLeft(to->x);
  }

  Canvas& zoom = w.canvas("画板_放大");
  const Point p = platform.pointerPosition();
  const int half = kZoomSide / 2;
  const Raster around = platform.grabScreen({p.x - half, p.y - half, p.x + half, p.y + half});
  zoom.drawStretched(around, 0, 0, kZoomSide * kZoomFactor, kZoomSide * kZoomFactor);
  drawCrosshair(zoom);

  // A pixel that cannot be read shows as white.
  const ColourValue colour = platform.readPixelUnderPointer().value_or(kWhite);
  w.control("透明标签_当前颜色").setText(colourReadout(colour));
  w.control("图片框_放大色彩").setBackgroundColour(colour);
}

}  // namespace qirvo
