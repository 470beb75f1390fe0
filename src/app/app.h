#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "capture/capture_controller.h"
#include "magnifier/magnifier.h"
#include "state/app_context.h"

namespace qirvo {

// The program: AppState, its windows and the handlers that wire them. One instance lives
// from start-up until the process ends.
class App final : public AppContext {
 public:
  App(Platform& platform, std::filesystem::path runDirectory);
  // Ends the passes that still run before the windows they paint go away.
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Start-up up to the opened MainWindow; the caller then runs the platform's loop.
  void start();

  AppState& state() override { return state_; }
  Platform& platform() override { return platform_; }
  Window& mainWindow() override { return *mainWindow_; }
  const MainWindowControls& mainControls() override { return *ui_; }
  HotkeyService& hotkeys() override { return hotkeys_; }
  void pressCaptureButton() override { onCaptureButton(); }
  CaptureController& capture() { return *capture_; }
  Magnifier& magnifier() { return *magnifier_; }

  // Handlers of MainWindow.
  void onMainWindowCreated();
  void onMainWindowDestroyed();
  void onCaptureButton();

  // Runs exitCleanup once, then ends the process with the code.
  void endProgram(int code);
  void exitCleanup();
  bool cleanedUp() const { return cleanedUp_; }

 private:
  void wireMainWindow();
  // Seam for a later feature: the promotion loader.
  void startPromotionLoader();

  Platform& platform_;
  AppState state_;
  HotkeyService hotkeys_;
  // Ctrl+1, held from MainWindow's creation to its end.
  HotkeyBinding captureHotkey_;
  std::unique_ptr<Window> mainWindow_;
  std::optional<MainWindowControls> ui_;
  std::unique_ptr<CaptureController> capture_;
  // The promotion loader runs detached for the whole run; the handle is used only when the
  // program's objects go away without the process ending (tests), to end it first.
  WorkerHandle promotionLoader_;
  std::unique_ptr<Magnifier> magnifier_;
  bool cleanedUp_ = false;
};

}  // namespace qirvo
