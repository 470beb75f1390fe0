"""Several monitors on one X display, which Xvfb cannot give: Xorg's dummy driver.

- Xinerama (xorg-two-screens.conf): 1920 x 1080 at (0, 0) and 1280 x 1024 right of it, so
  nothing shows at x >= 1920, y >= 1024. Captures across the border and wholly on the second
  screen, the magnifier there, and nudges at the border.
- RandR (xorg-randr-monitors.conf, then xrandr): one 3200 x 1080 screen split into two
  monitors of the same sizes, as a desktop with two outputs has them; Qt sees two screens
  there (not one, as with Xinerama), here with the scale factors 1 and 1.5. The overlay
  covers both, and a drag across the border captures what it showed, one picture pixel per
  device pixel on both monitors."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from bmp import read_bmp  # noqa: E402
from harness import (BOX_TITLE, NAME_EDIT, SAVE_CAPTURED, Session, check, main)  # noqa: E402
from pattern import bands, dimmed, seen, zoom_mismatches  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
GREY = (192, 192, 192)
OUTLINE = (96, 200, 253)


def start(s):
    s.paint_root(PAINT_ROOT, "bands")
    return s.start_program_copy(BINARY)


def pointer(s):
    fields = dict(f.split(":") for f in s.xdotool("getmouselocation").split())
    return int(fields["x"]), int(fields["y"])


def capture(s, w, L, T, R, B, probe):
    """Captures (L, T)-(R, B) through the overlay; `probe` is a pixel that dims."""
    w.click(150, 13)
    s.wait_for(lambda: s.screenshot().pixel(*probe) == dimmed(bands(*probe)), 5, "no overlay")
    s.xdotool("mousemove", L, T, "mousedown", 1)
    for i in range(1, 5):
        s.xdotool("mousemove", L + (R - L) * i // 4, T + (B - T) * i // 4)
    s.xdotool("mouseup", 1)
    s.xdotool("mousemove", (L + R) // 2, (T + B) // 2)
    time.sleep(0.2)
    shot = s.screenshot()
    s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    s.wait_for(lambda: s.screenshot().pixel(*probe) == bands(*probe), 5, "overlay stayed")
    return shot


def save_captured(s, w, name):
    """Saves the captured picture as name.bmp beside the program; answers its pixels."""
    w.click(*NAME_EDIT)
    s.xdotool("key", "ctrl+a", "BackSpace")
    s.xdotool("type", name)
    w.click(*SAVE_CAPTURED)
    box = s.find_window(BOX_TITLE)
    s.xdotool("windowfocus", "--sync", box, "key", "Return")
    s.wait_message_box_gone()
    return read_bmp(os.path.join(w.dir, name + ".bmp"))


def check_picture(picture, L, T, R, B, desktop_right, desktop_bottom, what):
    """The picture of the selection (L, T, R, B) with its strip, cut at the desktop."""
    width, height, pixels = picture
    want_w, want_h = min(R + 100, desktop_right) - L, min(B + 100, desktop_bottom) - T
    check((width, height) == (want_w, want_h), f"{what}: {width} x {height}, not {want_w} x {want_h}")
    bad = [(x, y) for y in range(height) for x in range(width)
           if pixels[(x, y)] != seen(L + x, T + y)]
    check(not bad, f"{what}: {len(bad)} pixels differ, first at {bad[:3]}")


def test_captures_across_the_border_and_on_the_second_screen():
    with Session(xorg_config="xorg-two-screens.conf") as s:
        w = start(s)
        # From the first screen across the border; the strip reaches below the second
        # screen, where nothing shows: black there.
        L, T, R, B = 1800, 880, 2040, 1000
        shot = capture(s, w, L, T, R, B, probe=(2500, 100))
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "screens_overlay_across.png"))
        for x, y in ((L, T + 30), (R - 1, T + 30), (1919, T), (1920, B - 1)):
            check(shot.pixel(x, y) == OUTLINE, f"outline at ({x},{y}) is {shot.pixel(x, y)}")
        for x, y in ((1919, 950), (1920, 950), (R - 3, B - 3)):
            check(shot.pixel(x, y) == bands(x, y), f"interior ({x},{y}) is not clean")
        for x, y in ((2500, 500), (3199, 1023), (100, 100)):
            check(shot.pixel(x, y) == dimmed(bands(x, y)), f"({x},{y}) is not dimmed")
        check_picture(save_captured(s, w, "across"), L, T, R, B, 3200, 1080, "across the border")

        # Wholly on the second screen.
        L, T, R, B = 2500, 300, 2700, 450
        capture(s, w, L, T, R, B, probe=(20, 20))
        check_picture(save_captured(s, w, "second"), L, T, R, B, 3200, 1080, "second screen")


def test_magnifier_zooms_places_and_nudges_on_the_second_screen():
    with Session(xorg_config="xorg-two-screens.conf") as s:
        w = start(s)
        w.click(150, 38)  # 打开放大镜
        s.wait_for(lambda: s.screenshot().pixel(315, 190) == GREY, 5, "no magnifier")
        px, py = 2600, 600
        s.xdotool("mousemove", px, py)
        time.sleep(0.4)
        bad = zoom_mismatches(s.screenshot(), px, py)
        check(not bad, f"{len(bad)} zoom pixels differ on the second screen, first {bad[:3]}")

        # The corner rule by the second screen: near its top-left, to its top-right; near
        # its top-right, to its top-left (not the desktop's).
        def magnifier_at(left):
            shot = s.screenshot()
            return shot.pixel(left + 315, 190) == GREY and shot.pixel(left + 205, 5) == GREY
        s.xdotool("mousemove", 2000, 100)
        s.wait_for(lambda: magnifier_at(3200 - 320), 3, "it did not go to the second's top-right")
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "screens_magnifier.png"))
        s.xdotool("mousemove", 3100, 100)
        s.wait_for(lambda: magnifier_at(1920), 3, "it did not go to the second's top-left")

        # One pixel at a time across the border, and never onto the other screen from its
        # bottom edge, below which nothing shows.
        s.xdotool("mousemove", 1919, 500)
        for key, want in (("Right", (1920, 500)), ("Right", (1921, 500)), ("Left", (1920, 500)),
                          ("Left", (1919, 500))):
            s.xdotool("key", key)
            s.wait_for(lambda: pointer(s) == want, 3, f"{key}: pointer at {pointer(s)}, not {want}")
        s.xdotool("mousemove", 2500, 1022)
        for key, want in (("Down", (2500, 1023)), ("Down", (2500, 1023)), ("Up", (2500, 1022))):
            s.xdotool("key", key)
            time.sleep(0.15)
            s.wait_for(lambda: pointer(s) == want, 3, f"{key}: pointer at {pointer(s)}, not {want}")


def test_randr_monitors_at_scales_1_and_1_5_capture_what_the_overlay_showed():
    with Session(xorg_config="xorg-randr-monitors.conf") as s:
        # Two RandR monitors on the one screen; Qt makes a screen of each, and scales the
        # second by 1.5.
        s.run(["xrandr", "--setmonitor", "first", "1920/508x1080/286+0+0", "DUMMY0"])
        s.run(["xrandr", "--setmonitor", "second", "1280/338x1024/270+1920+0", "none"])
        s.env["QT_SCREEN_SCALE_FACTORS"] = "first=1;second=1.5"
        w = start(s)
        L, T, R, B = 1700, 400, 2300, 700
        shot = capture(s, w, L, T, R, B, probe=(2500, 100))
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "screens_randr_overlay.png"))
        # The overlay covers both monitors, every device pixel its own: dimmed outside the
        # selection, clean inside, the outline on its edges.
        for x, y in ((2500, 100), (3199, 1023), (1000, 100), (1919, 300), (1920, 300)):
            check(shot.pixel(x, y) == dimmed(bands(x, y)), f"({x},{y}) is not dimmed")
        for x, y in ((1919, 500), (1920, 500), (1921, 501), (2297, 697)):
            check(shot.pixel(x, y) == bands(x, y), f"interior ({x},{y}) is not clean")
        for x, y in ((L, 500), (R - 1, 500), (1920, T), (1921, B - 1)):
            check(shot.pixel(x, y) == OUTLINE, f"outline at ({x},{y}) is {shot.pixel(x, y)}")
        check_picture(save_captured(s, w, "scaled"), L, T, R, B, 3200, 1080, "mixed scales")


if __name__ == "__main__":
    main([test_captures_across_the_border_and_on_the_second_screen,
          test_magnifier_zooms_places_and_nudges_on_the_second_screen,
          test_randr_monitors_at_scales_1_and_1_5_capture_what_the_overlay_showed])
