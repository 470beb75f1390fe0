"""MainWindow at Qt scale factors 1.25, 1.5, 1.75 and 2: the window is its layout scaled,
the canvases fill their places, each picture pixel a block of device pixels in exactly its
colour (at a scale that is not whole, blocks differ by one pixel), and a click on any
device pixel of a block acts on that picture pixel. The capture overlay stays one picture
pixel per device pixel.

Layout pixel v begins on device pixel floor(v * scale + 0.5), the toolkit's PixelScale;
a canvas at layout (L, T) shows its picture pixel (px, py) on the device pixels of layout
pixel (L + px, T + py)."""

import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import Session, check, main  # noqa: E402
from pattern import bands, dimmed  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
TITLE = "Lumetra-Qirvo出品"
BLACK = (0, 0, 0)
BOARD1 = (1, 1)  # 画板1, holding 画板2 at its corner
BOARD3 = (200, 1)


class Grid:
    """The device pixels of layout pixels at one scale, in a window whose client area
    begins at (x, y) on the screen."""

    def __init__(self, scale, x, y):
        self.scale, self.x, self.y = scale, x, y

    def edge(self, v):
        return math.floor(v * self.scale + 0.5)

    def block(self, canvas, px, py):
        """Screen pixels of picture pixel (px, py) of a canvas at layout `canvas`."""
        L, T = canvas
        return [(self.x + dx, self.y + dy)
                for dy in range(self.edge(T + py), self.edge(T + py + 1))
                for dx in range(self.edge(L + px), self.edge(L + px + 1))]

    def last(self, canvas, px, py):
        return self.block(canvas, px, py)[-1]


def check_canvas(shot, grid, canvas, width, height, want, what):
    """Every device pixel of the canvas's width x height picture pixels."""
    for py in range(height):
        for px in range(width):
            for at in grid.block(canvas, px, py):
                got = shot.pixel(*at)
                check(got == want(px, py),
                      f"{what} pixel ({px},{py}) shows {got} at {at}, want {want(px, py)}")


def canvases_at(scale):
    with Session(scale=scale) as s:
        s.paint_root(PAINT_ROOT, "bands")
        s.spawn([BINARY])
        wid = s.find_window(TITLE)
        time.sleep(0.5)
        x, y, w, h = s.window_geometry(wid)
        g = Grid(scale, x, y)
        check((w, h) == (g.edge(403), g.edge(233)), f"client size {w}x{h} at {scale}")

        # At start both 100 x 100 canvases fill their places exactly: black up to their
        # last device pixel, the window's face just beyond it.
        shot = s.screenshot()
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, f"hidpi_{scale}_start.png"))
        for canvas in (BOARD1, BOARD3):
            check_canvas(shot, g, canvas, 100, 100, lambda px, py: BLACK, f"canvas {canvas}")
            L, T = canvas
            for at in ((x + g.edge(L + 100), y + g.edge(T + 50)),
                       (x + g.edge(L + 50), y + g.edge(T + 100))):
                check(shot.pixel(*at) != BLACK, f"canvas {canvas} reaches past its place, {at}")

        # Capture a 50 x 40 region on the overlay, which maps screen pixels one to one.
        L, T, R, B = 41, 43, 91, 83  # odd: Qt rounds positions to whole logical pixels
        s.xdotool("mousemove", x + g.edge(150), y + g.edge(13), "click", 1)
        s.wait_for(lambda: s.screenshot().pixel(700, 20) == dimmed(bands(700, 20)), 5,
                   "no overlay")
        s.xdotool("mousemove", L, T, "mousedown", 1)
        for i in range(1, 5):
            s.xdotool("mousemove", L + (R - L) * i // 4, T + (B - T) * i // 4)
        s.xdotool("mouseup", 1)
        shot = s.screenshot()
        check(shot.pixel(L + 10, T + 10) == bands(L + 10, T + 10), "selection not clean")
        check(shot.pixel(L + 11, T + 10) == bands(L + 11, T + 10), "overlay is scaled")
        s.xdotool("mousemove", L + 20, T + 20)
        time.sleep(0.2)
        s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
        s.wait_for(lambda: s.screenshot().pixel(700, 20) == bands(700, 20), 5, "overlay stayed")
        time.sleep(0.3)

        shot = s.screenshot()
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, f"hidpi_{scale}_captured.png"))

        def captured(px, py):
            return bands(L + px, T + py) if px < R - L and py < B - T else BLACK
        check_canvas(shot, g, BOARD1, 100, 100, captured, "画板1 with 画板2")

        # "去背景" on; a click on the last device pixel of block (10, 10) keys its colour.
        s.xdotool("mousemove", x + g.edge(309 + 8), y + g.edge(60 + 8), "click", 1)
        s.xdotool("mousemove", *g.last(BOARD1, 10, 10), "click", 1)
        key = bands(L + 10, T + 10)

        def keyed(px, py):
            if 1 <= px <= R - L - 1 and 1 <= py <= B - T - 1:
                p = bands(L + px, T + py)
                return BLACK if p == key else p
            return BLACK

        s.wait_for(lambda: s.screenshot().pixel(*g.last(BOARD3, 5, 5)) == keyed(5, 5), 5,
                   "no pass on 画板3")
        time.sleep(0.5)
        shot = s.screenshot()
        check_canvas(shot, g, BOARD3, R - L + 3, B - T + 3, keyed, "画板3")
        check(keyed(10, 10) == BLACK, "the keyed pixel stayed")

        # A click on the last device pixel of a block of 画板3 touches up that picture pixel
        # alone, in the background colour (black); so does one on the first device pixel of
        # another block.
        touched = {(20, 20), (31, 7)}
        for px, py in touched:
            check(keyed(px, py) != BLACK, f"pattern has black at ({px}, {py})")
        s.xdotool("mousemove", *g.last(BOARD3, 20, 20), "click", 1)
        s.xdotool("mousemove", *g.block(BOARD3, 31, 7)[0], "click", 1)
        time.sleep(0.3)
        shot = s.screenshot()
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, f"hidpi_{scale}_touched_up.png"))

        def output(px, py):
            return BLACK if (px, py) in touched else keyed(px, py)
        check_canvas(shot, g, BOARD3, R - L + 3, B - T + 3, output, "touched-up 画板3")

        # <<转到处理区: 画板2 takes 画板3's 53 x 43 picture, a size whose blocks end between
        # the layout's round numbers.
        s.xdotool("mousemove", x + g.edge(205 + 44), y + g.edge(102 + 12), "click", 1)
        time.sleep(0.4)
        shot = s.screenshot()
        check_canvas(shot, g, BOARD1, 100, 100,
                     lambda px, py: output(px, py) if px < 53 and py < 43 else BLACK,
                     "画板2 after <<转到处理区")


def test_canvases_fill_their_places_at_fractional_scales():
    for scale in (1.25, 1.5, 1.75):
        canvases_at(scale)


def test_canvases_fill_their_places_at_scale_2():
    canvases_at(2)


if __name__ == "__main__":
    main([test_canvases_fill_their_places_at_fractional_scales,
          test_canvases_fill_their_places_at_scale_2])
