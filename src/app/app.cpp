#include "app/app.h"

#include "files/paint_hand_off.h"
#include "files/save_picture.h"
#include "keying/colour_key_pass.h"
#include "keying/processing_area.h"
#include "keying/speckle_removal.h"
#include "promo/promotion_loader.h"
#include "resources/main_window_layout.h"
#include "resources/promotion_picture.h"
#include "toolkit/keys.h"

namespace qirvo {

App::App(Platform& platform, std::filesystem::path runDirectory)
    : platform_(platform), hotkeys_(platform.hotkeys()) {
  state_.runDirectory = std::move(runDirectory);
  state_.promotionUrl = promotionUrlFromEnvironment();
}

App::~App() {
  stopWorker(promotionLoader_);
  stopWorker(state_.keyingThread);
  stopWorker(state_.despeckleThread);
}

void App::start() {
  state_.pixelReader = std::make_unique<PixelReader>();
  mainWindow_ = std::make_unique<Window>(mainWindowLayout());
  ui_.emplace(mainWindowControls(*mainWindow_));
  capture_ = std::make_unique<CaptureController>(platform_, state_, ui_->source);
  magnifier_ = std::make_unique<Magnifier>(*this);
  wireMainWindow();
  openWindow(platform_.windows(), *mainWindow_);
}

void App::wireMainWindow() {
  Window& w = *mainWindow_;
  const MainWindowControls& ui = *ui_;
  w.onCreated = [this] { onMainWindowCreated(); };
  w.onDestroyed = [this] { onMainWindowDestroyed(); };
  ui.captureButton.on.clicked = [this] { onCaptureButton(); };
  ui.magnifierButton.on.clicked = [this] { magnifier_->onButton(); };

  // Keying, speckle removal, the processing area and saving.
  ui.source.control.on.leftPress = [this](int, int) { startColourKeyPass(*this); };
  ui.speckleMode.on.itemChosen = [this](int) { startSpeckleRemoval(*this); };
  ui.toProcessingButton.on.clicked = [this] { goToProcessingArea(*this); };
  ui.output.control.on.leftPress = [this](int x, int y) { touchUpPixel(*this, x, y); };
  ui.background.on.colourChosen = [this] { applyBackgroundColour(*this); };
  ui.saveCapturedButton.on.clicked = [this] { savePictureFile(*this, SavedPicture::Captured); };
  ui.saveTransparentButton.on.clicked = [this] {
    savePictureFile(*this, SavedPicture::Transparent);
  };
  ui.paintButton.on.clicked = [this] { handOffToPaint(*this); };
}

void App::onMainWindowCreated() {
  const MainWindowControls& ui = *ui_;
  // Refused (another program holds Ctrl+1, or the session has no grabs): the button alone
  // starts captures.
  captureHotkey_ = hotkeys_.bind({kModCtrl, kKeyDigit1}, [this] { onCaptureButton(); });
  ui.threshold.setCurrentIndex(0);
  Control& promo = ui.promotionPicture;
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
  if (platform_.dialogs().raiseOpenDialog()) return;
  // The close takes effect after this handler, so the magnifier may show for a moment
  // over the capture window; its own next tick sees the request too.
  if (magnifier_->isOpen()) magnifier_->close();
  capture_->beginCapture();
}

void App::onMainWindowDestroyed() {
  // Also a refused one: the attempt was counted, so its release must be too.
  captureHotkey_.release();
  stopWorker(state_.keyingThread);
  if (magnifier_->isOpen()) magnifier_->requestClose();
  endProgram(0);
}

void App::exitCleanup() {
  if (cleanedUp_) return;
  cleanedUp_ = true;
  state_.capturedPicture.clear();
  // A worker that still runs holds on to the reader; it is released with the process.
  if (state_.pixelReader) state_.pixelReader->destroy();
  // The captured picture handed to the paint program would otherwise stay on disk for good.
  removePaintTempFiles();
}

void App::endProgram(int code) {
  exitCleanup();
  platform_.events().exitProcess(code);
}

}  // namespace qirvo
