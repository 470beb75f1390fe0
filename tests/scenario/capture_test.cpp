#include <functional>
#include <optional>

#include "../rect_printer.h"
#include "capture/dim_picture.h"
#include "picture/pixel_reader.h"
#include "resources/built_in_cursor.h"
#include "scenario_fixture.h"
#include "toolkit/keys.h"

namespace qirvo {
namespace {

constexpr ColourValue kSelectionColour = 16631904;

// Every desktop pixel different from its neighbours, so an offset by one shows.
ColourValue pattern(int x, int y) {
  return makeColour(x % 256, y % 256, (x / 256) * 16 + y / 256);
}

class Capture : public ScenarioTest {
 protected:
  Capture() {
    for (int y = 0; y < sim.desktop().height(); ++y)
      for (int x = 0; x < sim.desktop().width(); ++x) sim.desktop().set(x, y, pattern(x, y));
  }

  Window& captureWindow() { return app.capture().captureWindow(); }
  Control& overlayControl() { return captureWindow().control("画板1"); }
  Canvas& overlay() { return captureWindow().canvas("画板1"); }
  AppState& st() { return app.state(); }

  void open() { clickButton(control("按钮1")); }
  void press(int x, int y) { pressLeft(overlayControl(), {x, y}); }
  void move(int x, int y) { movePointer(overlayControl(), {x, y}); }
  void release(int x, int y) { releaseLeft(overlayControl(), {x, y}); }
  void key(int k, int mods = kModNone) { pressKey(overlayControl(), k, mods); }
  void wheel(int notches) { turnWheel(overlayControl(), notches); }
  void drag(Point from, Point to) {
    press(from.x, from.y);
    move(to.x, to.y);
    release(to.x, to.y);
  }
  // Hover first, as a real pointer does, then drag.
  void hoverDrag(Point from, Point to) {
    move(from.x, from.y);
    drag(from, to);
  }
  void doubleClick(int x, int y) {
    press(x, y);
    release(x, y);
    doubleClickLeft(overlayControl(), {x, y});
    release(x, y);
  }
  // Paints the desktop over so that a read of the live screen would show.
  void repaintDesktop() { sim.desktop().fill(makeColour(1, 2, 3)); }

  // The selection the overlay shows: what its outline and handles cover, less the two
  // pixels by which the handles stand beyond the corners; nothing without an outline. Only
  // they are in the selection colour: the patterned desktop never is, dimmed or clean.
  std::optional<Rect> shownSelection() {
    std::optional<Rect> covered;
    overlay().withShown([&](const Raster& image) {
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (image.at(x, y) == kSelectionColour)
            covered = covered ? covered->united({x, y, x + 1, y + 1}) : Rect{x, y, x + 1, y + 1};
    });
    if (!covered) return std::nullopt;
    return Rect{covered->left + 2, covered->top + 2, covered->right - 2, covered->bottom - 2};
  }
};

TEST_F(Capture, OpeningFreezesTheScreenUnderADimmedCopy) {
  const Raster before = sim.composeScreen();
  open();
  Window& w = captureWindow();
  ASSERT_TRUE(w.isOpen());
  EXPECT_EQ(w.style(), WindowStyle::BorderlessTopmost);
  EXPECT_EQ(sim.shownWindows().back(), &w);
  EXPECT_EQ(w.clientRect(), (Rect{0, 0, 1024, 768}));
  ASSERT_EQ(w.controls().size(), 2u);
  EXPECT_EQ(w.controls()[0]->name(), "画板2");  // below
  EXPECT_EQ(w.controls()[1]->name(), "画板1");  // above
  for (const char* name : {"画板1", "画板2"}) {
    EXPECT_EQ(w.control(name).geometry(), (Rect{0, 0, 1024, 768})) << name;
    EXPECT_EQ(w.canvas(name).backgroundColour(), kWhite) << name;
  }

  EXPECT_EQ(app.capture().screenSnapshot().size(), 54u + 3072u * 768u);
  EXPECT_EQ(decodePicture(app.capture().screenSnapshot()), before);
  const auto dimmed = decodePicture(dimPicture(app.capture().screenSnapshot()));
  EXPECT_EQ(sim.composeScreen(), *dimmed);
  EXPECT_EQ(app.capture().screenSnapshot(), encodePicture(before));

  // The first opening of a run finds the table empty for 画板2; 画板1 has the own arrow.
  EXPECT_EQ(w.control("画板2").pointer(), PointerShape{});
  EXPECT_EQ(overlayControl().pointer(), PointerShape::fromCursorFile(builtInCursorFile()));
  EXPECT_EQ(shownSelection(), std::nullopt);  // no selection yet
}

TEST_F(Capture, DragMoveResizeKeysWheelAndDoubleClickMakeTheCapture) {
  const Raster before = sim.composeScreen();
  open();
  repaintDesktop();
  const Raster dimmed = *decodePicture(dimPicture(app.capture().screenSnapshot()));
  (void)overlay().takeDirty();

  // A new selection, drawn from the bottom-right to the top-left.
  press(300, 200);
  move(200, 120);
  EXPECT_EQ(shownSelection(), (Rect{200, 120, 300, 200}));
  EXPECT_EQ(overlay().takeDirty(), (Rect{198, 118, 302, 202}));  // the handles reach 2 beyond
  EXPECT_EQ(overlay().pixel(301, 159), kSelectionColour);
  move(100, 50);
  // Only the old and the new selection were repainted, not the screen.
  EXPECT_EQ(overlay().takeDirty(), (Rect{98, 48, 302, 202}));
  EXPECT_EQ(overlay().pixel(150, 120), before.at(150, 120));  // inside: clean
  EXPECT_EQ(overlay().pixel(301, 159), dimmed.at(301, 159));  // a handle of the first frame
  EXPECT_EQ(overlay().pixel(150, 50), kSelectionColour);      // outline
  EXPECT_EQ(overlay().pixel(50, 50), dimmed.at(50, 50));
  release(100, 50);
  EXPECT_EQ(shownSelection(), (Rect{100, 50, 300, 200}));

  // Move it by its inside.
  move(150, 100);
  EXPECT_EQ(overlayControl().pointer(), PointerShape::fromStandard(StandardPointer::SizeAll));
  drag({150, 100}, {170, 110});
  EXPECT_EQ(shownSelection(), (Rect{120, 60, 320, 210}));
  EXPECT_EQ(overlayControl().pointer(), PointerShape::fromStandard(StandardPointer::SizeAll));

  // Drag the left edge past the right one: the selection turns over.
  move(121, 130);
  EXPECT_EQ(overlayControl().pointer(), PointerShape::fromStandard(StandardPointer::SizeWE));
  drag({121, 130}, {401, 130});
  EXPECT_EQ(shownSelection(), (Rect{320, 60, 400, 210}));

  key(kKeyRight);
  EXPECT_EQ(shownSelection(), (Rect{321, 60, 401, 210}));
  key(kKeyLeft, kModShift);
  key(kKeyDown);
  key(kKeyUp, kModShift);
  EXPECT_EQ(shownSelection(), (Rect{321, 61, 400, 210}));
  wheel(1);
  EXPECT_EQ(shownSelection(), (Rect{320, 60, 401, 211}));
  wheel(-1);
  wheel(2);
  EXPECT_EQ(shownSelection(), (Rect{321, 61, 400, 210}));
  EXPECT_EQ(overlay().pixel(330, 70), before.at(330, 70));

  doubleClick(350, 100);
  EXPECT_EQ(shownSelection(), (Rect{321, 61, 400, 210}));  // the first click moved nothing
  EXPECT_EQ(st().capturedWidth, 79);
  EXPECT_EQ(st().capturedHeight, 149);
  const auto picture = decodePicture(st().capturedPicture);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width(), 179);  // 100 more to the right and below
  ASSERT_EQ(picture->height(), 249);
  Raster expected(179, 249);
  expected.blit(before, 321, 61, 179, 249, 0, 0);
  EXPECT_EQ(*picture, expected);  // the frozen screen, not the repainted desktop

  Control& source = control("画板2");
  EXPECT_EQ(source.geometry(), (Rect{0, 0, 79, 149}));
  EXPECT_EQ(source.canvas()->pixel(0, 0), before.at(321, 61));
  EXPECT_EQ(source.canvas()->pixel(78, 148), before.at(399, 209));

  // The overlay hid before the grab, so the clean snapshot showed; the close is queued.
  EXPECT_FALSE(overlayControl().visible());
  EXPECT_EQ(captureWindow().state(), WindowState::Closing);
  sim.processPendingEvents();
  EXPECT_EQ(captureWindow().state(), WindowState::Closed);
  const auto shown = sim.shownWindows();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), &captureWindow()), 0);
}

TEST_F(Capture, RightPressClosesAndKeepsThePreviousCapture) {
  open();
  drag({10, 10}, {60, 40});
  doubleClick(20, 20);
  sim.processPendingEvents();
  const PictureBytes captured = st().capturedPicture;
  const PictureBytes shown = control("画板2").canvas()->getPicture();

  open();
  drag({200, 200}, {400, 300});
  move(250, 250);
  pressRight(overlayControl(), {250, 250});
  sim.processPendingEvents();
  EXPECT_EQ(captureWindow().state(), WindowState::Closed);
  EXPECT_EQ(st().capturedPicture, captured);
  EXPECT_EQ(st().capturedWidth, 50);
  EXPECT_EQ(st().capturedHeight, 30);
  EXPECT_EQ(control("画板2").geometry(), (Rect{0, 0, 50, 30}));
  EXPECT_EQ(control("画板2").canvas()->getPicture(), shown);
}

TEST_F(Capture, OpeningAgainWhileOpenOnlyBringsItToTheFront) {
  open();
  drag({10, 10}, {60, 40});
  const PictureBytes snapshot = app.capture().screenSnapshot();
  repaintDesktop();
  open();
  EXPECT_EQ(sim.frontRaises(), 1);
  EXPECT_EQ(app.capture().screenSnapshot(), snapshot);
  EXPECT_EQ(shownSelection(), (Rect{10, 10, 60, 40}));
}

TEST_F(Capture, EveryOpeningStartsFreshAndAPendingCloseCompletesFirst) {
  open();
  drag({10, 10}, {60, 40});
  doubleClick(20, 20);
  sim.processPendingEvents();
  // Closed, the window holds no picture of the screen any more.
  for (const char* name : {"画板1", "画板2"})
    EXPECT_EQ(captureWindow().canvas(name).width(), 0) << name;
  EXPECT_TRUE(app.capture().screenSnapshot().empty());

  repaintDesktop();
  open();
  EXPECT_TRUE(overlayControl().visible());
  EXPECT_EQ(captureWindow().canvas("画板2").pixel(500, 5), makeColour(1, 2, 3));
  EXPECT_EQ(shownSelection(), std::nullopt);
  EXPECT_EQ(captureWindow().control("画板2").pointer(),
            PointerShape::fromCursorFile(builtInCursorFile()));
  EXPECT_EQ(overlay().pixel(500, 5), makeColour(0, 1, 2));  // the new desktop, dimmed

  // Right press, then the button before the close was carried out.
  drag({100, 100}, {200, 200});
  pressRight(overlayControl(), {0, 0});
  sim.desktop().fill(makeColour(30, 60, 90));
  open();
  EXPECT_TRUE(captureWindow().isOpen());
  EXPECT_EQ(sim.frontRaises(), 0);
  EXPECT_EQ(shownSelection(), std::nullopt);
  EXPECT_EQ(overlay().pixel(500, 5), makeColour(20, 40, 60));
  sim.processPendingEvents();  // the stale close request must not close the new window
  EXPECT_TRUE(captureWindow().isOpen());
}

// The overlay above a waiting message box would take no input and cover the screen for
// good: while the box waits, Ctrl+1 (and the button, were it reachable) brings the box
// forward instead; once it is answered, Ctrl+1 captures again.
TEST_F(Capture, WhileAMessageBoxWaitsTheOverlayStaysClosedAndTheBoxComesForward) {
  bool openedDuringBox = true;
  sim.whileNextMessageOpen([&] {
    EXPECT_TRUE(sim.pressKey(kKeyDigit1, kModCtrl));
    open();
    openedDuringBox = captureWindow().isOpen();
  });
  clickButton(control("按钮_保存图片"));  // no capture yet: a message
  ASSERT_EQ(sim.messages().size(), 1u);
  EXPECT_FALSE(openedDuringBox);
  EXPECT_EQ(sim.dialogRaises(), 2);
  EXPECT_TRUE(sim.pressKey(kKeyDigit1, kModCtrl));
  EXPECT_TRUE(captureWindow().isOpen());
}

// A desktop that asks the user first (a Wayland portal) answers later, or not at all: the
// overlay opens on the answer's pixels; presses meanwhile start no second request; a
// refusal or a silence opens nothing, says why, and leaves the previous capture as it was.
TEST_F(Capture, ASnapshotThatComesLaterOrIsRefused) {
  sim.holdSnapshots(true);
  open();
  EXPECT_FALSE(captureWindow().isOpen());
  open();
  EXPECT_TRUE(sim.pressKey(kKeyDigit1, kModCtrl));
  EXPECT_EQ(sim.snapshotRequests(), 1);
  repaintDesktop();  // what the desktop shows when it answers is what the overlay shows
  sim.answerSnapshot();
  ASSERT_TRUE(captureWindow().isOpen());
  EXPECT_EQ(overlay().pixel(500, 5), makeColour(0, 1, 2));
  drag({10, 10}, {60, 40});
  doubleClick(20, 20);
  sim.processPendingEvents();
  const PictureBytes captured = st().capturedPicture;
  ASSERT_FALSE(captured.empty());

  struct Case {
    SnapshotRefused refusal;
    const char* says;
  };
  const Case cases[] = {
      {{SnapshotRefusal::Denied, "设置 → 隐私 → 截图"}, "“设置 → 隐私 → 截图”"},
      {{SnapshotRefusal::Denied, ""}, "桌面的设置"},
      {{SnapshotRefusal::NoAnswer, ""}, "没有交出屏幕画面"},
      {{SnapshotRefusal::NoSource, ""}, "无法截图"},
  };
  for (const Case& c : cases) {
    const std::size_t shownBefore = sim.messages().size();
    open();
    sim.answerSnapshot(c.refusal);
    ASSERT_EQ(sim.messages().size(), shownBefore + 1) << c.says;
    EXPECT_NE(sim.messages().back().text.find(c.says), std::string::npos)
        << sim.messages().back().text;
    EXPECT_FALSE(captureWindow().isOpen());
    EXPECT_EQ(st().capturedPicture, captured);
    EXPECT_EQ(st().capturedWidth, 50);
  }
  // After a refusal the next press asks again.
  open();
  EXPECT_EQ(sim.pendingSnapshots(), 1);
  sim.answerSnapshot();
  EXPECT_TRUE(captureWindow().isOpen());
}

// A message box that opened while the desktop was still answering keeps the input: the
// answer opens no overlay above it, and the box comes forward.
TEST_F(Capture, ASnapshotArrivingWhileAMessageBoxWaitsOpensNothing) {
  sim.holdSnapshots(true);
  open();
  sim.whileNextMessageOpen([&] { sim.answerSnapshot(); });
  clickButton(control("按钮_保存图片"));  // no capture yet: a message
  EXPECT_FALSE(captureWindow().isOpen());
  EXPECT_EQ(sim.dialogRaises(), 1);
  open();  // and the next press asks anew
  EXPECT_EQ(sim.snapshotRequests(), 2);
}

// A press that follows a release without any movement finds no hit region; it is judged
// by what lies under the pointer, never by the rectangle of an earlier drag.
TEST_F(Capture, APressWithoutMovementActsOnWhatIsUnderThePointer) {
  open();
  drag({100, 100}, {200, 150});
  // Still at the bottom-right corner where the button came up: this press resizes.
  drag({200, 150}, {220, 170});
  EXPECT_EQ(shownSelection(), (Rect{100, 100, 220, 170}));
  // Again without moving, now inside: a move, not a replay of the last rectangle.
  press(150, 130);
  move(160, 140);
  EXPECT_EQ(shownSelection(), (Rect{110, 110, 230, 180}));
  release(160, 140);
  // Outside: a new selection from the press point.
  drag({500, 500}, {520, 530});
  EXPECT_EQ(shownSelection(), (Rect{500, 500, 520, 530}));

  // Arrow keys move the selection away from a still pointer that was inside it.
  move(510, 510);
  EXPECT_EQ(overlayControl().pointer(), PointerShape::fromStandard(StandardPointer::SizeAll));
  for (int i = 0; i < 30; ++i) key(kKeyRight);
  drag({510, 510}, {515, 600});
  EXPECT_EQ(shownSelection(), (Rect{510, 510, 515, 600}));
}

// Corners brought onto one line make no rectangle: the selection stays as it was, and the
// overlay must go on showing it, since that is what a double-click captures.
TEST_F(Capture, AFlatRectangleNeverHidesTheSelectionThatStays) {
  const Raster before = sim.composeScreen();
  open();
  const Raster dimmed = *decodePicture(dimPicture(app.capture().screenSnapshot()));
  auto showsSelection = [&](Rect r) {
    EXPECT_EQ(overlay().pixel((r.left + r.right) / 2, r.top), kSelectionColour);
    EXPECT_EQ(overlay().pixel(r.right - 1, (r.top + r.bottom) / 2), kSelectionColour);
    EXPECT_EQ(overlay().pixel(r.left + 10, r.top + 10), before.at(r.left + 10, r.top + 10));
    EXPECT_EQ(overlay().pixel(r.right + 5, r.bottom + 5), dimmed.at(r.right + 5, r.bottom + 5));
  };

  // A new selection drawn out and brought back to its press point.
  press(300, 300);
  move(500, 500);
  move(300, 300);
  release(300, 300);
  EXPECT_EQ(shownSelection(), (Rect{300, 300, 500, 500}));
  showsSelection({300, 300, 500, 500});
  // Brought back along the press row only: the same.
  press(600, 100);
  move(700, 200);
  move(650, 100);
  showsSelection({600, 100, 700, 200});
  release(650, 100);

  // An edge dragged exactly onto the opposite one.
  move(600, 150);
  ASSERT_EQ(overlayControl().pointer(), PointerShape::fromStandard(StandardPointer::SizeWE));
  press(600, 150);
  move(650, 150);
  move(700, 150);
  EXPECT_EQ(shownSelection(), (Rect{650, 100, 700, 200}));
  showsSelection({650, 100, 700, 200});
  release(700, 150);

  doubleClick(660, 150);
  EXPECT_EQ(st().capturedWidth, 50);
  EXPECT_EQ(st().capturedHeight, 100);
}

// The shape of the pointer tells what a press will do, also after keys or the wheel moved
// the selection under a pointer that stayed where it was.
TEST_F(Capture, KeysAndTheWheelKeepThePointerShapeInStep) {
  const PointerShape arrow = PointerShape::fromCursorFile(builtInCursorFile());
  const PointerShape moveAll = PointerShape::fromStandard(StandardPointer::SizeAll);
  const PointerShape westEast = PointerShape::fromStandard(StandardPointer::SizeWE);
  open();
  drag({100, 100}, {200, 150});
  const Point still{150, 125};
  sim.pointer().moveTo(still);
  move(still.x, still.y);
  EXPECT_EQ(overlayControl().pointer(), moveAll);

  struct Step {
    const char* what;
    std::function<void()> act;
    PointerShape shape;
  };
  const Step steps[] = {
      {"right 50: the left edge under the pointer",
       [&] {
         for (int i = 0; i < 50; ++i) key(kKeyRight);
       },
       westEast},
      {"right 10 more: outside",
       [&] {
         for (int i = 0; i < 10; ++i) key(kKeyRight);
       },
       arrow},
      {"wheel up 10: the left edge again",
       [&] {
         for (int i = 0; i < 10; ++i) wheel(1);
       },
       westEast},
      {"left 20: inside",
       [&] {
         for (int i = 0; i < 20; ++i) key(kKeyLeft);
       },
       moveAll},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(overlayControl().pointer(), step.shape);
  }

  // A key while the button is held keeps the shape of the press.
  press(still.x, still.y);
  key(kKeyRight, kModShift);
  EXPECT_EQ(overlayControl().pointer(), moveAll);
  release(still.x, still.y);
}

TEST_F(Capture, ShrinkingByTheWheelTurnsOverAndBack) {
  open();
  drag({10, 10}, {12, 12});
  wheel(-1);
  EXPECT_EQ(shownSelection(), (Rect{11, 11, 11, 11}));
  wheel(-1);
  EXPECT_EQ(shownSelection(), (Rect{10, 10, 12, 12}));
  EXPECT_EQ(overlay().pixel(8, 8), kSelectionColour);  // redrawn with handles
}

TEST_F(Capture, KeysActBeforeAnySelectionTheWheelAndDoubleClickDoNot) {
  open();
  wheel(1);
  EXPECT_EQ(shownSelection(), std::nullopt);  // nothing to grow
  key(kKeyRight);  // the empty selection at (0, 0) moves to (1, 0) and shows its handles
  EXPECT_EQ(overlay().pixel(0, 0), kSelectionColour);
  EXPECT_EQ(overlay().pixel(2, 1), kSelectionColour);
  EXPECT_NE(overlay().pixel(3, 0), kSelectionColour);
  doubleClickLeft(overlayControl(), {1, 0});  // no selection yet
  EXPECT_TRUE(captureWindow().isOpen());
}

TEST_F(Capture, FinishingAtTheEdgesOfTheSelectionAndOfTheScreen) {
  const Raster before = sim.composeScreen();
  open();
  drag({900, 700}, {1000, 760});
  doubleClickLeft(overlayControl(), {1001, 760});  // one beyond: nothing
  EXPECT_TRUE(captureWindow().isOpen());
  EXPECT_TRUE(st().capturedPicture.empty());
  doubleClickLeft(overlayControl(), {1000, 760});  // the corner itself counts
  const auto picture = decodePicture(st().capturedPicture);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 124);
  EXPECT_EQ(picture->height(), 68);
  EXPECT_EQ(picture->at(123, 67), before.at(1023, 767));
  EXPECT_EQ(st().capturedWidth, 100);
  EXPECT_EQ(st().capturedHeight, 60);
  sim.processPendingEvents();

  // A click without movement on a fresh window, then a double-click at (0, 0).
  open();
  press(0, 0);
  release(0, 0);
  doubleClickLeft(overlayControl(), {0, 0});
  EXPECT_EQ(st().capturedWidth, 0);
  EXPECT_EQ(st().capturedHeight, 0);
  const auto corner = decodePicture(st().capturedPicture);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->width(), 100);
  EXPECT_EQ(corner->height(), 100);
  EXPECT_EQ(corner->at(99, 99), before.at(99, 99));
  EXPECT_EQ(control("画板2").geometry(), (Rect{0, 0, 0, 0}));
}

}  // namespace
}  // namespace qirvo
