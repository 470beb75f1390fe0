"""MainWindow at Qt scale factor 2: the canvases fill their places, each picture pixel a
2 x 2 block of exactly its colour, and a click on a block acts on that picture pixel. The
capture overlay stays one picture pixel per device pixel."""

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
SCALE = 2
BLACK = (0, 0, 0)


def block_colours(shot, left, top, px, py):
    """The four device pixels of picture pixel (px, py) on a canvas at (left, top)."""
    return {shot.pixel(left + SCALE * px + dx, top + SCALE * py + dy)
            for dx in range(SCALE) for dy in range(SCALE)}


def check_canvas(shot, left, top, width, height, want, what):
    for py in range(height):
        for px in range(width):
            got = block_colours(shot, left, top, px, py)
            check(got == {want(px, py)},
                  f"{what} pixel ({px},{py}) shows {got}, want {want(px, py)}")


def test_canvases_fill_their_places_at_scale_2():
    with Session(scale=SCALE) as s:
        s.paint_root(PAINT_ROOT, "bands")
        s.spawn([BINARY])
        wid = s.find_window(TITLE)
        time.sleep(0.5)
        x, y, w, h = s.window_geometry(wid)
        check((w, h) == (403 * SCALE, 233 * SCALE), f"client size {w}x{h}")
        board1 = (x + 1 * SCALE, y + 1 * SCALE)  # 画板1, holding 画板2 at its corner
        board3 = (x + 200 * SCALE, y + 1 * SCALE)

        # At start both 100 x 100 canvases fill their 200 x 200 device-pixel places.
        shot = s.screenshot()
        for left, top in (board1, board3):
            for px, py in ((0, 0), (99, 0), (0, 99), (99, 99), (50, 50)):
                check(block_colours(shot, left, top, px, py) == {BLACK},
                      f"canvas at ({left},{top}) does not reach ({px},{py})")

        # Capture a 50 x 40 region on the overlay, which maps screen pixels one to one.
        L, T, R, B = 41, 43, 91, 83  # odd: Qt rounds positions to whole logical pixels
        s.xdotool("mousemove", x + 150 * SCALE, y + 13 * SCALE, "click", 1)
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
            s.save_png(os.path.join(ARTIFACTS, "hidpi_captured.png"))
        check_canvas(shot, *board1, R - L, B - T, lambda px, py: bands(L + px, T + py),
                     "画板2")
        check(block_colours(shot, *board1, 99, 99) == {BLACK}, "画板1 shrank")

        # "去背景" on; a click on the second device pixel of block (10, 10) keys its colour.
        s.xdotool("mousemove", x + (309 + 8) * SCALE, y + (60 + 8) * SCALE, "click", 1)
        s.xdotool("mousemove", board1[0] + SCALE * 10 + 1, board1[1] + SCALE * 10 + 1,
                  "click", 1)
        key = bands(L + 10, T + 10)

        def keyed(px, py):
            if 1 <= px <= R - L - 1 and 1 <= py <= B - T - 1:
                p = bands(L + px, T + py)
                return BLACK if p == key else p
            return BLACK

        s.wait_for(lambda: block_colours(s.screenshot(), *board3, R - L + 2, B - T + 2)
                   == {BLACK} and block_colours(s.screenshot(), *board3, 5, 5)
                   == {keyed(5, 5)}, 5, "no pass on 画板3")
        time.sleep(0.5)
        shot = s.screenshot()
        check_canvas(shot, *board3, R - L + 3, B - T + 3, keyed, "画板3")
        check(block_colours(shot, *board3, 10, 10) == {BLACK}, "the keyed pixel stayed")

        # A click on the last device pixel of block (20, 20) of 画板3 touches up that pixel
        # alone, in the background colour (black).
        check(keyed(20, 20) != BLACK, "pattern has black at (20, 20)")
        s.xdotool("mousemove", board3[0] + SCALE * 20 + 1, board3[1] + SCALE * 20 + 1,
                  "click", 1)
        time.sleep(0.3)
        shot = s.screenshot()
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "hidpi_touched_up.png"))
        check(block_colours(shot, *board3, 20, 20) == {BLACK}, "touch-up missed its block")
        for px, py in ((19, 20), (21, 20), (20, 19), (20, 21)):
            check(block_colours(shot, *board3, px, py) == {keyed(px, py)},
                  f"touch-up reached ({px},{py})")


if __name__ == "__main__":
    main([test_canvases_fill_their_places_at_scale_2])
