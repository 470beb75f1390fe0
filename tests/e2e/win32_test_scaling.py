"""The Windows program (qirvo.exe) under Wine at 125, 150 and 200 % (LogPixels 120, 144
and 192): MainWindow is its layout scaled, its canvases fill their places with each picture
pixel a block of device pixels in exactly its colour, a click on any device pixel of a
block acts on that picture pixel, and the capture and the keyed picture are exact, as at
100 %. At 150 % also the magnifier, whose zoom stays ten canvas pixels per screen pixel,
and screenshots of the message box and the colour dialog.

Layout pixel v begins on device pixel floor(v * scale + 0.5), the toolkit's PixelScale;
a canvas at layout (L, T) shows its picture pixel (px, py) on the device pixels of layout
pixel (L + px, T + py)."""

import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import wine  # noqa: E402
from harness import Session, check, main  # noqa: E402
from pattern import bands, dimmed  # noqa: E402
from win32_test_program import (ARTIFACTS, EXE, PAINT_ROOT, PREFIX, TITLE, Program,  # noqa: E402
                                check_saved, drag, wait_pixel)

BLACK = (0, 0, 0)
GREY = (192, 192, 192)  # the magnifier's face
BOARD1 = (1, 1)  # 画板1, holding 画板2 at its corner
BOARD3 = (200, 1)


class Grid:
    """The device pixels of layout pixels at one scale, in a window whose client area
    begins at (x, y) on the screen."""

    def __init__(self, scale, x=0, y=0):
        self.scale, self.x, self.y = scale, x, y

    def edge(self, v):
        return math.floor(v * self.scale + 0.5)

    def at(self, cx, cy):
        """The screen pixel of layout pixel (cx, cy)."""
        return self.x + self.edge(cx), self.y + self.edge(cy)

    def block(self, canvas, px, py):
        L, T = canvas
        return [(self.x + dx, self.y + dy)
                for dy in range(self.edge(T + py), self.edge(T + py + 1))
                for dx in range(self.edge(L + px), self.edge(L + px + 1))]

    def pixel_of(self, d):
        """The layout pixel whose block holds device pixel d."""
        v = int(d / self.scale)
        while self.edge(v) > d:
            v -= 1
        while self.edge(v + 1) <= d:
            v += 1
        return v


def check_canvas(shot, g, canvas, width, height, want, what):
    for py in range(height):
        for px in range(width):
            for at in g.block(canvas, px, py):
                got = shot.pixel(*at)
                check(got == want(px, py),
                      f"{what} pixel ({px},{py}) shows {got} at {at}, want {want(px, py)}")


def click(s, g, cx, cy, button=1):
    s.xdotool("mousemove", *g.at(cx, cy), "click", button)


def capture(s, g, L, T, R, B):
    click(s, g, 150, 13)
    wait_pixel(s, (20, 20), dimmed(bands(20, 20)), "no dimmed overlay")
    drag(s, L, T, R, B)
    s.xdotool("mousemove", (L + R) // 2, (T + B) // 2)
    time.sleep(0.3)
    shot = s.screenshot()
    # The overlay stays one picture pixel per device pixel.
    for x, y in ((L + 10, T + 10), (L + 11, T + 11)):
        check(shot.pixel(x, y) == bands(x, y), f"overlay ({x},{y}) is not the screen's")
    check(shot.pixel(L - 5, T + 5) == dimmed(bands(L - 5, T + 5)), "overlay not dimmed")
    s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    wait_pixel(s, (20, 20), bands(20, 20), "overlay stayed")
    time.sleep(0.3)


def check_magnifier(s, p, g):
    """Opens the magnifier, which moves to the top-right corner, flush with the edge."""
    click(s, g, 106 + 44, 26 + 12)
    s.xdotool("mousemove", 100, 100)
    mag = Grid(g.scale)
    left = s.width - mag.edge(320)
    wait_pixel(s, (s.width - 5, mag.edge(200) - 5), GREY, "the magnifier is not at the top-right")
    s.wait_for(lambda: s.screenshot().pixel(left + mag.edge(101), mag.edge(101))
               == bands(100, 100), 5, "the zoom did not follow the pointer")
    time.sleep(0.3)
    shot = s.screenshot()
    if ARTIFACTS:
        s.save_png(os.path.join(ARTIFACTS, f"win32_magnifier_{g.scale}.png"))
    check(shot.pixel(left - 3, 100) == bands(left - 3, 100), "not flush with the right edge")
    for zy in range(0, mag.edge(200), 7):
        for zx in range(0, mag.edge(200), 3):
            cx, cy = mag.pixel_of(zx), mag.pixel_of(zy)
            if 95 <= cx < 115 and 95 <= cy < 115:
                continue  # the crosshair
            want = bands(90 + cx // 10, 90 + cy // 10)
            check(shot.pixel(left + zx, zy) == want,
                  f"zoom at ({zx},{zy}) is {shot.pixel(left + zx, zy)}, want {want}")
    click(s, g, 106 + 44, 26 + 12)  # 关闭放大镜
    wait_pixel(s, (s.width - 5, mag.edge(200) - 5), bands(s.width - 5, mag.edge(200) - 5),
               "the magnifier stayed")


def look_at_colour_dialog(s, p, g):
    click(s, g, 349 + 24, 20 + 10)
    dialog = s.find_window("(Color|颜色)", timeout=10)
    time.sleep(0.5)
    if ARTIFACTS:
        s.save_png(os.path.join(ARTIFACTS, f"win32_colour_dialog_{g.scale}.png"))
    s.xdotool("windowfocus", "--sync", dialog, "key", "Escape")
    s.wait_for(lambda: not s.run(["xdotool", "search", "--onlyvisible", "--name",
                                  "(Color|颜色)"], check_rc=False).stdout.strip(), 10,
               "the colour dialog stayed")


def at_dpi(dpi, look_around=False):
    scale = dpi / 96
    wine.set_dpi(PREFIX, dpi)
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        g = Grid(scale)
        p = Program(s, EXE, windows=True, client=(g.edge(403), g.edge(233)))
        try:
            (x, y, w, h), controls = p.geometry()
            g.x, g.y = x, y
            check(abs(w - 403 * scale) <= 1 and abs(h - 233 * scale) <= 1,
                  f"client area {w}x{h} at {dpi} DPI")
            for text, (cx, cy) in (("截图(Ctrl+1)", (106, 1)), ("保存透明图片", (309, 102))):
                check(controls[text][:2] == (g.edge(cx), g.edge(cy)),
                      f"{text} at {controls[text]} at {dpi} DPI")
            shot = s.screenshot()
            if ARTIFACTS:
                s.save_png(os.path.join(ARTIFACTS, f"win32_scaled_{dpi}.png"))
            for canvas in (BOARD1, BOARD3):
                check_canvas(shot, g, canvas, 100, 100, lambda px, py: BLACK, f"canvas {canvas}")
                L, T = canvas
                for at in (g.at(L + 100, T + 50), g.at(L + 50, T + 100)):
                    check(shot.pixel(*at) != BLACK, f"canvas {canvas} reaches past its place")

            # Far from the window, which at 200 % reaches over the 100 pixels beside and
            # below the selection that the captured picture holds.
            L, T, R, B = 20, 20, 70, 60
            capture(s, g, L, T, R, B)
            shot = s.screenshot()
            check_canvas(shot, g, BOARD1, 100, 100,
                         lambda px, py: bands(L + px, T + py) if px < 50 and py < 40 else BLACK,
                         "画板1 with 画板2")

            # "去背景" on; a click on the last device pixel of block (10, 10) keys its colour.
            click(s, g, 309 + 8, 60 + 8)
            s.xdotool("mousemove", *g.block(BOARD1, 10, 10)[-1], "click", 1)
            time.sleep(1.5)
            key = bands(L + 10, T + 10)

            def keyed(px, py):
                if 1 <= px <= 49 and 1 <= py <= 39:
                    return BLACK if bands(L + px, T + py) == key else bands(L + px, T + py)
                return BLACK
            shot = s.screenshot()
            check_canvas(shot, g, BOARD3, 53, 43, keyed, "画板3")

            click(s, g, 44 + 40, 105 + 10)
            s.xdotool("type", "scaled")
            saved = os.path.join(p.folder, "scaled.bmp")
            files = {}
            for kind, button in (("keyed", (309 + 44, 102 + 12)), ("captured", (106 + 44, 77 + 12))):
                click(s, g, *button)
                p.answer_message(f"win32_saved_{dpi}.png" if kind == "keyed" else None)
                with open(saved, "rb") as f:
                    files[kind] = f.read()
                os.remove(saved)
            check_saved(files["keyed"], files["captured"], f"win32_{dpi}", L, T)

            # A click on the last device pixel of a block of 画板3 touches up that picture
            # pixel alone; so does one on the first device pixel of another block.
            touched = {(20, 20), (31, 7)}
            for px, py in touched:
                check(keyed(px, py) != BLACK, f"pattern has black at ({px}, {py})")
            s.xdotool("mousemove", *g.block(BOARD3, 20, 20)[-1], "click", 1)
            s.xdotool("mousemove", *g.block(BOARD3, 31, 7)[0], "click", 1)
            time.sleep(0.4)
            shot = s.screenshot()
            if ARTIFACTS:
                s.save_png(os.path.join(ARTIFACTS, f"win32_touched_up_{dpi}.png"))
            check_canvas(shot, g, BOARD3, 53, 43,
                         lambda px, py: BLACK if (px, py) in touched else keyed(px, py),
                         "touched-up 画板3")
            if look_around:
                check_magnifier(s, p, g)
                look_at_colour_dialog(s, p, g)
        finally:
            p.stop()


def test_main_window_at_125_150_and_200_percent():
    try:
        for dpi in (120, 192):
            at_dpi(dpi)
        at_dpi(144, look_around=True)
    finally:
        wine.set_dpi(PREFIX, 96)


if __name__ == "__main__":
    if not (EXE and PREFIX and os.path.exists(EXE)):
        print("no Windows program or Wine prefix given: skipped")
        sys.exit(77)
    wine.prepare(PREFIX)
    main([test_main_window_at_125_150_and_200_percent])
