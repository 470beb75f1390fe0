#pragma once
#include <string>

#include "picture/colour_value.h"
#include "picture/rect.h"
#include "toolkit/control.h"

namespace qirvo {

class Window;

// How a user's input reaches the core, written once. Every backend turns its native events
// into these calls, and the tests drive the program through them too, so they exercise the
// very path a real click takes. Each call first brings the control's model in line with
// what the user did (the chosen item, the picked colour), then runs the core's handler, so
// the handler reads the new state. All on the user-interface thread. A call whose control
// has no handler for it changes the model alone.

// A button was clicked.
void clickButton(Control& button);
// The user changed the text of an edit box or an editable drop-down; no handler runs.
void editText(Control& box, std::string text);
// The user ticked or cleared a check box; no handler runs.
void setChecked(Control& box, bool on);
// An item was chosen from a drop-down's list, also the item already chosen.
void chooseItem(Control& list, int index);
// A colour was chosen in a colour picker, also the colour it already shows.
void chooseColour(Control& picker, ColourValue colour);

// Mouse and keys on a canvas, in the canvas's picture pixels.
void pressLeft(Control& canvas, Point at);
void releaseLeft(Control& canvas, Point at);
void movePointer(Control& canvas, Point at);
void pressRight(Control& canvas, Point at);
// A canvas that takes no double-clicks sees the second click as a press.
void doubleClickLeft(Control& canvas, Point at);
// False when the canvas takes no wheel: the backend may pass it to the parent.
bool turnWheel(Control& canvas, int notches);
// `key` a virtual-key code, `modifiers` KeyModifier bits. False when the canvas takes no
// keys: the backend handles the key as its toolkit would.
bool pressKey(Control& canvas, int key, int modifiers);
// Whether keys typed on the canvas go to the core.
bool takesKeys(const Control& canvas);

// A timer's period has come round. A window closed while its native timer still runs gets
// no late ticks: false then, and when the timer has no handler.
bool tickTimer(const Window& window, Control& timer);

}  // namespace qirvo
