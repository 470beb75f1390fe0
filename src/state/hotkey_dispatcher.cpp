/*
 * Turns a delivered hotkey id into its action, comparing it with each of the four nudge ids held
 * in the app state and then with the capture hotkey id. If two of those slots hold the same id,
 * each matching action runs, and a later nudge starts from where the earlier one left the pointer.
 */
#include "state/hotkey_dispatcher.h"

namespace qirvo {

void nudgeCursor(PointerDevice& pointer, int x, int y) {
  pointer.moveTo({x, y});
}

void dispatchHotkey(AppContext& app, int id) {
  PointerDevice& pointer = app.platform().pointer();
  const auto& nudge = app.state().nudgeHotkeyIds;
  // Each test reads the pointer afresh.
  if (id == nudge[0]) {
    const Point p = pointer.position();
    nudgeCursor(pointer, p.x - 1, p.y);
  }
  if (id == nudge[1]) {
    const Point p = pointer.position();
    nudgeCursor(pointer, p.x + 1, p.y);
  }
  if (id == nudge[2]) {
    const Point p = pointer.position();
    nudgeCursor(pointer, p.x, p.y - 1);
  }
  if (id == nudge[3]) {
    const Point p = pointer.position();
    nudgeCursor(pointer, p.x, p.y + 1);
  }
  if (id == app.state().captureHotkeyId) app.pressCaptureButton();
}

}  // namespace qirvo
