/*
 * Tests dispatchHotkey, which compares an incoming id with the state's four nudge ids and its
 * capture id. A match moves the pointer one pixel or presses the capture button. The platform and
 * the context write into one shared log, so both the order of the steps and where the pointer
 * ended up are checked. Each case builds a new Context.
 */
#include "state/hotkey_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/sim_platform.h"
#include "resources/main_window_layout.h"

namespace qirvo {
namespace {

// Records every pointer move and capture in the order the dispatcher makes them.
class RecordingPlatform : public SimPlatform {
 public:
  RecordingPlatform() : SimPlatform(640, 480) {}
  // The logged position is read back after the base move rather than taken from p. At an edge the
  // log shows where the pointer actually stayed: Left from (0, 7) logs "move 0,7".
  void moveTo(Point p) override {
    SimPlatform::moveTo(p);
    const Point at = position();
    log.push_back("move " + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  std::vector<std::string> log;
};

class Context : public AppContext {
 public:
  AppState& state() override { return state_; }
  Platform& platform() override { return platform_; }
  Window& mainWindow() override { return window_; }
  const MainWindowControls& mainControls() override { return ui_; }
  HotkeyService& hotkeys() override { return hotkeys_; }
  // Capture goes into the same log as the moves, so its place after them is checked.
  void pressCaptureButton() override { platform_.log.push_back("capture"); }

  RecordingPlatform platform_;
  AppState state_;
  // Members are initialised in declaration order: window_ must exist before ui_ reads it, and
  // platform_ before hotkeys_ takes it.
  Window window_{mainWindowLayout()};
  MainWindowControls ui_ = mainWindowControls(window_);
  HotkeyService hotkeys_{platform_};
};

TEST(HotkeyDispatcher, TestsInTurnEachReadingThePointerAfresh) {
  struct Case {
    const char* what;
    std::array<int, 4> nudge;
    int capture;
    Point pointer;
    int id;
    std::vector<std::string> log;
  };
  // With 33001 in every slot, the steps run left, right, up, down, then capture. Each starts from
  // the pointer the last step left, so (10,10) goes to 9,10, back to 10,10, to 10,9, to 10,10, and
  // then the capture. The stale case's ids do not include 33002, so nothing is logged.
  const Case cases[] = {
      {"left", {33002, 33003, 33004, 33005}, 33001, {100, 50}, 33002, {"move 99,50"}},
      {"right", {33002, 33003, 33004, 33005}, 33001, {100, 50}, 33003, {"move 101,50"}},
      {"up", {33002, 33003, 33004, 33005}, 33001, {100, 50}, 33004, {"move 100,49"}},
      {"down", {33002, 33003, 33004, 33005}, 33001, {100, 50}, 33005, {"move 100,51"}},
      {"capture", {33002, 33003, 33004, 33005}, 33001, {100, 50}, 33001, {"capture"}},
      {"stale arrow of a closed magnifier", {33006, 33007, 33008, 33009}, 33001, {5, 5}, 33002, {}},
      // One id in every slot shows the order: each step starts where the last one ended.
      {"all five, in order",
       {33001, 33001, 33001, 33001},
       33001,
       {10, 10},
       33001,
       {"move 9,10", "move 10,10", "move 10,9", "move 10,10", "capture"}},
      {"left at the screen's edge stays",
       {33002, 33003, 33004, 33005},
       33001,
       {0, 7},
       33002,
       {"move 0,7"}},
      {"down at the bottom edge stays",
       {33002, 33003, 33004, 33005},
       33001,
       {3, 479},
       33005,
       {"move 3,479"}},
  };
  for (const Case& c : cases) {
    Context ctx;
    ctx.state_.nudgeHotkeyIds = c.nudge;
    ctx.state_.captureHotkeyId = c.capture;
    // The base moveTo is called directly so that placing the pointer for the case is not logged.
    ctx.platform_.SimPlatform::moveTo(c.pointer);
    dispatchHotkey(ctx, c.id);
    EXPECT_EQ(ctx.platform_.log, c.log) << c.what;
  }
}

}  // namespace
}  // namespace qirvo
