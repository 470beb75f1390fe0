"""Region capture on a real X display: the dimmed overlay, a dragged selection, finishing
with a double-click, and leaving with a right press."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import Session, check, main  # noqa: E402
from pattern import bands, dimmed  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
POPUP_WINDOW = os.environ.get("QIRVO_POPUP_WINDOW")
KEY_CLIENT = os.environ.get("QIRVO_KEY_CLIENT")
OVLAT = os.environ.get("QIRVO_OVLAT")
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
TITLE = "Lumetra-Qirvo出品"
OUTLINE = (96, 200, 253)


def start(s):
    s.paint_root(PAINT_ROOT, "bands")
    s.spawn([BINARY])
    wid = s.find_window(TITLE)
    time.sleep(0.3)
    return wid, s.window_geometry(wid)


def click_capture_button(s, main, scale=1):
    x, y, _, _ = main
    s.xdotool("mousemove", x + 150 * scale, y + 13 * scale, "click", 1)


def wait_overlay(s, probe=(20, 20)):
    """Waits until the screen shows the dimmed desktop at `probe`."""
    want = dimmed(bands(*probe))
    s.wait_for(lambda: s.screenshot().pixel(*probe) == want, 5, "no dimmed overlay")


def wait_no_overlay(s, probe=(20, 20)):
    want = bands(*probe)
    s.wait_for(lambda: s.screenshot().pixel(*probe) == want, 5, "overlay did not close")


def drag(s, x1, y1, x2, y2):
    s.xdotool("mousemove", x1, y1, "mousedown", 1)
    for i in range(1, 6):
        s.xdotool("mousemove", x1 + (x2 - x1) * i // 5, y1 + (y2 - y1) * i // 5)
    s.xdotool("mouseup", 1)


def capture_by_dragging_and_double_click(scale):
    with Session(scale=scale) as s:
        wid, main = start(s)
        click_capture_button(s, main, scale)
        wait_overlay(s)
        L, T, R, B = 100, 120, 260, 230
        drag(s, L, T, R, B)
        s.xdotool("mousemove", 180, 180)  # inside: the next press moves nothing
        time.sleep(0.3)
        shot = s.screenshot()
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, f"capture_overlay_x{scale}.png"))
        # Outline on columns L and R - 1, rows T and B - 1; clean inside; dimmed outside.
        for x, y in ((L, T + 20), (R - 1, T + 30), (L + 40, T), (L + 50, B - 1)):
            check(shot.pixel(x, y) == OUTLINE, f"outline at ({x},{y}) is {shot.pixel(x, y)}")
        for x, y in ((L + 10, T + 10), (R - 3, B - 3), (150, 170)):
            check(shot.pixel(x, y) == bands(x, y), f"interior ({x},{y}) is not clean")
        for x, y in ((L - 5, T + 20), (R + 5, T + 20), (900, 100), (L + 20, B + 5)):
            check(shot.pixel(x, y) == dimmed(bands(x, y)), f"outside ({x},{y}) is not dimmed")
        # Handles: 4 x 4 at the corners, e.g. the top-left covers L-2..L+1 x T-2..T+1.
        check(shot.pixel(L - 2, T - 2) == OUTLINE, "top-left handle missing")
        s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
        wait_no_overlay(s)
        time.sleep(0.3)
        shot = s.screenshot()
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, f"after_capture_x{scale}.png"))
        x, y, _, _ = s.window_geometry(wid)
        # 画板2 at (1, 1) of the client shows the selection's top-left 100 x 100 pixels,
        # each picture pixel a block of scale x scale screen pixels.
        for py in range(0, 100, 3):
            for px in range(0, 100, 3):
                got = shot.pixel(x + scale + scale * px + scale - 1,
                                 y + scale + scale * py + scale - 1)
                check(got == bands(L + px, T + py),
                      f"画板2 pixel ({px},{py}) is {got}, want {bands(L + px, T + py)}")


def test_capture_by_dragging_and_double_click():
    capture_by_dragging_and_double_click(1)


def test_capture_is_pixel_exact_at_scale_factor_2():
    capture_by_dragging_and_double_click(2)


def test_a_drag_brought_back_captures_what_the_overlay_shows():
    with Session() as s:
        wid, main = start(s)
        click_capture_button(s, main)
        wait_overlay(s)
        # Drawn out to (1100, 500), then straight back to the press point: corners on one
        # point make no rectangle, so the selection stays, and the overlay must show it.
        L, T, R, B = 900, 300, 1100, 500
        s.xdotool("mousemove", L, T, "mousedown", 1)
        for i in range(1, 6):
            s.xdotool("mousemove", L + (R - L) * i // 5, T + (B - T) * i // 5)
        s.xdotool("mousemove", L, T)
        s.xdotool("mouseup", 1)
        time.sleep(0.3)
        shot = s.screenshot()
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "capture_drag_brought_back.png"))
        for x, y in ((L + 100, T), (R - 1, T + 100), (L, T + 100), (L + 100, B - 1)):
            check(shot.pixel(x, y) == OUTLINE, f"outline at ({x},{y}) is {shot.pixel(x, y)}")
        check(shot.pixel(L + 50, T + 50) == bands(L + 50, T + 50), "interior is not clean")
        check(shot.pixel(R + 10, B + 10) == dimmed(bands(R + 10, B + 10)),
              "outside is not dimmed")
        s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
        wait_no_overlay(s)
        time.sleep(0.3)
        shot = s.screenshot()
        x, y, _, _ = s.window_geometry(wid)
        for py in range(0, 100, 7):
            for px in range(0, 100, 7):
                got = shot.pixel(x + 1 + px, y + 1 + py)
                check(got == bands(L + px, T + py), f"画板2 pixel ({px},{py}) is {got}")


def test_arrow_keys_and_wheel_edit_the_selection():
    with Session() as s:
        _, main = start(s)
        click_capture_button(s, main)
        wait_overlay(s)
        L, T, R, B = 100, 120, 200, 200
        drag(s, L, T, R, B)
        s.xdotool("mousemove", 150, 160)
        # Right moves the whole selection by one; Shift+Down moves only its bottom edge;
        # a wheel notch away from the user grows it by one on every side.
        s.xdotool("key", "Right", "shift+Down")
        s.xdotool("click", 4)
        # Right: L+1, R+1. Shift+Down: B+1. Wheel +1: every side one pixel out.
        L, T, R, B = L + 1 - 1, T - 1, R + 1 + 1, B + 1 + 1
        time.sleep(0.3)
        shot = s.screenshot()
        for x, y in ((L, T + 30), (R - 1, T + 30), (L + 40, T), (L + 40, B - 1)):
            check(shot.pixel(x, y) == OUTLINE, f"outline at ({x},{y}) is {shot.pixel(x, y)}")
        for x, y in ((L - 1, T + 30), (R, T + 30), (L + 40, B)):
            check(shot.pixel(x, y) == dimmed(bands(x, y)), f"({x},{y}) should be dimmed")
        s.xdotool("click", 3)
        wait_no_overlay(s)


def test_right_press_leaves_without_capturing():
    with Session() as s:
        wid, main = start(s)
        x, y, _, _ = main
        before = s.screenshot().pixel(x + 50, y + 50)
        click_capture_button(s, main)
        wait_overlay(s)
        drag(s, 300, 300, 360, 380)
        s.xdotool("mousemove", 320, 320, "click", 3)
        wait_no_overlay(s)
        time.sleep(0.2)
        check(s.screenshot().pixel(x + 50, y + 50) == before, "画板2 changed after a right press")


def test_overlay_stays_above_a_window_opened_later():
    # The overlay bypasses the window manager, so nothing else keeps it on top: a window
    # that another program maps meanwhile, managed or not, must not cover it, and keys
    # still reach the overlay.
    with Session() as s:
        _, main = start(s)
        click_capture_button(s, main)
        wait_overlay(s)
        cx, cy = s.width // 2, s.height // 2  # where the new windows appear
        before = s.screenshot().pixel(cx, cy)
        s.spawn(["xmessage", "-center", "-buttons", "", "a window opened later"], quiet=True)
        s.xdotool("windowraise", s.find_window("xmessage"))
        s.spawn([POPUP_WINDOW, *map(str, (cx - 50, cy - 50, 100, 100))])
        time.sleep(1.0)
        check(s.screenshot().pixel(cx, cy) == before, "a window opened later covers the overlay")
        L, T, R, B = 100, 120, 200, 200
        drag(s, L, T, R, B)
        s.xdotool("mousemove", 150, 160, "key", "Right")
        time.sleep(0.3)
        check(s.screenshot().pixel(R, T + 30) == OUTLINE, "keys do not reach the overlay")
        s.xdotool("click", 3)
        wait_no_overlay(s)


def dimmed_everywhere(overlay, live):
    """The pixels where `overlay` is not `live` dimmed, on a grid of every third pixel."""
    return [(x, y) for y in range(0, live.height, 3) for x in range(0, live.width, 3)
            if overlay.pixel(x, y) != dimmed(live.pixel(x, y))]


def test_every_capture_shows_the_screen_as_it_is_now():
    # The overlay's buffers and windows live on from capture to capture: each one must
    # still show the screen of its own moment, from its first frame on, and never what
    # an earlier capture found. A red window comes and goes between captures; the probe
    # watches the first pixel the X server shows there after the trigger.
    with Session() as s:
        _, main = start(s)
        x, y, _, _ = main
        red = (400, 600, 300, 200)
        probe = (red[0] + 20, red[1] + 20)
        popup = None
        for round, (trigger, with_red) in enumerate(
                (("button", False), ("button", True), ("ctrl+1", False), ("ctrl+1", True))):
            if with_red and popup is None:
                popup = s.spawn([POPUP_WINDOW, *map(str, red)])
            elif not with_red and popup is not None:
                popup.kill()
                popup.wait()
                popup = None
            want = (255, 0, 0) if with_red else bands(*probe)
            s.wait_for(lambda: s.screenshot().pixel(*probe) == want, 5, "red window not as asked")
            s.xdotool("mousemove", x + 150, y + 13)
            time.sleep(0.3)
            live = s.screenshot()
            if OVLAT:
                how = ["@click", x + 150, y + 13] if trigger == "button" else ["@key", "ctrl+1"]
                out = s.run([OVLAT, *map(str, (*probe, 3000, 150, *how))]).stdout.decode()
                first = int(dict(f.split("=", 1) for f in out.split())["first"], 16)
                r, g, b = dimmed(want)
                check(first == (r << 16) | (g << 8) | b,
                      f"round {round}: the first frame showed {first:06x} at the red window")
            elif trigger == "button":
                click_capture_button(s, main)
            else:
                s.xdotool("key", "ctrl+1")
            wait_overlay(s)
            time.sleep(0.2)
            wrong = dimmed_everywhere(s.screenshot(), live)
            check(not wrong, f"round {round}: the overlay differs from the screen dimmed at "
                             f"{len(wrong)} pixels, first {wrong[:3]}")
            s.xdotool("mousemove", 100, 100, "click", 3)
            wait_no_overlay(s)


def test_no_overlay_while_a_message_box_waits():
    # The overlay would open above the modal box and take no input at all: the screen would
    # stay covered until the program is killed. Ctrl+1, from the box or from another
    # application, brings the box forward instead; the button cannot be reached. Once the
    # box is answered, Ctrl+1 captures again.
    with Session() as s:
        _, main = start(s)
        x, y, _, _ = main
        s.xdotool("mousemove", x + 150, y + 89, "click", 1)  # 保存图片 before any capture
        box = s.find_window("Qirvo提示")
        client = s.spawn([KEY_CLIENT, os.path.join(s.tmp, "keys.log")])
        other = s.find_window("qirvo-key-client")
        for press in ("hotkey from the box", "button", "hotkey from another application"):
            if press == "button":
                click_capture_button(s, main)
            else:
                if press.endswith("application"):
                    s.xdotool("windowactivate", "--sync", other)
                s.xdotool("key", "ctrl+1")
            time.sleep(1.0)
            check(s.screenshot().pixel(20, 20) == bands(20, 20), f"{press}: an overlay opened")
            check(box in s.message_boxes(), f"{press}: the message box went")
        s.wait_for(lambda: s.xdotool("getactivewindow") == box, 5,
                   "Ctrl+1 did not bring the message box forward")
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "ctrl1_during_message_box.png"))
        s.xdotool("key", "Return")
        s.wait_message_box_gone(box)
        s.xdotool("key", "ctrl+1")
        wait_overlay(s)
        s.xdotool("mousemove", 1000, 900, "click", 3)
        wait_no_overlay(s)
        check(client.poll() is None, "the key client ended")


if __name__ == "__main__":
    main([test_capture_by_dragging_and_double_click, test_capture_is_pixel_exact_at_scale_factor_2,
          test_a_drag_brought_back_captures_what_the_overlay_shows,
          test_arrow_keys_and_wheel_edit_the_selection, test_right_press_leaves_without_capturing,
          test_overlay_stays_above_a_window_opened_later,
          test_every_capture_shows_the_screen_as_it_is_now,
          test_no_overlay_while_a_message_box_waits])
