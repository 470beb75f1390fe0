/*
 * Checks that directPointerMover moves the pointer one step from wherever it is, and that the
 * simulated 640 x 480 screen keeps it on the screen. The recording platform logs where each move
 * actually left the pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/sim_platform.h"
#include "toolkit/live_screen.h"

namespace qirvo {
namespace {

// Records every pointer move in the order the nudges make them.
class RecordingPlatform : public SimPlatform {
 public:
  RecordingPlatform() : SimPlatform(640, 480) {}
  void moveTo(Point p) override {
    SimPlatform::moveTo(p);
    // Reads the position back after the move, so the log shows the clamped place rather than the
    // one asked for.
    const Point at = position();
    log.push_back("move " + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  std::vector<std::string> log;
};

TEST(DirectPointerMover, OnePixelFromWhereThePointerIsKeptOnTheScreen) {
  struct Case {
    const char* what;
    Point pointer;
    std::vector<Point> steps;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"left", {100, 50}, {{-1, 0}}, {"move 99,50"}},
      {"right", {100, 50}, {{1, 0}}, {"move 101,50"}},
      {"up", {100, 50}, {{0, -1}}, {"move 100,49"}},
      {"down", {100, 50}, {{0, 1}}, {"move 100,51"}},
      // Each step starts where the last one ended.
      {"all four, in turn",
       {10, 10},
       {{-1, 0}, {1, 0}, {0, -1}, {0, 1}},
       {"move 9,10", "move 10,10", "move 10,9", "move 10,10"}},
      {"left at the screen's edge stays", {0, 7}, {{-1, 0}}, {"move 0,7"}},
      {"down at the bottom edge stays", {3, 479}, {{0, 1}}, {"move 3,479"}},
  };
  for (const Case& c : cases) {
    RecordingPlatform platform;
    // Goes past the override, so placing the pointer at its start leaves no entry in the log.
    platform.SimPlatform::moveTo(c.pointer);
    const auto mover = directPointerMover(platform.pointer());
    for (const Point step : c.steps) mover->moveBy(step.x, step.y);
    EXPECT_EQ(platform.log, c.log) << c.what;
  }
}

}  // namespace
}  // namespace qirvo
