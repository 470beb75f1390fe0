// The capture's and the magnifier's rules on a desktop of several monitors, in the system's
// coordinates: the primary monitor at (0, 0) and another left of and above it, so that the
// desktop starts at negative coordinates, with places beside the monitors that none shows.
#include <gtest/gtest.h>

#include <functional>

#include "../rect_printer.h"
#include "capture/grab_region.h"
#include "capture/selection_edit.h"
#include "capture/selection_editor.h"
#include "magnifier/magnifier_rules.h"
#include "toolkit/desktop_layout.h"
#include "toolkit/keys.h"

namespace qirvo {
namespace {

// 1280 x 1024 left of the primary 1920 x 1080, 200 pixels higher: nothing shows below it
// (x < 0, y >= 824) nor above the primary (x >= 0, y < 0).
constexpr Rect kLeft{-1280, -200, 0, 824};
constexpr Rect kPrimary{0, 0, 1920, 1080};
constexpr Rect kDesktop{-1280, -200, 1920, 1080};
const DesktopLayout kLayout{kDesktop, {kLeft, kPrimary}};

TEST(DesktopEdits, MovesKeysAndTheWheelKeepToTheWholeDesktop) {
  using Edit = std::function<SelectionRect(SelectionRect)>;
  const auto drag = [](int dx, int dy) -> Edit {
    return [=](SelectionRect s) { return dragRect(HitRegion::Inside, s, dx, dy, {}, kDesktop); };
  };
  const auto key = [](int k, int mods = kModNone) -> Edit {
    return [=](SelectionRect s) { return arrowKeyEdit(s, k, mods, kDesktop); };
  };
  const auto wheel = [](int notches) -> Edit {
    return [=](SelectionRect s) { return wheelEdit(s, notches, kDesktop).value_or(s); };
  };
  struct Case {
    const char* what;
    SelectionRect before;
    Edit edit;
    SelectionRect after;
  };
  const Case cases[] = {
      {"a move crosses from the primary onto the left monitor",
       {-50, 100, 50, 200},
       drag(-500, 0),
       {-550, 100, -450, 200}},
      {"a move stops at the desktop's left edge, not at 0",
       {-100, 100, 100, 200},
       drag(-2000, 0),
       {-1280, 100, -1080, 200}},
      {"a move stops at the desktop's top edge, above 0",
       {-300, -100, -100, 0},
       drag(0, -500),
       {-300, -200, -100, -100}},
      {"a move stops at the right edge",
       {1800, 500, 1900, 600},
       drag(500, 0),
       {1820, 500, 1920, 600}},
      {"a move stops at the bottom edge",
       {100, 1000, 200, 1050},
       drag(0, 100),
       {100, 1030, 200, 1080}},
      {"Left at x = 0 goes on to the left monitor",
       {0, 10, 100, 110},
       key(kKeyLeft),
       {-1, 10, 99, 110}},
      {"Left at the desktop's left edge stays",
       {-1280, 10, -1180, 110},
       key(kKeyLeft),
       {-1280, 10, -1180, 110}},
      {"Up at y = 0 goes on up", {-500, 0, -400, 50}, key(kKeyUp), {-500, -1, -400, 49}},
      {"Up at the desktop's top stays",
       {-500, -200, -400, 50},
       key(kKeyUp),
       {-500, -200, -400, 50}},
      {"Right at the right edge stays",
       {1800, 10, 1920, 110},
       key(kKeyRight),
       {1800, 10, 1920, 110}},
      {"Down at the bottom edge stays",
       {10, 1000, 110, 1080},
       key(kKeyDown),
       {10, 1000, 110, 1080}},
      {"Shift+Right grows across the border",
       {-100, 10, -1, 110},
       key(kKeyRight, kModShift),
       {-100, 10, 0, 110}},
      {"Shift+Down stops at the bottom edge",
       {10, 10, 110, 1080},
       key(kKeyDown, kModShift),
       {10, 10, 110, 1080}},
      {"the wheel grows up to the desktop's edges",
       {-1280, 0, 0, 100},
       wheel(1),
       {-1280, -1, 1, 101}},
      {"the wheel leaves the whole desktop as it is", kDesktop, wheel(1), kDesktop},
      {"the wheel shrinks without limits", {-3, -3, -1, -1}, wheel(-1), {-2, -2, -2, -2}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.edit(c.before), c.after) << c.what;
}

TEST(DesktopEdits, AGrabIsCutAtTheDesktopNotAtZero) {
  struct Case {
    const char* what;
    Rect asked;
    Rect read;
  };
  const Case cases[] = {
      {"wholly on the left monitor", {-1200, -150, -1000, 50}, {-1200, -150, -1000, 50}},
      {"across the border", {-100, 100, 300, 300}, {-100, 100, 300, 300}},
      {"beyond the top-left corner", {-1300, -250, -1200, -150}, {-1280, -200, -1200, -150}},
      {"the strip beyond the bottom-right corner",
       {1800, 1000, 2000, 1160},
       {1800, 1000, 1920, 1080}},
      {"left of the desktop", {-1500, 0, -1280, 100}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(grabArea(c.asked.left, c.asked.top, c.asked.right, c.asked.bottom, kDesktop), c.read)
        << c.what;
}

// A selection drawn across the border, judged and taken in desktop coordinates.
TEST(DesktopEdits, TheEditorDrawsJudgesAndTakesAcrossTheBorder) {
  SelectionEditor editor(kDesktop);
  editor.press({-500, 300});
  const EditorView drawn = editor.move({200, 400});
  ASSERT_TRUE(drawn.draw);
  EXPECT_EQ(drawn.draw->corners, (Rect{-500, 300, 200, 400}));
  editor.release({200, 400});
  EXPECT_EQ(editor.selection(), (SelectionRect{-500, 300, 200, 400}));
  EXPECT_EQ(editor.move({-498, 350}).pointer, PointerSlot::WestEast);
  EXPECT_EQ(editor.move({0, 350}).pointer, PointerSlot::Move);
  EXPECT_TRUE(editor.takes({200, 400}));
  EXPECT_TRUE(editor.takes({-500, 300}));
  EXPECT_FALSE(editor.takes({201, 400}));
  EXPECT_FALSE(editor.takes({-501, 300}));
  // Dragged by its inside far to the left and up: it stops at the desktop's corner.
  editor.press({0, 350});
  editor.move({-5000, -5000});
  editor.release({-5000, -5000});
  EXPECT_EQ(editor.selection(), (SelectionRect{-1280, -200, -580, -100}));
}

TEST(DesktopLayoutRules, TheMonitorUnderAPointAndThePlacesNoneShows) {
  struct Case {
    Point p;
    Rect monitor;
  };
  const Case cases[] = {
      {{-1, 823}, kLeft},       {{0, 0}, kPrimary},   {{-1280, -200}, kLeft},
      {{1919, 1079}, kPrimary}, {{-100, 900}, kLeft},  // below the left one, nearer to it
      {{100, -50}, kPrimary},   {{-5000, 0}, kLeft},  {{5000, 5000}, kPrimary},
  };
  for (const Case& c : cases) EXPECT_EQ(kLayout.monitorAt(c.p), c.monitor) << c.p.x << "," << c.p.y;

  // Where the pointer may go: onto the nearest monitor, never across the desktop.
  const Point kept[][2] = {
      {{-500, 824}, {-500, 823}}, {{-1, 900}, {0, 900}},      {{100, -5}, {100, 0}},
      {{-1, 823}, {-1, 823}},     {{1920, 500}, {1919, 500}}, {{-1281, -201}, {-1280, -200}},
  };
  for (const auto& k : kept) EXPECT_EQ(kLayout.nearestShown(k[0]), k[1]) << k[0].x << "," << k[0].y;

  // 20 x 20 pixels at (-10, 810): the corner below the left monitor (x < 0, y >= 824) turns
  // black; the rest keeps its pixels.
  Raster pixels(20, 20, makeColour(1, 2, 3));
  kLayout.blackOutsideMonitors(pixels, {-10, 810});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool shown = x - 10 >= 0 || y + 810 < 824;
      EXPECT_EQ(pixels.at(x, y), shown ? makeColour(1, 2, 3) : kBlack) << x << "," << y;
    }
  // Above the primary and beyond the desktop's edges alike.
  Raster above(4, 4, kWhite);
  kLayout.blackOutsideMonitors(above, {1918, -2});
  EXPECT_EQ(above.at(0, 0), kBlack);  // (1918, -2): above the primary
  EXPECT_EQ(above.at(1, 2), kWhite);  // (1919, 0)
  EXPECT_EQ(above.at(2, 2), kBlack);  // (1920, 0): right of it
  Raster inside(5, 5, kWhite);
  kLayout.blackOutsideMonitors(inside, {-1000, 100});
  EXPECT_EQ(inside, Raster(5, 5, kWhite));
}

TEST(MagnifierPlacement, EachRuleUsesTheMonitorUnderItsPointer) {
  // Side by side (the two screens of the end-to-end tests), and the left monitor above.
  const DesktopLayout sideBySide{{0, 0, 3200, 1080}, {kPrimary, {1920, 0, 3200, 1024}}};
  struct Case {
    const char* what;
    const DesktopLayout& desktop;
    Point mouse;
    std::optional<Point> to;
  };
  const Case cases[] = {
      {"near the second's top-left: to its top-right", sideBySide, {2000, 100}, Point{2880, 0}},
      {"near the second's top-right: to its top-left", sideBySide, {3100, 100}, Point{1920, 0}},
      {"near the primary's top-right, left of the border", sideBySide, {1700, 100}, Point{0, 0}},
      {"the middle of the second stays", sideBySide, {2600, 100}, std::nullopt},
      {"near the left one's top-left", kLayout, {-1200, -100}, Point{-320, -200}},
      {"near the left one's top-right", kLayout, {-100, -100}, Point{-1280, -200}},
      {"300 below the left one's top is not near", kLayout, {-1200, 100}, std::nullopt},
      {"the primary's top-left, at the border", kLayout, {0, 250}, Point{1600, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(magnifierPlacement(c.mouse, c.mouse, c.desktop, 320), c.to) << c.what;
}

}  // namespace
}  // namespace qirvo
