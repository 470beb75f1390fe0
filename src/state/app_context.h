#pragma once
#include "state/app_state.h"
#include "toolkit/platform.h"
#include "toolkit/window.h"

namespace qirvo {

// What a feature's handlers work on: the program-wide record, the platform services and
// MainWindow's controls. The program implements it; features see only this, so they never
// reach up into the start-up code or across into one another.
class AppContext {
 public:
  virtual AppState& state() = 0;
  virtual Platform& platform() = 0;
  virtual Window& mainWindow() = 0;

 protected:
  AppContext() = default;
  AppContext(const AppContext&) = default;
  AppContext& operator=(const AppContext&) = default;
  ~AppContext() = default;
};

}  // namespace qirvo
