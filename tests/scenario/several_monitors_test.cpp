// The whole program on a desktop of two monitors: the primary at (0, 0) and one left of and
// above it, so the desktop starts at (-1280, -200) and has places that no monitor shows.
#include <optional>

#include "../rect_printer.h"
#include "capture/dim_picture.h"
#include "magnifier/magnifier_rules.h"
#include "scenario_fixture.h"
#include "toolkit/keys.h"

namespace qirvo {
namespace {

constexpr Rect kLeft{-1280, -200, 0, 824};
constexpr Rect kPrimary{0, 0, 1920, 1080};
constexpr Rect kDesktop{-1280, -200, 1920, 1080};
constexpr ColourValue kSelectionColour = 16631904;

// Every pixel different from its neighbours, by its place on the desktop.
ColourValue pattern(Point p) {
  return makeColour((p.x + 2000) % 251, (p.y + 2000) % 241, ((p.x + p.y + 4000) / 7) % 256);
}

bool shownByAMonitor(Point p) {
  for (const Rect m : {kLeft, kPrimary})
    if (p.x >= m.left && p.x < m.right && p.y >= m.top && p.y < m.bottom) return true;
  return false;
}

class SeveralMonitors : public ScenarioTest {
 protected:
  SeveralMonitors() : ScenarioTest({kLeft, kPrimary}) {
    // The pattern reaches the places no monitor shows, as stale memory of a display server.
    Raster& d = sim.desktop();
    for (int y = 0; y < d.height(); ++y)
      for (int x = 0; x < d.width(); ++x) d.set(x, y, pattern(onDesktop({x, y})));
  }

  static Point onDesktop(Point canvas) {
    return {canvas.x + kDesktop.left, canvas.y + kDesktop.top};
  }
  static Point onCanvas(Point desktop) {
    return {desktop.x - kDesktop.left, desktop.y - kDesktop.top};
  }
  // What a user sees at p before the capture: the pattern where a monitor shows it.
  static ColourValue seen(Point p) { return shownByAMonitor(p) ? pattern(p) : kBlack; }

  Window& captureWindow() { return app.capture().captureWindow(); }
  Control& overlayControl() { return captureWindow().control("画板1"); }
  // Input on the overlay at a desktop point, as the backend hands it over: in the
  // coordinates of the canvas, which starts at the desktop's top-left corner.
  void press(Point p) { pressLeft(overlayControl(), onCanvas(p)); }
  void move(Point p) { movePointer(overlayControl(), onCanvas(p)); }
  void release(Point p) { releaseLeft(overlayControl(), onCanvas(p)); }
  void doubleClick(Point p) {
    press(p);
    release(p);
    doubleClickLeft(overlayControl(), onCanvas(p));
  }
  // The bottom-right corner (exclusive) of the selection the overlay shows, in desktop
  // coordinates: the last pixels in the selection colour are its handle's, which reaches
  // two pixels beyond it (at the top-left the canvas's edge may cut the handle).
  std::optional<Point> outlineEnd() {
    std::optional<Point> end;
    captureWindow().canvas("画板1").withShown([&](const Raster& image) {
      for (int y = image.height() - 1; y >= 0 && !end; --y)
        for (int x = image.width() - 1; x >= 0 && !end; --x)
          if (image.at(x, y) == kSelectionColour) end = onDesktop({x - 1, y - 1});
    });
    return end;
  }
};

TEST_F(SeveralMonitors, TheOverlayCoversEveryMonitorAndACaptureAcrossTheBorderIsExact) {
  clickButton(control("按钮1"));
  Window& w = captureWindow();
  ASSERT_TRUE(w.isOpen());
  EXPECT_EQ(w.clientRect(), kDesktop);
  // The frozen copy, dimmed, of every monitor; black where none shows.
  Raster overlay;
  w.canvas("画板1").withShown([&](const Raster& image) { overlay = image; });
  ASSERT_EQ(overlay.bounds(), (Rect{0, 0, 3200, 1280}));
  for (Point p : {Point{-1280, -200}, Point{-1, 823}, Point{0, 0}, Point{1919, 1079},
                  Point{-1, 824}, Point{0, -1}, Point{-640, 1000}})
    EXPECT_EQ(overlay.at(onCanvas(p).x, onCanvas(p).y), dimRaster(Raster(1, 1, seen(p))).at(0, 0))
        << p.x << "," << p.y;

  // From the left monitor across the border onto the primary, reaching below the left
  // monitor's bottom edge.
  press({-60, 780});
  move({40, 840});
  release({40, 840});
  EXPECT_EQ(outlineEnd(), (Point{40, 840}));
  sim.desktop().fill(kWhite);  // the live screen changes: the capture keeps the frozen one
  doubleClick({0, 800});
  ASSERT_FALSE(w.isOpen() && w.state() == WindowState::Open);
  EXPECT_EQ(app.state().capturedWidth, 100);
  EXPECT_EQ(app.state().capturedHeight, 60);
  const auto picture = decodePicture(app.state().capturedPicture);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width(), 200);
  ASSERT_EQ(picture->height(), 160);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_EQ(picture->at(x, y), seen({-60 + x, 780 + y})) << x << "," << y;
}

TEST_F(SeveralMonitors, KeysTheWheelAndAMoveStopOnlyAtTheDesktopsEdges) {
  clickButton(control("按钮1"));
  // A selection at the primary's top-left corner, moved left across the border by a key.
  press({0, 0});
  move({50, 40});
  release({50, 40});
  pressKey(overlayControl(), kKeyLeft, kModNone);
  EXPECT_EQ(outlineEnd(), (Point{49, 40}));
  pressKey(overlayControl(), kKeyUp, kModNone);
  EXPECT_EQ(outlineEnd(), (Point{49, 39}));
  // Dragged by its inside far beyond the top-left corner: it stops at the desktop's.
  move({20, 20});
  press({20, 20});
  move({-3000, -3000});
  release({-3000, -3000});
  EXPECT_EQ(outlineEnd(), (Point{-1230, -160}));
  pressKey(overlayControl(), kKeyLeft, kModNone);
  pressKey(overlayControl(), kKeyUp, kModNone);
  EXPECT_EQ(outlineEnd(), (Point{-1230, -160}));
  turnWheel(overlayControl(), 1);  // grows only right and down at the corner
  doubleClick({-1260, -180});
  EXPECT_EQ(app.state().capturedWidth, 51);
  EXPECT_EQ(app.state().capturedHeight, 41);
  const auto picture = decodePicture(app.state().capturedPicture);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->at(0, 0), pattern({-1280, -200}));

  // A fresh window, a click without movement and a double-click at the primary's (0, 0):
  // 100 x 100 pixels from there, as on one screen.
  sim.processPendingEvents();
  sim.desktop().fill(kWhite);
  clickButton(control("按钮1"));
  press({0, 0});
  release({0, 0});
  doubleClickLeft(overlayControl(), onCanvas({0, 0}));
  EXPECT_EQ(app.state().capturedWidth, 0);
  const auto corner = decodePicture(app.state().capturedPicture);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->width(), 100);
  EXPECT_EQ(corner->at(99, 99), kWhite);
}

TEST_F(SeveralMonitors, TheMagnifierZoomsPlacesAndNudgesOnEveryMonitor) {
  clickButton(control("按钮_放大镜"));
  sim.processPendingEvents();
  Window& magnifier = app.magnifier().window();
  EXPECT_EQ((Point{magnifier.clientRect().left, magnifier.clientRect().top}), (Point{0, 0}));
  const auto zoomAt = [&](int x, int y) {
    ColourValue c = kBlack;
    magnifier.canvas("画板_放大").withShown([&](const Raster& img) { c = img.at(x, y); });
    return c;
  };

  // On the left monitor, by its bottom edge: the zoom shows its pixels, and black below it.
  sim.pointer().moveTo({-700, 820});
  sim.fireTimers();
  EXPECT_EQ(zoomAt(100, 100), pattern({-700, 820}));
  EXPECT_EQ(zoomAt(0, 0), pattern({-710, 810}));
  EXPECT_EQ(zoomAt(0, 199), kBlack);  // (-710, 829): no monitor shows it
  EXPECT_EQ(magnifier.control("透明标签_当前颜色").text(), colourReadout(pattern({-700, 820})));

  // Near the left monitor's top-left corner: to its top-right corner; near that: back to
  // its top-left.
  sim.pointer().moveTo({-1200, -150});
  sim.fireTimers();
  EXPECT_EQ((Point{magnifier.clientRect().left, magnifier.clientRect().top}), (Point{-320, -200}));
  sim.pointer().moveTo({-50, -150});
  sim.fireTimers();
  EXPECT_EQ((Point{magnifier.clientRect().left, magnifier.clientRect().top}), (Point{-1280, -200}));

  // The arrows cross the border one pixel at a time and stop only at the outer edges.
  sim.pointer().moveTo({0, 500});
  EXPECT_TRUE(sim.pressKey(kKeyLeft));
  EXPECT_EQ(sim.pointer().position(), (Point{-1, 500}));
  EXPECT_TRUE(sim.pressKey(kKeyRight));
  EXPECT_EQ(sim.pointer().position(), (Point{0, 500}));
  sim.pointer().moveTo({-1280, -200});
  EXPECT_TRUE(sim.pressKey(kKeyLeft));
  EXPECT_TRUE(sim.pressKey(kKeyUp));
  EXPECT_EQ(sim.pointer().position(), (Point{-1280, -200}));
  // At the left monitor's bottom edge, above a place no monitor shows, Down goes nowhere:
  // never onto the other monitor.
  sim.pointer().moveTo({-500, 823});
  EXPECT_TRUE(sim.pressKey(kKeyDown));
  EXPECT_EQ(sim.pointer().position(), (Point{-500, 823}));
}

}  // namespace
}  // namespace qirvo
