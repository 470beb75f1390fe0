"""The wiring of MainWindow's Qt controls to the core, on a real X display: a threshold
typed into 相似度 is used exactly as typed (no inline completion), choosing the same
去杂色 item again starts another pass, and the colour picker applies every choice."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import KEY_BACKGROUND_BOX, Session, main  # noqa: E402
from pattern import bands  # noqa: E402
from bmp import matches  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
BLACK, WHITE = (0, 0, 0), (255, 255, 255)

# The capture, and a pixel of it whose colour gives a different set of matches for each
# threshold between 0.95 and 0.8 (30, 130, 176 and 195 pixels).
L, T, R, B = 100, 120, 150, 160
KEY_AT = (4, 28)
KEY = bands(L + KEY_AT[0], T + KEY_AT[1])


def examined(px, py):
    return 1 <= px <= R - L - 1 and 1 <= py <= B - T - 1


class MainWindow:
    def __init__(self, s, window):
        self.s, self.window = s, window
        self.x, self.y = window.x, window.y

    def click(self, cx, cy, button=1):
        self.window.click(cx, cy, button)

    def board3(self, shot, px, py):
        return shot.pixel(self.x + 200 + px, self.y + 1 + py)

    def board3_is(self, want, what):
        """Waits for 画板3 (the 53 x 43 output) to show want(px, py) everywhere."""
        def shown():
            shot = self.s.screenshot()
            return all(self.board3(shot, px, py) == want(px, py)
                       for py in range(B - T + 3) for px in range(R - L + 3))
        self.s.wait_for(shown, 5, f"画板3 does not show {what}", interval=0.2)

    def key_at(self, px, py):
        self.click(1 + px, 1 + py)

    def type_threshold(self, text):
        self.click(349 + 20, 10)
        self.s.xdotool("key", "ctrl+a", "BackSpace")
        self.s.xdotool("type", text)

    def choose_speckle_item(self, steps_down):
        # The list opens on the current item; Return chooses the highlighted one.
        self.click(309 + 40, 80 + 10)
        time.sleep(0.3)
        for _ in range(steps_down):
            self.s.xdotool("key", "Down")
        self.s.xdotool("key", "Return")

    def choose_colour(self, column):
        """Opens the picker and clicks the swatch `column` of its first row (0 black,
        7 white), found from the black swatch on the screen."""
        self.click(349 + 24, 20 + 10)
        def black_swatch():
            shot = self.s.screenshot()
            for yy in range(self.y + 40, self.y + 120):
                for xx in range(self.x + 330, self.x + 460):
                    if all(shot.pixel(xx + d, yy + d) == BLACK for d in range(10)):
                        return (xx, yy)
            return None
        bx, by = self.s.wait_for(black_swatch, 5, "the colour grid did not open", 0.2)
        self.s.xdotool("mousemove", bx + 4 + 18 * column, by + 4, "click", 1)


def start(s):
    s.paint_root(PAINT_ROOT, "bands")
    w = MainWindow(s, s.start_program(BINARY, settle=0.5))
    w.window.capture(L, T, R, B)
    time.sleep(0.3)
    return w


def test_a_typed_threshold_is_used_as_typed():
    with Session() as s:
        w = start(s)
        # Without "去背景" the matching pixels keep their colour, the rest stays black.
        for text, threshold in (("0.9", 0.9), ("0.8", 0.8), ("0", 0.0), ("0.95", 0.95)):
            w.type_threshold(text)
            w.key_at(*KEY_AT)

            def want(px, py, threshold=threshold):
                p = bands(L + px, T + py)
                return p if examined(px, py) and matches(p, KEY, threshold) else BLACK
            w.board3_is(want, f"the matches of {text}")
            if ARTIFACTS:
                s.save_png(os.path.join(ARTIFACTS, f"wiring_threshold_{text}.png"))


def test_the_same_speckle_item_again_starts_a_pass():
    with Session() as s:
        w = start(s)
        # At 1.0 only the pressed pixel matches: a lone speckle on black.
        def speckle(px, py):
            return KEY if (px, py) == KEY_AT else BLACK
        def clean(px, py):
            return BLACK
        w.key_at(*KEY_AT)
        w.board3_is(speckle, "the lone keyed pixel")
        w.choose_speckle_item(1)  # 去杂点1
        w.board3_is(clean, "the speckle removed")
        w.key_at(*KEY_AT)
        w.board3_is(speckle, "the keyed pixel again")
        w.choose_speckle_item(0)  # 去杂点1 again, the item already chosen
        w.board3_is(clean, "the speckle removed by the second choice")


def test_the_picker_applies_every_choice():
    with Session() as s:
        w = start(s)
        size = (R - L + 3, B - T + 3)
        w.choose_colour(7)  # white: 画板3 becomes plain white
        w.s.wait_for(lambda: w.board3(s.screenshot(), 60, 60) == WHITE, 5, "white not applied")
        # "去背景" on: the key's matches take white, every other examined pixel is copied.
        w.click(*KEY_BACKGROUND_BOX)
        w.key_at(*KEY_AT)

        def keyed(px, py):
            p = bands(L + px, T + py)
            if not examined(px, py):
                return WHITE
            return WHITE if matches(p, KEY, 1.0) else p
        w.board3_is(keyed, "the keyed picture on white")
        # The same colour again keeps what is drawn (the canvas already has it) ...
        w.choose_colour(7)
        time.sleep(0.5)
        w.board3_is(keyed, "the keyed picture after white again")
        # ... and the next pass paints with it, as the picker shows it.
        w.click(*KEY_BACKGROUND_BOX)  # "去背景" off: only the matches, in their own colour
        w.key_at(*KEY_AT)
        w.board3_is(lambda px, py: KEY if (px, py) == KEY_AT else WHITE, "the match on white")
        # Black: a different colour wipes the canvas to it.
        w.choose_colour(0)
        w.board3_is(lambda px, py: BLACK if px < size[0] and py < size[1] else BLACK,
                    "plain black")
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "wiring_picker.png"))


if __name__ == "__main__":
    main([test_a_typed_threshold_is_used_as_typed, test_the_same_speckle_item_again_starts_a_pass,
          test_the_picker_applies_every_choice])
