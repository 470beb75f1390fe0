#include "app/app.h"

#include "files/paint_hand_off.h"
#include "files/save_picture.h"
#include "keying/colour_key_pass.h"
#include "keying/processing_area.h"
#include "keying/speckle_removal.h"
#include "promo/promotion_loader.h"
#include "resources/main_window_layout.h"
#include "resources/promotion_picture.h"
#include "state/hotkey_dispatcher.h"
#include "toolkit/keys.h"

namespace qirvo {

App::App(Platform& platform, std::filesystem::path runDirectory)
    : platform_(platform), hotkeys_(platform) {
  state_.runDirectory = std::move(runDirectory);
  state_.promotionUrl = promotionUrlFromEnvironment();
}

App::~App() {
  stopWorker(promotionLoader_);
  stopWorker(state_.keyingThread);
  stopWorker(state_.despeckleThread);
}

void App::start() {
  state_.selection = {0, 0, 0, 0};
  state_.pointerTable = std::make_unique<PointerTable>();
  state_.pixelReader = std::make_unique<PixelReader>();
  mainWindow_ = std::make_unique<Window>(mainWindowLayout());
  capture_ = std::make_unique<CaptureController>(platform_, state_, *mainWindow_);
  magnifier_ = std::make_unique<Magnifier>(*this);
  wireMainWindow();
  openWindow(platform_, *mainWindow_);
}

void App::wireMainWindow() {
  Window& w = *mainWindow_;
  w.onCreated = [this] { onMainWindowCreated(); };
  w.onDestroyed = [this] { onMainWindowDestroyed(); };
  w.control("按钮1").on.clicked = [this] { onCaptureButton(); };
  w.control("按钮_放大镜").on.clicked = [this] { magnifier_->onButton(); };
  w.control("标签3").on.notified = [this](int id, int) { dispatchHotkey(*this, id); };

  // Keying, speckle removal, the processing area and saving.
  w.control("画板2").on.leftPress = [this](int, int) { startColourKeyPass(*this); };
  w.control("组合框_去杂色").on.itemChosen = [this](int) { startSpeckleRemoval(*this); };
  w.control("按钮_转到处理区").on.clicked = [this] { goToProcessingArea(*this); };
  w.control("画板3").on.leftPress = [this](int x, int y) { touchUpPixel(*this, x, y); };
  w.control("颜色选择器_背景").on.colourChosen = [this] { applyBackgroundColour(*this); };
  w.control("按钮_保存图片").on.clicked = [this] {
    savePictureFile(*this, SavedPicture::Captured);
  };
  w.control("按钮_保存图片1").on.clicked = [this] {
    savePictureFile(*this, SavedPicture::Transparent);
  };
  w.control("按钮_图片编辑").on.clicked = [this] { handOffToPaint(*this); };
}

void App::onMainWindowCreated() {
  Window& w = *mainWindow_;
  // Refused (another program holds Ctrl+1): 0, and the button alone starts captures.
  state_.captureHotkeyId = hotkeys_.registerHotkey(w.control("标签3"), kModCtrl, kKeyDigit1);
  w.control("组合框_相识度").setCurrentIndex(0);
  Control& promo = w.control("图片框_广告");
  promo.setGeometry(6, 130, 390, 95);
  promo.setPicture(builtInPromotionPicture());
  startPromotionLoader();
}

void App::startPromotionLoader() {
  startWorker([this](std::stop_token stop) { loadPromotion(*this, state_.promotionUrl, stop); },
              &promotionLoader_);
}

void App::onCaptureButton() {
  // The overlay would open above a waiting dialog but get none of its input, covering the
  // screen with nothing that answers. The dialog comes forward instead, to be answered first.
  if (platform_.raiseOpenDialog()) return;
  // The close takes effect after this handler, so the magnifier may show for a moment
  // over the capture window; its own next tick sees the request too.
  if (magnifier_->isOpen()) {
    state_.magnifierCloseRequested = true;
    mainWindow_->control("按钮_放大镜").setText("打开放大镜");
    magnifier_->requestClose();
  }
  capture_->beginCapture();
}

void App::onMainWindowDestroyed() {
  // Also for id 0: the registration was counted, so its unregistration must be too.
  hotkeys_.unregisterHotkey(state_.captureHotkeyId);
  stopWorker(state_.keyingThread);
  if (magnifier_->isOpen()) magnifier_->requestClose();
  endProgram(0);
}

void App::exitCleanup() {
  if (cleanedUp_) return;
  cleanedUp_ = true;
  state_.capturedPicture.clear();
  state_.dragMode = DragMode::New;
  state_.hitRegion = HitRegion::None;
  state_.selection = {};
  if (state_.pointerTable) {
    for (auto& slot : *state_.pointerTable) slot = {};
    state_.pointerTable.reset();
  }
  // A worker that still runs holds on to the reader; it is released with the process.
  if (state_.pixelReader) state_.pixelReader->destroy();
  // The captured picture handed to the paint program would otherwise stay on disk for good.
  removePaintTempFiles();
}

void App::endProgram(int code) {
  exitCleanup();
  platform_.exitProcess(code);
}

}  // namespace qirvo
