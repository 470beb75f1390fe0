#include "state/hotkey_service.h"

#include <gtest/gtest.h>

#include <vector>

#include "backends/sim/sim_platform.h"
#include "toolkit/keys.h"

namespace qirvo {
namespace {

struct HotkeyServiceTest : ::testing::Test {
  HotkeyServiceTest() {
    target.on.notified = [this](int id, int second) {
      notified.push_back(id);
      EXPECT_EQ(second, 0);
    };
  }
  int registerArrows(std::vector<int>& ids) {
    for (int key : {kKeyLeft, kKeyRight, kKeyUp, kKeyDown})
      ids.push_back(service.registerHotkey(target, 0, key));
    return ids.back();
  }

  SimPlatform sim;
  Control target{{.name = "标签3",
                  .kind = ControlKind::Label,
                  .left = 0,
                  .top = 0,
                  .width = 1,
                  .height = 1,
                  .text = ""}};
  HotkeyService service{sim};
  std::vector<int> notified;
};

TEST_F(HotkeyServiceTest, IdsCountEveryAttemptAndAreNeverReused) {
  EXPECT_EQ(service.registerHotkey(target, 1, kKeyDigit1), 33001);
  std::vector<int> first;
  registerArrows(first);
  EXPECT_EQ(first, (std::vector<int>{33002, 33003, 33004, 33005}));
  for (int id : first) service.unregisterHotkey(id);
  std::vector<int> second;
  registerArrows(second);
  EXPECT_EQ(second, (std::vector<int>{33006, 33007, 33008, 33009}));
  EXPECT_EQ(service.idCounter(), 9);
  EXPECT_EQ(service.lastId(), 33009);
  EXPECT_EQ(service.registeredCount(), 5);
  EXPECT_EQ(service.notificationTarget(), &target);
}

TEST_F(HotkeyServiceTest, RefusedRegistrationStillCountsAndItsUnregistrationLowersTheCount) {
  sim.holdElsewhere(kModCtrl, kKeyDigit1);
  EXPECT_EQ(service.registerHotkey(target, 1, kKeyDigit1), 0);
  EXPECT_EQ(service.idCounter(), 1);
  EXPECT_EQ(service.registeredCount(), 1);
  EXPECT_TRUE(service.listenerInstalled());
  // The next registration gets the next id: the refused one used up 33001.
  const int left = service.registerHotkey(target, 0, kKeyLeft);
  EXPECT_EQ(left, 33002);
  service.unregisterHotkey(left);
  EXPECT_TRUE(service.listenerInstalled());
  service.unregisterHotkey(0);  // the refused Ctrl+1, given back at shut-down
  EXPECT_EQ(service.registeredCount(), 0);
  EXPECT_FALSE(service.listenerInstalled());
  EXPECT_FALSE(sim.hotkeys().hasListener());
  EXPECT_TRUE(sim.grabs().empty());
}

TEST_F(HotkeyServiceTest, ListenerPassesOnlyItsOwnIdsToTheTarget) {
  const int id = service.registerHotkey(target, 1, kKeyDigit1);
  EXPECT_TRUE(sim.pressKey(kKeyDigit1, kModCtrl));
  EXPECT_FALSE(sim.pressKey(kKeyDigit1));  // without Ctrl the application gets it
  for (int other : {33000, 33002, 1, 0}) sim.sendHotkeyMessage(other);
  EXPECT_EQ(notified, (std::vector<int>{id}));
  service.unregisterHotkey(id);
  EXPECT_FALSE(sim.pressKey(kKeyDigit1, kModCtrl));
  sim.sendHotkeyMessage(id);  // no listener any more
  EXPECT_EQ(notified.size(), 1u);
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
