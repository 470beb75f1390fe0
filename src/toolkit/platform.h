#pragma once
// toolkit/: the seam between the portable core and a backend.
// - Models: windows built from layouts (window.h), their controls (control.h) and canvases
//   (canvas.h). Handlers change models; backends show them.
// - Input: every backend hands native input to the functions of input.h, which set the
//   model first and then run the core's handler; the tests drive the program through them.
// - Views: a backend keeps its native views in step through ViewSync (view_sync.h) and
//   supplies only how to make and update each kind of control.
// - System services, below: small interfaces that a backend assembles at start.
#include "toolkit/dialogs.h"
#include "toolkit/event_pump.h"
#include "toolkit/http_client.h"
#include "toolkit/live_screen.h"
#include "toolkit/pointer_device.h"
#include "toolkit/program_launcher.h"
#include "toolkit/screen_reader.h"
#include "toolkit/system_hotkeys.h"
#include "toolkit/window_system.h"

namespace qirvo {

// Which family of system the backend runs on: where files go and how paths are joined.
enum class SystemKind { Linux, Windows };

// Everything the core needs from the system, as small services that a backend assembles
// at start. Every service is always there: one the system cannot offer in full states what
// it lacks in its own Offers (screen, pointer) or available() (hotkeys), so the core never
// mistakes a forgotten part for a missing one, and degrades where a user would otherwise
// wait for something that never comes. Each backend's main header opens with a checklist of
// what it offers.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual WindowSystem& windows() = 0;
  virtual ScreenReader& screen() = 0;
  virtual PointerDevice& pointer() = 0;
  virtual SystemHotkeys& hotkeys() = 0;
  virtual Dialogs& dialogs() = 0;
  virtual EventPump& events() = 0;
  virtual ProgramLauncher& launcher() = 0;
  virtual HttpClient& http() = 0;
  virtual SystemKind systemKind() const = 0;

  // The live screen and pointer of the magnifier, and its pointer moves, each for as long
  // as it is held. Where the screen and pointer services read and move at any moment (X11,
  // Windows), these are they; a session that streams them only on request (Wayland)
  // starts that here and stops it when the object goes.
  virtual std::unique_ptr<LiveScreen> watchScreen() {
    return directLiveScreen(screen(), pointer());
  }
  virtual std::unique_ptr<PointerMover> pointerMover() { return directPointerMover(pointer()); }
};

}  // namespace qirvo
