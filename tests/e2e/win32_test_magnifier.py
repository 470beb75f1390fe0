"""The Windows program under Wine: Ctrl+1 starts a capture, but not while a message box
waits (it brings the box forward instead); the magnifier shows the zoom and crosshair over
a known pattern, and while it is open the four arrows move the pointer by one pixel
(clamped at the screen's edge), arrows with Shift, Ctrl or Alt go on to the application;
closed by its button, by Ctrl+1 or by 截图, it gives the arrows back. Wine hands WM_HOTKEY
over only while one of its windows has the X focus, so each key press goes to the focused
MainWindow (or its message box)."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import wine  # noqa: E402
from harness import Session, check, main  # noqa: E402
from pattern import bands, dimmed, zoom_mismatches  # noqa: E402
from win32_test_program import TITLE, EXE, PREFIX, Program, wait_pixel  # noqa: E402

ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
GREY = (192, 192, 192)
PROBE = (1200, 100)  # covered by no window: dimmed while the overlay shows


def pointer(s):
    fields = dict(f.split(":") for f in s.xdotool("getmouselocation").split())
    return int(fields["x"]), int(fields["y"])


def magnifier_at(s, left):
    shot = s.screenshot()
    return shot.pixel(left + 315, 190) == GREY and shot.pixel(left + 205, 5) == GREY


def press(p, key):
    p.s.xdotool("windowfocus", "--sync", p.wid, "key", key)


def test_ctrl1_starts_a_capture():
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        p = Program(s, EXE, windows=True)
        try:
            for _ in range(2):
                press(p, "ctrl+1")
                wait_pixel(s, PROBE, dimmed(bands(*PROBE)), "Ctrl+1 opened no overlay")
                s.xdotool("mousemove", 1000, 900, "click", 3)
                wait_pixel(s, PROBE, bands(*PROBE), "the overlay stayed")
            check(p.proc.poll() is None, "the program ended")
        finally:
            p.stop()


def test_magnifier_zoom_crosshair_and_arrows():
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        p = Program(s, EXE, windows=True)
        try:
            p.click(150, 38)
            px, py = 1000, 500
            s.xdotool("mousemove", px, py)
            s.wait_for(lambda: magnifier_at(s, 0), 5, "no magnifier at the top-left")
            time.sleep(0.5)
            shot = s.screenshot()
            if ARTIFACTS:
                s.save_png(os.path.join(ARTIFACTS, "win32_magnifier.png"))
            bad = zoom_mismatches(shot, px, py)
            check(not bad, f"{len(bad)} zoom pixels differ, first {bad[:3]}")
            for x, y in ((282, 57), (290, 66), (299, 74)):
                check(shot.pixel(x, y) == bands(px, py), f"swatch ({x},{y}) is {shot.pixel(x, y)}")
            # The red hint text lies on the grey face with nothing of a face of its own.
            hint = [shot.pixel(x, y) for x in range(210, 300) for y in range(96, 128)]
            check(any(c[0] > 150 and c[1] < 80 for c in hint), "no red hint text")
            check(all(c == GREY or c[0] >= c[1] for c in hint), "the hint has a face")

            for key, want in (("Left", (999, 500)), ("Right", (1000, 500)), ("Up", (1000, 499)),
                              ("Down", (1000, 500)), ("Left", (999, 500)), ("Left", (998, 500))):
                press(p, key)
                s.wait_for(lambda: pointer(s) == want, 3,
                           f"{key}: pointer at {pointer(s)}, not {want}")
            # At the edge the pointer stays on the screen.
            s.xdotool("mousemove", 0, 100)
            time.sleep(0.2)
            press(p, "Left")
            time.sleep(0.3)
            check(pointer(s) == (0, 100), f"Left at the edge: pointer at {pointer(s)}")
            # The magnifier moved away from the pointer; closed, it gives the arrows back.
            s.wait_for(lambda: magnifier_at(s, 1280 - 320), 3, "it did not move to the right")
            s.xdotool("mousemove", p.x + 150, p.y + 38, "click", 1)
            s.wait_for(lambda: not magnifier_at(s, 1280 - 320), 5, "it did not close")
            s.xdotool("mousemove", 1000, 500)
            press(p, "Left")
            time.sleep(0.3)
            check(pointer(s) == (1000, 500), "Left moved the pointer after closing")
            # Opened again, it takes the arrows again (new ids from the core).
            p.click(150, 38)
            s.xdotool("mousemove", 1000, 500)
            s.wait_for(lambda: magnifier_at(s, 0), 5, "it did not open again")
            press(p, "Left")
            s.wait_for(lambda: pointer(s) == (999, 500), 3, f"Left after reopening: {pointer(s)}")
            check(p.proc.poll() is None, "the program ended")
        finally:
            p.stop()


def test_no_overlay_while_a_message_box_waits():
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        p = Program(s, EXE, windows=True)
        try:
            p.click(150, 89)  # 保存图片 before any capture: a message box
            box = s.wait_for(lambda: next(iter(p.message_boxes()), None), 15, "no message box")
            for how in ("Ctrl+1", "截图"):
                if how == "Ctrl+1":
                    s.xdotool("windowfocus", "--sync", box, "key", "ctrl+1")
                else:
                    p.click(150, 13)
                time.sleep(1.0)
                check(s.screenshot().pixel(*PROBE) == bands(*PROBE), f"{how} opened an overlay")
                check(box in p.message_boxes(), f"the message box went after {how}")
            s.xdotool("windowfocus", "--sync", box, "key", "Return")
            s.wait_for(lambda: box not in p.message_boxes(), 10, "message box stayed")
            press(p, "ctrl+1")
            wait_pixel(s, PROBE, dimmed(bands(*PROBE)), "Ctrl+1 opened no overlay after the box")
            s.xdotool("mousemove", 1000, 900, "click", 3)
            wait_pixel(s, PROBE, bands(*PROBE), "the overlay stayed")
            check(p.proc.poll() is None, "the program ended")
        finally:
            p.stop()


def name_box(p):
    return next(text for kind, text in p.texts(TITLE) if kind == "Edit" and text != "1.0")


def test_arrows_with_modifiers_and_after_a_capture_reach_the_application():
    """With the magnifier open, an arrow with Shift, Ctrl or Alt moves no pointer and reaches
    the picture-name box; Ctrl+1 and 截图 close the magnifier and give plain arrows back."""
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        p = Program(s, EXE, windows=True)
        try:
            p.click(44 + 40, 105 + 10)
            s.xdotool("type", "abc")
            p.click(150, 38)  # 打开放大镜
            s.wait_for(lambda: magnifier_at(s, 0) or magnifier_at(s, 1280 - 320), 5,
                       "no magnifier")
            p.click(44 + 40, 105 + 10)  # the keyboard to the box again
            s.xdotool("mousemove", 1000, 500)
            for key in ("shift+Left", "ctrl+Left", "alt+Left"):
                press(p, key)
                time.sleep(0.3)
                check(pointer(s) == (1000, 500), f"{key} moved the pointer to {pointer(s)}")
            # Shift+Left reached the box and selected the last letter, which X replaces.
            press(p, "End")
            press(p, "shift+Left")
            press(p, "X")
            s.wait_for(lambda: name_box(p) == "abX", 5, f"the box holds {name_box(p)!r}")

            for how in ("ctrl+1", "截图"):
                press(p, "Left")
                s.wait_for(lambda: pointer(s) == (999, 500), 3, f"Left did not nudge: {pointer(s)}")
                s.xdotool("mousemove", 1000, 500)
                if how == "ctrl+1":
                    press(p, "ctrl+1")
                else:
                    p.click(150, 13)
                    s.xdotool("mousemove", 1000, 500)
                wait_pixel(s, PROBE, dimmed(bands(*PROBE)), f"{how} opened no overlay")
                s.xdotool("mousemove", 1000, 500, "click", 3)
                wait_pixel(s, PROBE, bands(*PROBE), "the overlay stayed")
                check(not magnifier_at(s, 0) and not magnifier_at(s, 1280 - 320),
                      f"the magnifier stayed after {how}")
                p.click(44 + 40, 105 + 10)
                s.xdotool("mousemove", 1000, 500)
                press(p, "End")
                press(p, "Left")
                time.sleep(0.3)
                check(pointer(s) == (1000, 500), f"Left moved the pointer after {how}")
                press(p, "Y")  # the box had the Left: Y goes before the last letter
                want = "abYX" if how == "ctrl+1" else "abYYX"
                s.wait_for(lambda: name_box(p) == want, 5, f"the box holds {name_box(p)!r}")
                if how == "ctrl+1":
                    p.click(150, 38)  # open it again for 截图
                    s.wait_for(lambda: magnifier_at(s, 0) or magnifier_at(s, 1280 - 320), 5,
                               "no magnifier the second time")
                    p.click(44 + 40, 105 + 10)
                    s.xdotool("mousemove", 1000, 500)
            check(p.proc.poll() is None, "the program ended")
        finally:
            p.stop()


if __name__ == "__main__":
    if not (EXE and PREFIX and os.path.exists(EXE)):
        print("no Windows program or Wine prefix given: skipped")
        sys.exit(77)
    wine.prepare(PREFIX)
    main([test_ctrl1_starts_a_capture, test_magnifier_zoom_crosshair_and_arrows,
          test_no_overlay_while_a_message_box_waits,
          test_arrows_with_modifiers_and_after_a_capture_reach_the_application])
