#include "state/hotkey_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/sim_platform.h"
#include "toolkit/keys.h"

namespace qirvo {
namespace {

struct HotkeyServiceTest : ::testing::Test {
  // Binds the four arrows; each press notes its arrow's name.
  std::vector<HotkeyBinding> bindArrows() {
    std::vector<HotkeyBinding> out;
    for (auto [key, name] : {std::pair{kKeyLeft, "left"}, std::pair{kKeyRight, "right"},
                             std::pair{kKeyUp, "up"}, std::pair{kKeyDown, "down"}})
      out.push_back(service.bind({0, key}, [this, name] { pressed.push_back(name); }));
    return out;
  }
  static std::vector<int> idsOf(const std::vector<HotkeyBinding>& bindings) {
    std::vector<int> ids;
    for (const HotkeyBinding& b : bindings) ids.push_back(b.id());
    return ids;
  }

  SimPlatform sim;
  HotkeyService service{sim.hotkeys()};
  std::vector<std::string> pressed;
};

TEST_F(HotkeyServiceTest, IdsCountEveryAttemptAndAreNeverReused) {
  HotkeyBinding capture = service.bind({1, kKeyDigit1}, [this] { pressed.push_back("capture"); });
  EXPECT_EQ(capture.id(), 33001);
  std::vector<HotkeyBinding> first = bindArrows();
  EXPECT_EQ(idsOf(first), (std::vector<int>{33002, 33003, 33004, 33005}));
  for (HotkeyBinding& b : first) b.release();
  std::vector<HotkeyBinding> second = bindArrows();
  EXPECT_EQ(idsOf(second), (std::vector<int>{33006, 33007, 33008, 33009}));
  EXPECT_EQ(service.idCounter(), 9);
  EXPECT_EQ(service.lastId(), 33009);
  EXPECT_EQ(service.registeredCount(), 5);
  // Each press runs its own binding's action.
  for (int key : {kKeyDown, kKeyLeft}) EXPECT_TRUE(sim.pressKey(key));
  EXPECT_TRUE(sim.pressKey(kKeyDigit1, kModCtrl));
  EXPECT_EQ(pressed, (std::vector<std::string>{"down", "left", "capture"}));
}

TEST_F(HotkeyServiceTest, RefusedBindingStillCountsAndItsReleaseLowersTheCount) {
  sim.holdElsewhere(kModCtrl, kKeyDigit1);
  HotkeyBinding capture = service.bind({1, kKeyDigit1}, [] {});
  EXPECT_EQ(capture.id(), 0);
  EXPECT_EQ(service.idCounter(), 1);
  EXPECT_EQ(service.registeredCount(), 1);
  EXPECT_TRUE(service.listenerInstalled());
  // The next binding gets the next id: the refused one used up 33001.
  HotkeyBinding left = service.bind({0, kKeyLeft}, [] {});
  EXPECT_EQ(left.id(), 33002);
  left.release();
  left.release();  // a second release gives back nothing more
  EXPECT_EQ(service.registeredCount(), 1);
  EXPECT_TRUE(service.listenerInstalled());
  capture.release();  // the refused Ctrl+1, given back at shut-down
  EXPECT_EQ(service.registeredCount(), 0);
  EXPECT_FALSE(service.listenerInstalled());
  EXPECT_FALSE(sim.hotkeys().hasListener());
  EXPECT_TRUE(sim.grabs().empty());
}

TEST_F(HotkeyServiceTest, OnlyHeldBindingsActAndAHandleReleasesWhenItGoes) {
  HotkeyBinding capture = service.bind({1, kKeyDigit1}, [this] { pressed.push_back("capture"); });
  EXPECT_TRUE(sim.pressKey(kKeyDigit1, kModCtrl));
  EXPECT_FALSE(sim.pressKey(kKeyDigit1));  // without Ctrl the application gets it
  {
    std::vector<HotkeyBinding> arrows = bindArrows();
    HotkeyBinding moved = std::move(arrows[0]);  // the left arrow, handed on
    EXPECT_EQ(moved.id(), 33002);
    EXPECT_EQ(arrows[0].id(), 0);
  }
  EXPECT_EQ(service.registeredCount(), 1);
  EXPECT_FALSE(sim.pressKey(kKeyLeft));
  // Messages with ids of released bindings, or of nobody's, do nothing.
  for (int other : {33000, 33002, 33005, 33006, 1, 0}) sim.sendHotkeyMessage(other);
  EXPECT_EQ(pressed, (std::vector<std::string>{"capture"}));
  capture.release();
  EXPECT_FALSE(sim.pressKey(kKeyDigit1, kModCtrl));
  sim.sendHotkeyMessage(33001);  // no listener any more
  EXPECT_EQ(pressed.size(), 1u);
}

TEST(HotkeyModifiers, ProgramCodesAndSystemBits) {
  struct Case {
    int code;
    int modifiers;
  };
  const Case cases[] = {
      {0, kModNone},
      {1, kModCtrl},
      {2, kModShift},
      {3, kModCtrl | kModShift},
      {4, kModAlt},
      {5, kModCtrl | kModAlt},
      {6, kModShift | kModAlt},
      // Other codes are the system's own bits: Alt 1, Ctrl 2, Shift 4, Win 8.
      {7, kModAlt | kModCtrl | kModShift},
      {8, kModSuper},
      {9, kModSuper | kModAlt},
  };
  for (const Case& c : cases) EXPECT_EQ(modifiersOfCode(c.code), c.modifiers) << c.code;
}

}  // namespace
}  // namespace qirvo
