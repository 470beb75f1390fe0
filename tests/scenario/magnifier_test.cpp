#include <gtest/gtest.h>

#include "magnifier/magnifier_rules.h"
#include "scenario_fixture.h"

namespace qirvo {
namespace {

// Every desktop pixel different, so an off-by-one in the zoom shows.
void paintDesktop(SimPlatform& sim) {
  Raster& d = sim.desktop();
  for (int y = 0; y < d.height(); ++y)
    for (int x = 0; x < d.width(); ++x)
      d.set(x, y, makeColour(x & 0xFF, y & 0xFF, (x / 7 + y) & 0xFF));
}

class MagnifierScenario : public ScenarioTest {
 protected:
  MagnifierScenario() { paintDesktop(sim); }

  Window& magnifier() { return app.magnifier().window(); }
  Point magnifierCorner() {
    const Rect r = magnifier().clientRect();
    return {r.left, r.top};
  }
  void clickMagnifierButton() {
    clickButton(control("按钮_放大镜"));
    sim.processPendingEvents();
  }
  void tickAt(Point pointer) {
    sim.pointer().moveTo(pointer);
    sim.fireTimers();
  }
  // The ids of the combinations the system holds for the program, in the order taken.
  std::vector<int> grabbedIds() {
    std::vector<int> ids;
    for (const SimPlatform::Grab& g : sim.grabs()) ids.push_back(g.id);
    return ids;
  }
  Raster zoomShown() {
    Raster shown;
    magnifier().canvas("画板_放大").withShown([&](const Raster& img) { shown = img; });
    return shown;
  }
};

TEST_F(MagnifierScenario, OpenTickNudgeAndCloseWithTheButton) {
  EXPECT_EQ(control("按钮_放大镜").text(), "打开放大镜");
  clickMagnifierButton();
  ASSERT_TRUE(app.magnifier().isOpen());
  EXPECT_EQ(control("按钮_放大镜").text(), "关闭放大镜");
  EXPECT_EQ(magnifierCorner(), (Point{0, 0}));
  // Ctrl+1, then the arrows left, right, up, down.
  EXPECT_EQ(grabbedIds(), (std::vector<int>{33001, 33002, 33003, 33004, 33005}));
  EXPECT_EQ(magnifier().control("时钟1").period(), 100);

  // Away from both top corners: the window stays; the zoom shows the desktop around the
  // pointer, block by block, with the crosshair inverted over it.
  tickAt({800, 600});
  EXPECT_EQ(magnifierCorner(), (Point{0, 0}));
  const Raster zoom = zoomShown();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const ColourValue screen = sim.desktop().at(790 + x / 10, 590 + y / 10);
      const bool onH = y == 105 && x >= 95 && x < 115;
      const bool onV = x == 105 && y >= 95 && y < 115;
      ASSERT_EQ(zoom.at(x, y), (onH != onV) ? (~screen & 0xFFFFFFu) : screen) << x << "," << y;
    }
  }
  const ColourValue under = sim.desktop().at(800, 600);
  EXPECT_EQ(magnifier().control("透明标签_当前颜色").text(), colourReadout(under));
  EXPECT_EQ(magnifier().control("图片框_放大色彩").backgroundColour(), under);

  // Near the top-left on this 1024-pixel screen: to left 704; near the top-right: back.
  tickAt({100, 100});
  EXPECT_EQ(magnifierCorner(), (Point{704, 0}));
  tickAt({1000, 100});
  EXPECT_EQ(magnifierCorner(), (Point{0, 0}));
  // Over the window itself the zoom shows the window, as the screen does.
  tickAt({150, 150});
  EXPECT_EQ(magnifierCorner(), (Point{704, 0}));

  // Arrows from any application move the pointer by one pixel; with Shift they are not
  // taken.
  sim.pointer().moveTo({600, 500});
  EXPECT_TRUE(sim.pressKey(kKeyLeft));
  EXPECT_TRUE(sim.pressKey(kKeyUp));
  EXPECT_TRUE(sim.pressKey(kKeyUp));
  EXPECT_EQ(sim.pointer().position(), (Point{599, 498}));
  EXPECT_TRUE(sim.pressKey(kKeyRight));
  EXPECT_TRUE(sim.pressKey(kKeyDown));
  EXPECT_EQ(sim.pointer().position(), (Point{600, 499}));
  EXPECT_FALSE(sim.pressKey(kKeyLeft, kModShift));
  EXPECT_FALSE(sim.pressKey(kKeyLeft, kModCtrl));
  EXPECT_EQ(sim.pointer().position(), (Point{600, 499}));
  // At the left edge the left arrow leaves the pointer where it is.
  sim.pointer().moveTo({0, 300});
  EXPECT_TRUE(sim.pressKey(kKeyLeft));
  EXPECT_EQ(sim.pointer().position(), (Point{0, 300}));

  clickMagnifierButton();
  EXPECT_FALSE(app.magnifier().isOpen());
  EXPECT_EQ(control("按钮_放大镜").text(), "打开放大镜");
  EXPECT_FALSE(sim.pressKey(kKeyLeft));           // reaches the application again
  EXPECT_EQ(app.hotkeys().registeredCount(), 1);  // Ctrl+1 alone

  // The next opening: four new ids, back at the top-left corner, readout empty again.
  clickMagnifierButton();
  EXPECT_EQ(grabbedIds(), (std::vector<int>{33001, 33006, 33007, 33008, 33009}));
  EXPECT_EQ(magnifierCorner(), (Point{0, 0}));
  EXPECT_EQ(magnifier().control("透明标签_当前颜色").text(), "");
  sim.pointer().moveTo({500, 500});
  EXPECT_TRUE(sim.pressKey(kKeyRight));
  sim.sendHotkeyMessage(33002);  // the left arrow of the first opening: nothing
  EXPECT_EQ(sim.pointer().position(), (Point{501, 500}));
}

TEST_F(MagnifierScenario, CaptureButtonClosesItAndTheNextOpeningStaysOpen) {
  clickMagnifierButton();
  clickButton(control("按钮1"));
  EXPECT_TRUE(app.state().magnifierCloseRequested);
  EXPECT_EQ(control("按钮_放大镜").text(), "打开放大镜");
  EXPECT_TRUE(app.capture().captureWindow().isOpen());
  sim.processPendingEvents();
  EXPECT_FALSE(app.magnifier().isOpen());
  EXPECT_FALSE(sim.pressKey(kKeyLeft));

  clickMagnifierButton();
  EXPECT_FALSE(app.state().magnifierCloseRequested);
  tickAt({600, 500});
  sim.processPendingEvents();
  EXPECT_TRUE(app.magnifier().isOpen());
  EXPECT_EQ(magnifier().control("时钟1").period(), 100);
}

TEST_F(MagnifierScenario, TickThatFindsACloseRequestStopsTheTimerAndCloses) {
  clickMagnifierButton();
  app.state().magnifierCloseRequested = true;
  tickAt({800, 600});
  EXPECT_EQ(magnifier().control("时钟1").period(), 0);
  EXPECT_EQ(magnifier().state(), WindowState::Closing);
  tickAt({800, 600});  // a second tick before the close is carried out changes nothing
  sim.processPendingEvents();
  EXPECT_FALSE(app.magnifier().isOpen());
  EXPECT_FALSE(sim.pressKey(kKeyLeft));
  EXPECT_EQ(app.hotkeys().registeredCount(), 1);
}

TEST_F(MagnifierScenario, CtrlOneFromAnyApplicationCapturesAndClosesTheMagnifier) {
  clickMagnifierButton();
  EXPECT_TRUE(sim.pressKey(kKeyDigit1, kModCtrl));
  EXPECT_TRUE(app.capture().captureWindow().isOpen());
  sim.processPendingEvents();
  EXPECT_FALSE(app.magnifier().isOpen());
  EXPECT_FALSE(sim.pressKey(kKeyDigit1));  // without Ctrl it is not taken
}

TEST_F(MagnifierScenario, FastClicksNeverLeaveArrowsHeldOrIdsMixedUp) {
  // Open, close and open again before the queued close is carried out.
  clickButton(control("按钮_放大镜"));
  clickButton(control("按钮_放大镜"));
  clickButton(control("按钮_放大镜"));
  EXPECT_TRUE(app.magnifier().isOpen());
  EXPECT_EQ(grabbedIds(), (std::vector<int>{33001, 33006, 33007, 33008, 33009}));
  sim.processPendingEvents();
  EXPECT_TRUE(app.magnifier().isOpen());
  EXPECT_EQ(control("按钮_放大镜").text(), "关闭放大镜");
  EXPECT_EQ(sim.grabs().size(), 5u);  // Ctrl+1 and the four arrows of this opening
  EXPECT_EQ(app.hotkeys().registeredCount(), 5);
  sim.pointer().moveTo({500, 500});
  EXPECT_TRUE(sim.pressKey(kKeyDown));
  EXPECT_EQ(sim.pointer().position(), (Point{500, 501}));
  clickMagnifierButton();
  EXPECT_TRUE(sim.grabs().size() == 1u && app.hotkeys().registeredCount() == 1);
}

TEST_F(MagnifierScenario, UnreadablePixelReadsWhite) {
  clickMagnifierButton();
  sim.failPixelReads(true);
  tickAt({600, 500});
  EXPECT_EQ(magnifier().control("透明标签_当前颜色").text(), "颜色:FFFFFF");
  EXPECT_EQ(magnifier().control("图片框_放大色彩").backgroundColour(), kWhite);
}

TEST_F(MagnifierScenario, ZoomNearTheEdgeReadsBlackBeyondTheScreen) {
  clickMagnifierButton();
  tickAt({1023, 767});
  const Raster zoom = zoomShown();
  EXPECT_EQ(zoom.at(100, 100), sim.desktop().at(1023, 767));
  EXPECT_EQ(zoom.at(110, 110), kBlack);
  EXPECT_EQ(zoom.at(199, 199), kBlack);
}

TEST_F(MagnifierScenario, ArrowsTakenEverywhereLeaveTheZoomWithoutKeys) {
  clickMagnifierButton();
  EXPECT_EQ(magnifier().control("透明标签1").text(), "键盘↑↓←→ \r\n可移动鼠标");
  // The window never needs the focus, so it never asks for it by taking keys.
  EXPECT_FALSE(takesKeys(magnifier().control("画板_放大")));
}

// A desktop that takes no arrows from other applications (GNOME 43, wlroots): they move the
// pointer while the magnifier has the focus, and the hint says so.
TEST_F(MagnifierScenario, WithoutSystemWideArrowsTheyNudgeWhileTheWindowHasTheFocus) {
  for (int key : {kKeyLeft, kKeyRight, kKeyUp, kKeyDown}) sim.holdElsewhere(kModNone, key);
  clickMagnifierButton();
  EXPECT_EQ(magnifier().control("透明标签1").text(), "本窗口有焦点时\r\n↑↓←→移动鼠标");
  Control& zoom = magnifier().control("画板_放大");
  sim.pointer().moveTo({600, 500});
  EXPECT_FALSE(sim.pressKey(kKeyLeft));  // with another application in front: not taken
  EXPECT_TRUE(pressKey(zoom, kKeyLeft, kModNone));
  EXPECT_TRUE(pressKey(zoom, kKeyUp, kModNone));
  EXPECT_TRUE(pressKey(zoom, kKeyUp, kModNone));
  EXPECT_TRUE(pressKey(zoom, kKeyDown, kModNone));
  EXPECT_TRUE(pressKey(zoom, kKeyRight, kModNone));
  EXPECT_TRUE(pressKey(zoom, kKeyRight, kModNone));
  pressKey(zoom, kKeyRight, kModShift);  // with a modifier: nothing
  pressKey(zoom, 'A', kModNone);
  EXPECT_EQ(sim.pointer().position(), (Point{601, 499}));

  // Only one arrow refused is enough for the focus rule; the others still come from anywhere.
  clickMagnifierButton();
  SimPlatform other;
  other.holdElsewhere(kModNone, kKeyUp);
  App second(other, ::testing::TempDir());
  second.start();
  clickButton(second.mainWindow().control("按钮_放大镜"));
  Window& w = second.magnifier().window();
  EXPECT_EQ(w.control("透明标签1").text(), "本窗口有焦点时\r\n↑↓←→移动鼠标");
  other.pointer().moveTo({10, 10});
  EXPECT_TRUE(other.pressKey(kKeyDown));
  EXPECT_TRUE(pressKey(w.control("画板_放大"), kKeyUp, kModNone));
  EXPECT_EQ(other.pointer().position(), (Point{10, 10}));
}

// A desktop that streams the screen only once the user allowed it: the hint tells how far
// it has come, the zoom shows nothing but black until then, and the window stays put.
TEST_F(MagnifierScenario, HintSaysWhatStandsInTheWayOfTheLiveScreen) {
  struct Case {
    LiveAccess screen;
    LiveAccess mover;
    const char* hint;
  };
  const Case cases[] = {
      {LiveAccess::Asking, LiveAccess::Ready, "正在请求\r\n屏幕共享…"},
      {LiveAccess::Denied, LiveAccess::Ready, "屏幕共享\r\n未获允许"},
      {LiveAccess::NoAnswer, LiveAccess::Ready, "桌面未回应\r\n屏幕共享请求"},
      {LiveAccess::NoSource, LiveAccess::Ready, "桌面不提供\r\n屏幕共享"},
      {LiveAccess::NoPointer, LiveAccess::Ready, "桌面不告知\r\n鼠标位置"},
      {LiveAccess::Ended, LiveAccess::Ready, "屏幕共享\r\n已停止"},
      // The screen's trouble comes first.
      {LiveAccess::Denied, LiveAccess::Denied, "屏幕共享\r\n未获允许"},
      {LiveAccess::Ready, LiveAccess::Asking, "正在请求\r\n移动鼠标许可…"},
      {LiveAccess::Ready, LiveAccess::Denied, "移动鼠标\r\n未获允许"},
      {LiveAccess::Ready, LiveAccess::NoAnswer, "桌面未回应\r\n移动鼠标请求"},
      {LiveAccess::Ready, LiveAccess::NoSource, "桌面不允许\r\n程序移动鼠标"},
      {LiveAccess::Ready, LiveAccess::Ended, "移动鼠标\r\n已被停止"},
      {LiveAccess::Ready, LiveAccess::Ready, "键盘↑↓←→ \r\n可移动鼠标"},
  };
  clickMagnifierButton();
  for (const Case& c : cases) {
    sim.scriptLiveAccess(c.screen, c.mover);
    tickAt({100, 100});
    EXPECT_EQ(magnifier().control("透明标签1").text(), c.hint);
  }

  sim.scriptLiveAccess(LiveAccess::Asking, LiveAccess::Ready);
  tickAt({1000, 100});  // near the top-right, but nobody says where the pointer is
  EXPECT_EQ(magnifierCorner(), (Point{704, 0}));
  EXPECT_EQ(zoomShown().at(50, 50), kBlack);
  EXPECT_EQ(magnifier().control("透明标签_当前颜色").text(), "颜色:FFFFFF");
  // Allowed: the zoom follows the pointer from the next tick on.
  sim.scriptLiveAccess(LiveAccess::Ready, LiveAccess::Ready);
  tickAt({1000, 100});
  EXPECT_EQ(magnifierCorner(), (Point{0, 0}));
  EXPECT_EQ(zoomShown().at(100, 100), sim.desktop().at(1000, 100));

  // A pointer mover that may not move: the arrows do nothing, and nothing breaks.
  sim.scriptLiveAccess(LiveAccess::Ready, LiveAccess::Denied);
  sim.pointer().moveTo({500, 500});
  EXPECT_TRUE(sim.pressKey(kKeyLeft));
  EXPECT_EQ(sim.pointer().position(), (Point{500, 500}));
}

TEST_F(MagnifierScenario, EveryCloseStopsTheLiveScreen) {
  EXPECT_EQ(sim.liveScreensHeld(), 0);
  clickMagnifierButton();
  EXPECT_EQ(sim.liveScreensHeld(), 1);
  clickMagnifierButton();
  EXPECT_EQ(sim.liveScreensHeld(), 0);

  clickMagnifierButton();
  clickButton(control("按钮1"));  // the capture button
  sim.processPendingEvents();
  EXPECT_EQ(sim.liveScreensHeld(), 0);
  pressRight(app.capture().captureWindow().control("画板1"), {5, 5});  // leaves the capture
  sim.processPendingEvents();

  // Closed by its frame (a desktop that frames it): the button offers to open it again,
  // and does.
  clickMagnifierButton();
  EXPECT_EQ(control("按钮_放大镜").text(), "关闭放大镜");
  magnifier().markClosing();
  sim.completeClose(magnifier());
  EXPECT_EQ(sim.liveScreensHeld(), 0);
  EXPECT_EQ(control("按钮_放大镜").text(), "打开放大镜");
  EXPECT_FALSE(sim.pressKey(kKeyLeft));
  clickMagnifierButton();
  EXPECT_TRUE(app.magnifier().isOpen());
  EXPECT_EQ(control("按钮_放大镜").text(), "关闭放大镜");
  EXPECT_EQ(sim.liveScreensHeld(), 1);
}

TEST(MagnifierShutDown, RefusedCtrlOneStillComesBackToACountOfZero) {
  SimPlatform sim;
  sim.holdElsewhere(kModCtrl, kKeyDigit1);
  App app(sim, ::testing::TempDir());
  app.start();
  EXPECT_TRUE(sim.grabs().empty());  // Ctrl+1 refused
  EXPECT_FALSE(sim.pressKey(kKeyDigit1, kModCtrl));
  // The program works without it: the button still captures.
  clickButton(app.mainWindow().control("按钮1"));
  EXPECT_TRUE(app.capture().captureWindow().isOpen());
  EXPECT_TRUE(sim.messages().empty());
  EXPECT_EQ(app.hotkeys().registeredCount(), 1);
  requestClose(sim, app.mainWindow());
  sim.processPendingEvents();
  EXPECT_EQ(sim.exitCode(), 0);
  EXPECT_EQ(app.hotkeys().registeredCount(), 0);
  EXPECT_FALSE(sim.hotkeys().hasListener());
}

TEST(MagnifierShutDown, ClosingMainWindowWithTheMagnifierOpenEndsTheProgram) {
  SimPlatform sim;
  App app(sim, ::testing::TempDir());
  app.start();
  clickButton(app.mainWindow().control("按钮_放大镜"));
  requestClose(sim, app.mainWindow());
  sim.processPendingEvents();
  EXPECT_EQ(sim.exitCode(), 0);
  EXPECT_FALSE(sim.pressKey(kKeyDigit1, kModCtrl));
}

}  // namespace
}  // namespace qirvo
