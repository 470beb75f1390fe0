#pragma once
#include <optional>

#include "capture/selection_types.h"
#include "toolkit/screen_reader.h"

namespace qirvo {

// Sets `selection` from two opposite corners in any order. Corners that share a column or
// a row make no rectangle and leave it as it was.
void normaliseSelection(SelectionRect& selection, int x1, int y1, int x2, int y2);

// Every rule below works in desktop coordinates and keeps to `desktop`, the rectangle of
// all monitors, whose origin may be negative; one screen's ScreenSize stands for a desktop
// at (0, 0).

// The rectangle of an edit drag whose press grabbed `region` of `atPress`, after the
// pointer moved (dx, dy) from the press. Edges are not limited and may pass the opposite
// one; a whole-rectangle move is kept on the desktop. A region that grabs nothing leaves
// `previous`.
SelectionRect dragRect(HitRegion region, SelectionRect atPress, int dx, int dy,
                       SelectionRect previous, Rect desktop);

// An arrow key moves the selection by one pixel; with Shift alone it moves the right or
// bottom edge instead. Other keys, and moves that would leave the desktop or turn the
// selection over, change nothing.
SelectionRect arrowKeyEdit(SelectionRect s, int key, int modifiers, Rect desktop);

// One notch away grows the selection by a pixel on every side (kept on the desktop); one
// notch towards shrinks it, without limits. Anything else is ignored: no value.
std::optional<SelectionRect> wheelEdit(SelectionRect s, int notches, Rect desktop);

}  // namespace qirvo
