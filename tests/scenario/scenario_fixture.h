#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include "app/app.h"
#include "backends/sim/sim_platform.h"
#include "files/paint_hand_off.h"
#include "toolkit/input.h"

namespace qirvo {

// The whole program on the simulated backend, started as it starts for a user.
class ScenarioTest : public ::testing::Test {
 protected:
  ScenarioTest() : app(sim, ::testing::TempDir()) { app.start(); }
  // On a desktop of these monitors instead of one 1024 x 768 screen.
  explicit ScenarioTest(std::vector<Rect> monitors)
      : sim(std::move(monitors)), app(sim, ::testing::TempDir()) {
    app.start();
  }
  ~ScenarioTest() override {
    // Removals of the paint hand-off's file wait on the simulated clock: let them come due
    // and end before the platform they wait on goes.
    sim.advanceClock(24 * 3'600'000);
    sim.paintProgramsRead();
    waitForPaintRemovals(0);
    if (!ownRunDirectory_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(ownRunDirectory_, ec);
    }
  }

  Control& control(const char* name) { return app.mainWindow().control(name); }
  Canvas& canvas(const char* name) { return app.mainWindow().canvas(name); }

  // Captures `region` as a user does: 截图(Ctrl+1), a drag from its top-left corner to its
  // bottom-right one, then a click and a double-click on that top-left corner.
  void captureRegion(Rect region) {
    clickButton(control("按钮1"));
    Control& overlay = app.capture().captureWindow().control("画板1");
    pressLeft(overlay, {region.left, region.top});
    movePointer(overlay, {region.right, region.bottom});
    releaseLeft(overlay, {region.right, region.bottom});
    pressLeft(overlay, {region.left, region.top});
    releaseLeft(overlay, {region.left, region.top});
    doubleClickLeft(overlay, {region.left, region.top});
    sim.processPendingEvents();
  }

  // A left press on a canvas of MainWindow at `at`, with the pointer there as the user's.
  void press(const char* canvasName, Point at) {
    Control& c = control(canvasName);
    sim.pointer().moveTo(sim.toScreen(app.mainWindow(), c, at));
    pressLeft(c, {at.x, at.y});
  }

  // Chooses an item of a drop-down list as the user does.
  void choose(const char* listName, int index) { chooseItem(control(listName), index); }

  // Chooses a colour in 颜色选择器_背景.
  void chooseBackground(ColourValue colour) { chooseColour(control("颜色选择器_背景"), colour); }

  // Waits until the passes started so far have ended by themselves.
  void finishPasses() {
    waitWorker(app.state().keyingThread);
    waitWorker(app.state().despeckleThread);
  }

  // Waits until just `left` removals of the paint hand-off's file are still waiting.
  static void waitForPaintRemovals(int left) {
    for (int i = 0; i < 5000 && pendingPaintRemovals() != left; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(pendingPaintRemovals(), left);
  }

  // A directory of this test's own as runDirectory, removed at the end of the test.
  std::filesystem::path ownRunDirectory() {
    if (ownRunDirectory_.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::random_device random;
      ownRunDirectory_ = std::filesystem::path(::testing::TempDir()) /
                         (std::string("qirvo-") + info->test_suite_name() + "-" + info->name() +
                          "-" + std::to_string(random()));
      std::filesystem::create_directories(ownRunDirectory_);
      app.state().runDirectory = ownRunDirectory_;
    }
    return ownRunDirectory_;
  }

  SimPlatform sim{1024, 768};
  App app;

 private:
  std::filesystem::path ownRunDirectory_;
};

}  // namespace qirvo
