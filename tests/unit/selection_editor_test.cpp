#include "capture/selection_editor.h"

#include <gtest/gtest.h>

#include "../rect_printer.h"
#include "toolkit/keys.h"

namespace qirvo {
namespace {

constexpr ScreenSize kScreen{1024, 768};

// What one view asks the overlay to show, for comparing.
struct Shown {
  std::optional<Rect> corners;
  std::optional<SelectionRect> inside;
  std::optional<PointerSlot> pointer;
  bool hovered = false;
  friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shown(const EditorView& v) {
  return {v.draw ? std::optional<Rect>(v.draw->corners) : std::nullopt,
          v.draw ? std::optional<SelectionRect>(v.draw->inside) : std::nullopt, v.pointer,
          v.hovered};
}

Shown drawn(Rect corners, SelectionRect inside) {
  return {corners, inside, std::nullopt, false};
}

Shown pointer(std::optional<PointerSlot> slot, bool hovered = true) {
  return {std::nullopt, std::nullopt, slot, hovered};
}

void select(SelectionEditor& e, Point from, Point to) {
  e.press(from);
  e.move(to);
  e.release(to);
}

TEST(SelectionEditor, ANewDragDrawsFromThePressAndTheReleaseMakesTheSelection) {
  SelectionEditor e(kScreen);
  EXPECT_FALSE(e.takes({0, 0}));                  // nothing to take yet
  EXPECT_EQ(shown(e.move({300, 200})), Shown{});  // no selection: nothing to judge
  EXPECT_EQ(shown(e.press({300, 200})), Shown{});
  EXPECT_EQ(shown(e.move({200, 120})), drawn({300, 200, 200, 120}, {200, 120, 300, 200}));
  EXPECT_EQ(shown(e.release({200, 120})), Shown{});
  EXPECT_EQ(e.selection(), (Rect{200, 120, 300, 200}));
  EXPECT_TRUE(e.takes({200, 120}));
  EXPECT_TRUE(e.takes({300, 200}));  // edges included
  EXPECT_FALSE(e.takes({301, 200}));
}

TEST(SelectionEditor, HoverJudgesThePointerAndTellsOnlyChangesOfShape) {
  SelectionEditor e(kScreen);
  select(e, {100, 50}, {300, 200});
  EXPECT_EQ(shown(e.move({150, 100})), pointer(PointerSlot::Move));
  EXPECT_EQ(shown(e.move({160, 110})), pointer(std::nullopt));  // still inside
  EXPECT_EQ(shown(e.move({101, 130})), pointer(PointerSlot::WestEast));
  EXPECT_EQ(shown(e.move({200, 52})), pointer(PointerSlot::NorthSouth));
  EXPECT_EQ(shown(e.move({299, 199})), pointer(PointerSlot::NorthWestSouthEast));
  EXPECT_EQ(shown(e.move({100, 200})), pointer(PointerSlot::NorthEastSouthWest));
  EXPECT_EQ(shown(e.move({50, 50})), pointer(PointerSlot::Own));
}

TEST(SelectionEditor, EditDragsMoveOrResizeAndMayTurnTheSelectionOver) {
  SelectionEditor e(kScreen);
  select(e, {100, 50}, {300, 200});
  // Inside: the whole selection follows, kept on the screen.
  e.move({150, 100});
  EXPECT_EQ(shown(e.press({150, 100})), Shown{});  // the hover already showed the shape
  EXPECT_EQ(shown(e.move({170, 110})), drawn({120, 60, 320, 210}, {120, 60, 320, 210}));
  e.release({170, 110});
  // The left edge dragged past the right one: drawn turned, selected in order.
  e.move({121, 130});
  e.press({121, 130});
  EXPECT_EQ(shown(e.move({401, 130})), drawn({400, 60, 320, 210}, {320, 60, 400, 210}));
  e.release({401, 130});
  EXPECT_EQ(e.selection(), (Rect{320, 60, 400, 210}));
  // A press without a hover before it is judged where it lands, and tells the shape.
  EXPECT_EQ(shown(e.press({350, 100})), pointer(PointerSlot::Move, false));
  e.release({350, 100});
  // Outside: a new selection from the press point.
  EXPECT_EQ(shown(e.press({10, 10})), pointer(PointerSlot::Own, false));
  EXPECT_FALSE(e.takes({350, 100}));
  EXPECT_EQ(shown(e.move({20, 30})), drawn({10, 10, 20, 30}, {10, 10, 20, 30}));
}

TEST(SelectionEditor, CornersOnOneLineDrawTheSelectionThatStays) {
  SelectionEditor e(kScreen);
  e.press({300, 300});
  e.move({500, 500});
  EXPECT_EQ(shown(e.move({300, 300})), drawn({300, 300, 500, 500}, {300, 300, 500, 500}));
  EXPECT_EQ(shown(e.move({400, 300})), drawn({300, 300, 500, 500}, {300, 300, 500, 500}));
  e.release({400, 300});
  EXPECT_EQ(e.selection(), (Rect{300, 300, 500, 500}));
}

TEST(SelectionEditor, KeysAndTheWheelRedrawAndJudgeTheStillPointerAgain) {
  SelectionEditor e(kScreen);
  // Keys act before any selection; the wheel does not.
  EXPECT_EQ(shown(e.wheel(1, {0, 0})), Shown{});
  EXPECT_EQ(shown(e.key(kKeyRight, kModNone, {500, 500})),
            drawn({1, 0, 1, 0}, {1, 0, 1, 0}));  // no selection: the pointer is not judged

  select(e, {100, 100}, {200, 150});
  const Point still{150, 125};
  e.move(still);
  // The shape of the last change among `times` edits.
  auto lastShape = [&](int times, auto edit) {
    std::optional<PointerSlot> last;
    for (int i = 0; i < times; ++i)
      if (const EditorView v = edit(); v.pointer) last = v.pointer;
    return last;
  };
  auto right = [&] { return e.key(kKeyRight, kModNone, still); };
  EXPECT_EQ(shown(right()), drawn({101, 100, 201, 150}, {101, 100, 201, 150}));
  EXPECT_EQ(lastShape(49, right), PointerSlot::WestEast);  // the left edge under the pointer
  EXPECT_EQ(lastShape(10, right), PointerSlot::Own);       // outside
  EXPECT_EQ(lastShape(10, [&] { return e.wheel(1, still); }), PointerSlot::WestEast);
  EXPECT_EQ(shown(e.wheel(2, still)), Shown{});  // only single notches count
  // While the button is held the shape of the press stays.
  e.press(still);
  EXPECT_EQ(shown(e.key(kKeyRight, kModShift, still)).pointer, std::nullopt);
}

}  // namespace
}  // namespace qirvo
