"""Ctrl+1 from any application, the magnifier over a known pattern, and the arrow keys
that move the pointer by one pixel while it is open. A tiny X client (key_client) stands
for the application the user works in and records the keys it receives."""

import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import Session, check, main  # noqa: E402
from pattern import bands, dimmed, zoom_mismatches  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
KEY_CLIENT = os.environ["QIRVO_KEY_CLIENT"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
TITLE = "Lumetra-Qirvo出品"
CLIENT = "qirvo-key-client"
GREY = (192, 192, 192)
PROBE = (1200, 100)  # covered by no window: dimmed while the overlay shows


class Client:
    def __init__(self, s, grab_ctrl1=False):
        self.s = s
        self.log = os.path.join(s.tmp, f"keys-{time.time()}.log")
        argv = [KEY_CLIENT, self.log] + (["--grab-ctrl1"] if grab_ctrl1 else [])
        proc = s.spawn(argv)
        s.wait_for(lambda: os.path.exists(self.log) and "ready" in open(self.log).read(), 15,
                   "key client did not start")
        check(proc.poll() is None, f"key client ended with {proc.returncode}")
        self.wid = s.find_window(CLIENT)

    def presses(self):
        return [line.split()[1:] for line in open(self.log).read().splitlines()
                if line.startswith("press")]

    def focus(self):
        self.s.xdotool("windowactivate", "--sync", self.wid)
        self.s.wait_for(lambda: self.s.xdotool("getwindowfocus") == self.wid, 5,
                        "key client did not get the focus")


def start(s, client_first=None):
    s.paint_root(PAINT_ROOT, "bands")
    client = client_first
    s.spawn([BINARY])
    wid = s.find_window(TITLE)
    time.sleep(0.3)
    return wid, s.window_geometry(wid), client


def click_magnifier_button(s, main):
    x, y, _, _ = main
    s.xdotool("mousemove", x + 150, y + 38, "click", 1)


def magnifier_at(s, left):
    """True when the magnifier's grey face shows with its top-left corner at (left, 0)."""
    shot = s.screenshot()
    return shot.pixel(left + 315, 190) == GREY and shot.pixel(left + 205, 5) == GREY


def wait_overlay(s, want=True):
    value = dimmed(bands(*PROBE)) if want else bands(*PROBE)
    s.wait_for(lambda: s.screenshot().pixel(*PROBE) == value, 5,
               "no capture overlay" if want else "the overlay stayed")


def pointer(s):
    fields = dict(f.split(":") for f in s.xdotool("getmouselocation").split())
    return int(fields["x"]), int(fields["y"])


def arrow_presses(client):
    return [p for p in client.presses() if p[0] in ("Left", "Right", "Up", "Down")]


def test_ctrl1_from_another_application_opens_the_overlay():
    with Session() as s:
        wid, main, _ = start(s)
        client = Client(s)
        for lock in (None, "Caps_Lock", "Num_Lock"):
            if lock:
                s.xdotool("key", lock)  # the lock goes on and stays on
            client.focus()
            s.xdotool("key", "ctrl+1")
            wait_overlay(s)
            s.xdotool("mousemove", 1000, 900, "click", 3)
            wait_overlay(s, want=False)
            if lock:
                s.xdotool("key", lock)
        check(not [p for p in client.presses() if p[0] == "1"], "the client got Ctrl+1")
        # Also while MainWindow is minimised.
        s.xdotool("windowminimize", "--sync", wid)
        client.focus()
        s.xdotool("key", "ctrl+1")
        wait_overlay(s)


def test_program_runs_when_another_client_holds_ctrl1():
    with Session() as s:
        client = Client(s, grab_ctrl1=True)
        proc_count = len(s.procs)
        wid, main, _ = start(s)
        program = s.procs[proc_count]
        time.sleep(0.5)
        check(program.poll() is None, "the program ended")
        res = s.run(["xdotool", "search", "--name", "Qirvo提示"], check_rc=False)
        check(not res.stdout.strip(), "a message box appeared")
        # Ctrl+1 stays with the client that holds it; the capture button still captures.
        s.xdotool("key", "ctrl+1")
        s.wait_for(lambda: [p for p in client.presses() if p[0] == "1"], 5,
                   "the holding client did not get Ctrl+1")
        time.sleep(0.3)
        check(s.screenshot().pixel(*PROBE) == bands(*PROBE), "Ctrl+1 opened the overlay")
        x, y, _, _ = main
        s.xdotool("mousemove", x + 150, y + 13, "click", 1)
        wait_overlay(s)
        s.xdotool("mousemove", 1000, 900, "click", 3)
        wait_overlay(s, want=False)
        check(program.poll() is None, "the program ended")


def test_zoom_and_crosshair_match_the_pattern():
    with Session() as s:
        _, main, _ = start(s)
        click_magnifier_button(s, main)
        s.wait_for(lambda: magnifier_at(s, 0), 5, "no magnifier at the top-left")
        px, py = 1000, 500
        s.xdotool("mousemove", px, py)
        time.sleep(0.4)
        shot = s.screenshot()
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "magnifier_over_pattern.png"))
        bad = zoom_mismatches(shot, px, py)
        check(not bad, f"{len(bad)} zoom pixels differ, first {bad[:3]}")
        # The swatch inside its one-pixel border shows the colour under the pointer.
        for x, y in ((282, 57), (290, 66), (299, 74)):
            check(shot.pixel(x, y) == bands(px, py), f"swatch at ({x},{y}) is {shot.pixel(x, y)}")


def test_arrows_move_the_pointer_and_never_reach_the_client():
    with Session() as s:
        wid, main, _ = start(s)
        client = Client(s)
        click_magnifier_button(s, main)
        s.wait_for(lambda: magnifier_at(s, 0), 5, "no magnifier")
        check(s.xdotool("getactivewindow") == wid, "the magnifier took the focus on opening")
        client.focus()
        s.xdotool("mousemove", 1000, 500)
        for key, want in (("Left", (999, 500)), ("Right", (1000, 500)), ("Up", (1000, 499)),
                          ("Down", (1000, 500)), ("Left", (999, 500)), ("Left", (998, 500))):
            s.xdotool("key", key)
            s.wait_for(lambda: pointer(s) == want, 3, f"{key}: pointer at {pointer(s)}, not {want}")
        check(s.xdotool("getwindowfocus") == client.wid, "the client lost the focus")
        # Held down, the key repeats: one pixel per repeat, none of them reaching the client.
        s.xdotool("keydown", "Right")
        time.sleep(1.0)
        s.xdotool("keyup", "Right")
        time.sleep(0.2)
        repeated = pointer(s)[0] - 998
        check(repeated >= 2 and pointer(s)[1] == 500, f"held Right moved to {pointer(s)}")
        check(not arrow_presses(client), f"the client got {arrow_presses(client)}")
        # With Shift the arrow is not taken: it reaches the client, the pointer stays.
        before = pointer(s)
        s.xdotool("key", "shift+Left")
        s.wait_for(lambda: arrow_presses(client), 3, "Shift+Left did not reach the client")
        check(arrow_presses(client)[0][0] == "Left" and int(arrow_presses(client)[0][1]) & 1,
              f"the client got {arrow_presses(client)}")
        check(pointer(s) == before, "Shift+Left moved the pointer")
        # Closed, the magnifier gives the arrows back.
        click_magnifier_button(s, main)
        s.wait_for(lambda: not magnifier_at(s, 0), 5, "the magnifier did not close")
        client.focus()
        s.xdotool("mousemove", 1000, 500)
        s.xdotool("key", "Left")
        s.wait_for(lambda: len(arrow_presses(client)) == 2, 3, "Left did not reach the client")
        check(pointer(s) == (1000, 500), "Left moved the pointer after closing")
        print(f"  (held Right for 1 s: {repeated} one-pixel steps)")


def test_window_moves_away_from_the_pointer():
    with Session() as s:
        _, main, _ = start(s)
        click_magnifier_button(s, main)
        s.wait_for(lambda: magnifier_at(s, 0), 5, "no magnifier")
        s.xdotool("mousemove", 100, 100)
        s.wait_for(lambda: magnifier_at(s, 1280 - 320), 3, "it did not move to the top-right")
        check(s.screenshot().pixel(315, 190) == bands(315, 190), "the top-left is not clear")
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "magnifier_top_right.png"))
        s.xdotool("mousemove", 1100, 100)
        s.wait_for(lambda: magnifier_at(s, 0), 3, "it did not move back to the top-left")


def test_ctrl1_closes_the_magnifier_and_frees_the_arrows():
    with Session() as s:
        _, main, _ = start(s)
        click_magnifier_button(s, main)
        s.wait_for(lambda: magnifier_at(s, 0), 5, "no magnifier")
        s.xdotool("mousemove", 1000, 500)
        s.xdotool("key", "ctrl+1")
        wait_overlay(s)
        # The overlay has the arrows now: they edit the selection, not the pointer.
        s.xdotool("key", "Left")
        time.sleep(0.2)
        check(pointer(s) == (1000, 500), f"Left moved the pointer to {pointer(s)}")
        s.xdotool("click", 3)
        wait_overlay(s, want=False)
        time.sleep(0.3)
        check(s.screenshot().pixel(315, 190) == bands(315, 190), "the magnifier is still open")


def magnifier_at_scale(scale):
    # The window and its zoom grow with the scale factor; placement, the zoom's source
    # and the nudges stay in screen pixels: each screen pixel takes 10 x 10 pixels of the
    # zoom canvas, each of those a block of device pixels (layout pixel v begins on device
    # pixel floor(v * scale + 0.5)).
    def edge(v):
        return math.floor(v * scale + 0.5)

    def canvas_pixel(d):
        v = int(d / scale)
        while edge(v) > d:
            v -= 1
        while edge(v + 1) <= d:
            v += 1
        return v

    with Session(scale=scale) as s:
        _, main, _ = start(s)
        x, y, _, _ = main
        s.xdotool("mousemove", x + edge(150), y + edge(38), "click", 1)
        s.xdotool("mousemove", 1000, 600)
        s.xdotool("key", "Left", "Up")
        s.wait_for(lambda: pointer(s) == (999, 599), 3, f"nudged to {pointer(s)}")
        s.xdotool("mousemove", 100, 100)
        left = 1280 - edge(320)
        s.wait_for(lambda: s.screenshot().pixel(1275, edge(200) - 5) == GREY, 3,
                   "not at the top-right")
        # The move and the new zoom may reach the screen in different frames: wait for the
        # zoom of the new place before reading it pixel by pixel.
        s.wait_for(lambda: s.screenshot().pixel(left + edge(101), edge(101)) == bands(100, 100),
                   3, "the zoom did not follow the pointer")
        shot = s.screenshot()
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, f"magnifier_scale{scale}.png"))
        check(shot.pixel(left - 3, 100) == bands(left - 3, 100), "not flush with the right edge")
        for zy in range(0, edge(200), 7):
            for zx in range(0, edge(200), 3):
                sx = 100 - 10 + canvas_pixel(zx) // 10
                sy = 100 - 10 + canvas_pixel(zy) // 10
                if 95 <= canvas_pixel(zx) < 115 and 95 <= canvas_pixel(zy) < 115:
                    continue  # the crosshair
                check(shot.pixel(left + zx, zy) == bands(sx, sy),
                      f"zoom at ({zx},{zy}) is {shot.pixel(left + zx, zy)}, want {bands(sx, sy)}")


def test_scale_factors_keep_screen_pixels():
    for scale in (1.5, 2):
        magnifier_at_scale(scale)


if __name__ == "__main__":
    main([test_ctrl1_from_another_application_opens_the_overlay,
          test_program_runs_when_another_client_holds_ctrl1,
          test_zoom_and_crosshair_match_the_pattern,
          test_arrows_move_the_pointer_and_never_reach_the_client,
          test_window_moves_away_from_the_pointer,
          test_ctrl1_closes_the_magnifier_and_frees_the_arrows,
          test_scale_factors_keep_screen_pixels])
