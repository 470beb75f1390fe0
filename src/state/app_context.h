#pragma once
// state/: what the features share. AppState holds only what more than one feature reads
// (the captured picture, the workers of the passes, the run directory); AppContext gives a
// feature that record, the platform's services, MainWindow's typed controls and the hotkey
// service, whose bind hands out a releasing handle per hotkey.
#include "resources/main_window_layout.h"
#include "state/app_state.h"
#include "state/hotkey_service.h"
#include "toolkit/platform.h"
#include "toolkit/window.h"

namespace qirvo {

// What a feature's handlers work on: the program-wide record, the platform services,
// MainWindow and its controls, and the hotkey service. The program implements it; features see only
// this, so they never reach up into the start-up code or across into one another.
class AppContext {
 public:
  virtual AppState& state() = 0;
  virtual Platform& platform() = 0;
  virtual Window& mainWindow() = 0;
  // MainWindow's controls, resolved once from the layout.
  virtual const MainWindowControls& mainControls() = 0;
  virtual HotkeyService& hotkeys() = 0;
  // Runs the capture button's handler, as a click on it does; features ask for a
  // capture through this, never by reaching into the capture feature.
  virtual void pressCaptureButton() = 0;

 protected:
  AppContext() = default;
  AppContext(const AppContext&) = default;
  AppContext& operator=(const AppContext&) = default;
  ~AppContext() = default;
};

}  // namespace qirvo
