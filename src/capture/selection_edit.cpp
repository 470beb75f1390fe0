/*
 * Stateless rules for the capture selection: normalising two corners, drag edits, arrow-key steps
 * and wheel growth. Each one takes the old rectangle and the desktop bounds and returns the new
 * rectangle; the selection editor calls them and draws what they return.
 */
#include "capture/selection_edit.h"

#include "toolkit/keys.h"

namespace qirvo {

void normaliseSelection(SelectionRect& selection, int x1, int y1, int x2, int y2) {
  if (x1 == x2 || y1 == y2) return;
  // Example: corners (30, 40) and (10, 5) give (10, 5, 30, 40), while (10, 5) and (10, 40) leave
  // the selection unchanged.
  selection = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

namespace {

// Slides a moved rectangle back onto the desktop at its press-time size. A rectangle wider than
// the desktop ends flush with the right edge, because the right check runs after the left one.
SelectionRect keptOnDesktop(SelectionRect r, SelectionRect atPress, Rect desktop) {
  const int w = atPress.width();
  const int h = atPress.height();
  if (r.left < desktop.left) {
    r.left = desktop.left;
    r.right = desktop.left + w;
  }
  if (r.right > desktop.right) {
    r.right = desktop.right;
    r.left = desktop.right - w;
  }
  if (r.top < desktop.top) {
    r.top = desktop.top;
    r.bottom = desktop.top + h;
  }
  if (r.bottom > desktop.bottom) {
    r.bottom = desktop.bottom;
    r.top = desktop.bottom - h;
  }
  return r;
}

}  // namespace

SelectionRect dragRect(HitRegion region, SelectionRect atPress, int dx, int dy,
                       SelectionRect previous, Rect desktop) {
  // Offsets apply to the press-time rectangle, not the previous result, so movements never
  // accumulate. Example: Right with atPress (100, 0, 200, 50) and dx -250 gives a right edge of
  // -50, left of the left edge.
  SelectionRect r = atPress;
  switch (region) {
    case HitRegion::Inside:
      return keptOnDesktop({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, atPress,
                           desktop);
    case HitRegion::Left:
      r.left += dx;
      break;
    case HitRegion::Right:
      r.right += dx;
      break;
    case HitRegion::Top:
      r.top += dy;
      break;
    case HitRegion::Bottom:
      r.bottom += dy;
      break;
    case HitRegion::TopLeft:
      r.left += dx;
      r.top += dy;
      break;
    case HitRegion::BottomLeft:
      r.left += dx;
      r.bottom += dy;
      break;
    case HitRegion::TopRight:
      r.right += dx;
      r.top += dy;
      break;
    case HitRegion::BottomRight:
      r.right += dx;
      r.bottom += dy;
      break;
    case HitRegion::None:
    case HitRegion::Outside:
      return previous;
  }
  return r;
}

SelectionRect arrowKeyEdit(SelectionRect s, int key, int modifiers, Rect desktop) {
  // Only Shift alone resizes; any other combination falls through to moving the whole selection.
  if (modifiers == kModShift) {
    switch (key) {
      case kKeyLeft:
        // Shrinking stops at zero width, so the right edge never passes the left.
        if (s.right > s.left) --s.right;
        break;
      case kKeyRight:
        if (s.right < desktop.right) ++s.right;
        break;
      case kKeyUp:
        if (s.bottom > s.top) --s.bottom;
        break;
      case kKeyDown:
        if (s.bottom < desktop.bottom) ++s.bottom;
        break;
      default:
        break;
    }
    return s;
  }
  switch (key) {
    case kKeyLeft:
      // The step happens only if the leading edge stays on the desktop; otherwise the key changes
      // nothing.
      if (s.left > desktop.left) s = {s.left - 1, s.top, s.right - 1, s.bottom};
      break;
    case kKeyUp:
      if (s.top > desktop.top) s = {s.left, s.top - 1, s.right, s.bottom - 1};
      break;
    case kKeyRight:
      if (s.right < desktop.right) s = {s.left + 1, s.top, s.right + 1, s.bottom};
      break;
    case kKeyDown:
      if (s.bottom < desktop.bottom) s = {s.left, s.top + 1, s.right, s.bottom + 1};
      break;
    default:
      break;
  }
  return s;
}

std::optional<SelectionRect> wheelEdit(SelectionRect s, int notches, Rect desktop) {
  if (notches == 1) {
    return SelectionRect{std::max(s.left - 1, desktop.left), std::max(s.top - 1, desktop.top),
                         std::min(s.right + 1, desktop.right),
                         std::min(s.bottom + 1, desktop.bottom)};
  }
  // Shrinking has no floor: (10, 10, 12, 12) becomes (11, 11, 11, 11), and a further notch turns
  // it over.
  if (notches == -1) return SelectionRect{s.left + 1, s.top + 1, s.right - 1, s.bottom - 1};
  // Any other count, including 0 and turns of several notches, gives no value.
  return std::nullopt;
}

}  // namespace qirvo
