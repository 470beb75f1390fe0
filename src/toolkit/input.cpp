/*
 * Each function checks the handler before calling it, since calling an empty std::function throws;
 * a missing handler is thus a quiet no-op, not an error.
 */
#include "toolkit/input.h"

#include "toolkit/window.h"

namespace qirvo {

void clickButton(Control& button) {
  if (button.on.clicked) button.on.clicked();
}

void editText(Control& box, std::string text) {
  box.setText(std::move(text));
}

void setChecked(Control& box, bool on) {
  box.setChecked(on);
}

void chooseItem(Control& list, int index) {
  list.setCurrentIndex(index);
  if (list.on.itemChosen) list.on.itemChosen(index);
}

void chooseColour(Control& picker, ColourValue colour) {
  picker.setColour(colour);
  if (picker.on.colourChosen) picker.on.colourChosen();
}

void pressLeft(Control& canvas, Point at) {
  if (canvas.on.leftPress) canvas.on.leftPress(at.x, at.y);
}

void releaseLeft(Control& canvas, Point at) {
  if (canvas.on.leftRelease) canvas.on.leftRelease(at.x, at.y);
}

void movePointer(Control& canvas, Point at) {
  if (canvas.on.mouseMove) canvas.on.mouseMove(at.x, at.y);
}

void pressRight(Control& canvas, Point at) {
  if (canvas.on.rightPress) canvas.on.rightPress(at.x, at.y);
}

void doubleClickLeft(Control& canvas, Point at) {
  // With no double-click handler the second click becomes a press, so a canvas with neither
  // handler sees nothing.
  if (canvas.on.doubleClick)
    canvas.on.doubleClick(at.x, at.y);
  else
    pressLeft(canvas, at);
}

bool turnWheel(Control& canvas, int notches) {
  if (!canvas.on.wheel) return false;
  canvas.on.wheel(notches);
  return true;
}

bool pressKey(Control& canvas, int key, int modifiers) {
  // takesKeys is true exactly when keyDown is set, so the call below never reaches an empty
  // handler.
  if (!takesKeys(canvas)) return false;
  canvas.on.keyDown(key, modifiers);
  return true;
}

bool takesKeys(const Control& canvas) {
  return static_cast<bool>(canvas.on.keyDown);
}

bool tickTimer(const Window& window, Control& timer) {
  // Checked on every tick, so a closed window's timer runs no core code however long its native
  // timer keeps firing.
  if (window.state() == WindowState::Closed || !timer.on.tick) return false;
  timer.on.tick();
  return true;
}

}  // namespace qirvo
