/*
 * Builds the capture editor's pointer shapes and maps a hit region to the slot whose shape tells
 * what a press there would do. fillPointerTable writes each slot by its enum index, and
 * pointerSlotOf reads only the region.
 */
#include "capture/capture_pointers.h"

#include "resources/built_in_cursor.h"

namespace qirvo {

void fillPointerTable(PointerTable& table) {
  // A slot's enum value is its index in the table, so the six enumerators must stay in line with
  // kPointerSlots.
  auto slot = [&table](PointerSlot s) -> PointerShape& {
    return table[static_cast<std::size_t>(s)];
  };
  slot(PointerSlot::Own) = PointerShape::fromCursorFile(builtInCursorFile());
  slot(PointerSlot::WestEast) = PointerShape::fromStandard(StandardPointer::SizeWE);
  slot(PointerSlot::NorthSouth) = PointerShape::fromStandard(StandardPointer::SizeNS);
  slot(PointerSlot::NorthWestSouthEast) = PointerShape::fromStandard(StandardPointer::SizeNWSE);
  slot(PointerSlot::NorthEastSouthWest) = PointerShape::fromStandard(StandardPointer::SizeNESW);
  slot(PointerSlot::Move) = PointerShape::fromStandard(StandardPointer::SizeAll);
}

PointerSlot pointerSlotOf(HitRegion region) {
  switch (region) {
    case HitRegion::Left:
    case HitRegion::Right:
      return PointerSlot::WestEast;
    case HitRegion::Top:
    case HitRegion::Bottom:
      return PointerSlot::NorthSouth;
    case HitRegion::TopLeft:
    case HitRegion::BottomRight:
      return PointerSlot::NorthWestSouthEast;
    case HitRegion::BottomLeft:
    case HitRegion::TopRight:
      return PointerSlot::NorthEastSouthWest;
    case HitRegion::Inside:
      return PointerSlot::Move;
    case HitRegion::None:
    case HitRegion::Outside:
      // Regions that grab nothing show the built-in arrow, since a press there starts a new
      // selection.
      return PointerSlot::Own;
  }
  // Reached only by a value outside the enum; it falls back to the built-in arrow.
  return PointerSlot::Own;
}

}  // namespace qirvo
