#pragma once
#include <array>

#include "capture/selection_types.h"
#include "toolkit/pointer_shape.h"

namespace qirvo {

// The capture editor's pointer shapes by what they tell: what a press would do there.
enum class PointerSlot {
  Own,                 // the built-in arrow: a press starts a new selection
  WestEast,            // the left or right edge
  NorthSouth,          // the top or bottom edge
  NorthWestSouthEast,  // the top-left or bottom-right corner
  NorthEastSouthWest,  // the bottom-left or top-right corner
  Move,                // inside: a press moves the selection
};
inline constexpr int kPointerSlots = 6;
using PointerTable = std::array<PointerShape, kPointerSlots>;

// Refills every slot: the built-in cursor, then the standard sizing and moving shapes.
void fillPointerTable(PointerTable& table);

// The slot whose pointer tells what a press in the region would do.
PointerSlot pointerSlotOf(HitRegion region);

}  // namespace qirvo
