"""The Windows program under Wine on two monitors side by side (Xorg's dummy driver,
xorg-two-screens.conf: 1920 x 1080 at (0, 0) and 1280 x 1024 right of it). Wine tells the
virtual screen (SM_XVIRTUALSCREEN and its family: 3200 x 1080 at (0, 0)) and both monitors
(EnumDisplayMonitors) from the X server's Xinerama screens. The overlay covers both; a
capture wholly on the second monitor is exact; the magnifier zooms and takes its corner
there, and an arrow moves the pointer by one pixel, across the border too, never onto the
other monitor. Wine cannot show a monitor at negative coordinates (X has none) nor
monitors of different scales: unit tests cover those."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import wine  # noqa: E402
from bmp import read_bmp  # noqa: E402
from harness import Session, check, main  # noqa: E402
from pattern import bands, dimmed, seen, zoom_mismatches  # noqa: E402
from win32_test_program import EXE, PREFIX, Program, drag, wait_pixel  # noqa: E402

ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
GREY = (192, 192, 192)
PROBE = (2500, 100)  # on the second monitor, covered by no window


def pointer(s):
    fields = dict(f.split(":") for f in s.xdotool("getmouselocation").split())
    return int(fields["x"]), int(fields["y"])


def start(s):
    p = Program(s, EXE, windows=True)
    # Wine paints the root window black when its desktop starts: the pattern goes on after.
    s.paint_root(PAINT_ROOT, "bands")
    return p


def test_capture_on_the_second_monitor():
    with Session(xorg_config="xorg-two-screens.conf") as s:
        p = start(s)
        try:
            p.click(150, 13)
            wait_pixel(s, PROBE, dimmed(bands(*PROBE)), "no overlay on the second monitor")
            L, T, R, B = 2500, 300, 2700, 450
            drag(s, L, T, R, B)
            s.xdotool("mousemove", 2600, 380)
            time.sleep(0.3)
            if ARTIFACTS:
                s.save_png(os.path.join(ARTIFACTS, "win32_screens_overlay.png"))
            s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
            wait_pixel(s, PROBE, bands(*PROBE), "overlay stayed")
            p.type_name("second")
            p.click(106 + 44, 77 + 12)  # 保存图片
            p.answer_message()
            width, height, pixels = read_bmp(os.path.join(p.folder, "second.bmp"))
            check((width, height) == (R + 100 - L, B + 100 - T), f"picture {width} x {height}")
            bad = [(x, y) for y in range(height) for x in range(width)
                   if pixels[(x, y)] != seen(L + x, T + y)]
            check(not bad, f"{len(bad)} pixels differ, first at {bad[:3]}")
        finally:
            p.stop()


def test_magnifier_and_arrows_on_the_second_monitor():
    with Session(xorg_config="xorg-two-screens.conf") as s:
        p = start(s)

        def press(key):
            s.xdotool("windowfocus", "--sync", p.wid, "key", key)

        def move_pointer(x, y):
            # Within 100 ms of its own last pointer move Wine answers the position it set,
            # not the X server's: a warp by xdotool must wait that long to be seen.
            s.xdotool("mousemove", x, y)
            time.sleep(0.2)

        def magnifier_at(left):
            shot = s.screenshot()
            return shot.pixel(left + 315, 190) == GREY and shot.pixel(left + 205, 5) == GREY
        try:
            p.click(150, 38)
            px, py = 2600, 600
            s.xdotool("mousemove", px, py)
            s.wait_for(lambda: magnifier_at(0), 5, "no magnifier at the top-left")
            time.sleep(0.5)
            bad = zoom_mismatches(s.screenshot(), px, py)
            check(not bad, f"{len(bad)} zoom pixels differ, first {bad[:3]}")
            s.xdotool("mousemove", 2000, 100)
            s.wait_for(lambda: magnifier_at(3200 - 320), 3, "not at the second's top-right")
            if ARTIFACTS:
                s.save_png(os.path.join(ARTIFACTS, "win32_screens_magnifier.png"))
            move_pointer(2500, 500)
            for key, want in (("Left", (2499, 500)), ("Right", (2500, 500)), ("Up", (2500, 499))):
                press(key)
                s.wait_for(lambda: pointer(s) == want, 3, f"{key}: pointer at {pointer(s)}")
            move_pointer(1920, 700)
            for key, want in (("Left", (1919, 700)), ("Right", (1920, 700))):
                press(key)
                s.wait_for(lambda: pointer(s) == want, 3, f"{key}: pointer at {pointer(s)}")
            # Below the second monitor nothing shows: Down at its bottom edge stays there.
            move_pointer(2500, 1023)
            press("Down")
            time.sleep(0.3)
            check(pointer(s) == (2500, 1023), f"Down at the bottom edge: pointer at {pointer(s)}")
            check(p.proc.poll() is None, "the program ended")
        finally:
            p.stop()


if __name__ == "__main__":
    if not (EXE and PREFIX and os.path.exists(EXE)):
        print("no Windows program or Wine prefix given: skipped")
        sys.exit(77)
    wine.prepare(PREFIX)
    main([test_capture_on_the_second_monitor, test_magnifier_and_arrows_on_the_second_monitor])
