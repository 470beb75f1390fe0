"""The main workflow in a Wayland session, end to end: the capture overlay shows the
dimmed screen exactly, a drag and a double-click take the region, 保存图片 writes it
exact, and `qirvo --capture` opens the overlay of the running program. On GNOME Shell also
the magnifier: the user shares the screen once, the zoom and the swatch follow the pointer,
the arrows move it by one pixel, closing it ends the stream, and a second opening asks
nothing. On GNOME Shell the
snapshot comes from the desktop portal (with the permission granted beforehand, as a
user's one "Allow" grants it; denied, a message says so and no overlay opens); on sway
from wlr-screencopy.

usage: test_wayland.py gnome|sway"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (ARTIFACTS, CAPTURE_BUTTON, MAGNIFIER_BUTTON, NAME_EDIT,  # noqa: E402
                     SAVE_CAPTURED, Desktop, Failure, bands, check, dimmed, load_ppm,
                     region_matches, wait_for)

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from bmp import read_bmp  # noqa: E402
from harness import main  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
VPTR = os.environ.get("QIRVO_VPTR")
# The lower right of the 1920 x 1080 screen shows nothing but the pattern (MainWindow opens
# at the top left on GNOME and in the middle on sway).
QUARTER = (1200, 700, 1920, 1080)
PROBE = (1800, 1000)
SELECTION = (1300, 750, 1500, 900)


class Gnome(Desktop):
    name = "gnome"
    script = "gnome-session.sh"

    def started(self):
        wait_for(self.settle, 20, "GNOME Shell did not answer")
        self.set_screenshot_permission("yes")
        self.input = self.spawn("python3", os.path.join(HERE, "remote_input.py"),
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        check(self.input.stdout.readline().strip() == b"ready", "no remote input")

    def settle(self):
        # It starts in the Overview, and may go there again as its start ends.
        return self.run("gdbus", "call", "--session", "-d", "org.gnome.Shell", "-o",
                        "/org/gnome/Shell", "-m", "org.freedesktop.DBus.Properties.Set",
                        "org.gnome.Shell", "OverviewActive", "<false>",
                        check_rc=False).returncode == 0

    def set_screenshot_permission(self, answer):
        # What the user's one answer to "Allow Applications to Take Screenshots?" stores.
        self.run("gdbus", "call", "--session", "-d", "org.freedesktop.impl.portal.PermissionStore",
                 "-o", "/org/freedesktop/impl/portal/PermissionStore", "-m",
                 "org.freedesktop.impl.portal.PermissionStore.SetPermission", "screenshot", "true",
                 "screenshot", "", f"['{answer}']")

    def send(self, line):
        self.input.stdin.write((line + "\n").encode())
        self.input.stdin.flush()
        check(self.input.stdout.readline().strip() == b"ok", f"input {line} failed")

    def move(self, x, y):
        self.send(f"move {x} {y}")

    def click(self, x, y, button=272):
        self.move(x, y)
        self.send(f"click {button}")

    def drag(self, x1, y1, x2, y2):
        self.move(x1, y1)
        self.send("press")
        for i in range(1, 6):
            self.move(x1 + (x2 - x1) * i // 5, y1 + (y2 - y1) * i // 5)
        self.send("release")

    def double_click(self, x, y):
        self.move(x, y)
        self.send("dclick")

    def type(self, text):
        self.send(f"type {text}")

    def press_return(self):
        self.send("key 0xff0d")

    def screenshot(self):
        self.last_png = os.path.join(self.tmp, "shot.png")
        self.run("python3", os.path.join(HERE, "gnome_shot.py"), self.last_png)
        return load_ppm(self.last_png)


class Sway(Desktop):
    name = "sway"
    script = "sway-session.sh"
    uid = 65534
    # Tiled without a border, the only window fills the screen; floating windows (the
    # program's) stay above it, where a full-screen one would hide them.
    pattern_options = ("--tiled",)

    def vptr(self, *args):
        self.run(VPTR, *map(str, args))

    def click(self, x, y, button=272):
        self.vptr("move", x, y, "click", button)

    def drag(self, x1, y1, x2, y2):
        steps = []
        for i in range(1, 6):
            steps += ["move", x1 + (x2 - x1) * i // 5, y1 + (y2 - y1) * i // 5, "sleep", 20]
        self.vptr("move", x1, y1, "press", *steps, "release")

    def move(self, x, y):
        self.vptr("move", x, y)

    def double_click(self, x, y):
        self.vptr("move", x, y, "click", "sleep", 80, "click")

    def type(self, text):
        self.run("wtype", "-s", "300", text)

    def press_return(self):
        self.run("wtype", "-s", "300", "-k", "Return")

    def screenshot(self):
        data = self.run("grim", "-t", "ppm", "-").stdout
        self.last_png = os.path.join(self.tmp, "shot.ppm")
        with open(self.last_png, "wb") as f:
            f.write(data)
        return load_ppm(data)

    def save_png(self, name):
        if ARTIFACTS:
            subprocess.run(["convert", self.last_png, os.path.join(ARTIFACTS, name)])


def overlay_shown(d):
    return d.screenshot().pixel(*PROBE) == dimmed(bands(*PROBE))


def overlay_gone(d):
    return d.screenshot().pixel(*PROBE) == bands(*PROBE)


def capture_save_and_request(d):
    d.start_pattern()
    d.start_program()
    d.click(*d.at(CAPTURE_BUTTON))
    wait_for(lambda: overlay_shown(d), 10, "no overlay after 截图")
    time.sleep(0.3)
    shot = d.screenshot()
    d.save_png(f"wayland_{d.name}_overlay.png")
    bad = region_matches(shot, QUARTER, lambda x, y: dimmed(bands(x, y)))
    check(bad is None, f"overlay pixel {bad} is not the dimmed screen")

    L, T, R, B = SELECTION
    d.drag(L, T, R, B)
    d.move(L + 40, T + 40)
    time.sleep(0.3)
    shot = d.screenshot()
    d.save_png(f"wayland_{d.name}_selection.png")
    check(shot.pixel(L + 50, T + 50) == bands(L + 50, T + 50), "selection's inside is not clean")
    check(shot.pixel(L - 20, T + 50) == dimmed(bands(L - 20, T + 50)), "outside is not dimmed")
    d.double_click(L + 40, T + 40)
    wait_for(lambda: overlay_gone(d), 10, "the overlay stayed after the double-click")

    d.click(*d.at(NAME_EDIT))
    d.type("wl")
    d.click(*d.at(SAVE_CAPTURED))
    saved = os.path.join(d.app_dir, "wl.bmp")
    wait_for(lambda: os.path.exists(saved), 10, "保存图片 wrote no wl.bmp")
    time.sleep(0.3)
    width, height, pixels = read_bmp(saved)
    check((width, height) == (R - L + 100, B - T + 100), f"saved picture is {width} x {height}")
    for (x, y), rgb in pixels.items():
        if rgb != bands(L + x, T + y):
            raise Failure(f"saved pixel ({x},{y}) is {rgb}, the screen showed {bands(L + x, T + y)}")
    shot = d.screenshot()
    d.save_png(f"wayland_{d.name}_saved.png")
    d.press_return()  # the message that it was saved

    # qirvo --capture, as a desktop shortcut runs it: the running program's overlay opens.
    res = d.run(d.program, "--capture", check_rc=False, timeout=15)
    check(res.returncode == 0, f"qirvo --capture exit {res.returncode}: {res.stderr.decode()}")
    wait_for(lambda: overlay_shown(d), 10, "no overlay after qirvo --capture")
    d.click(PROBE[0], PROBE[1], 273)
    wait_for(lambda: overlay_gone(d), 10, "a right click did not leave the overlay")


# GNOME Shell 43's portal dialogs sit in the middle of the 1920 x 1080 screen: "Screen
# Share" with its one monitor to pick, and "Remote desktop" with its switch "Allow remote
# interaction"; both have "Share" at the top right.
SHARE_MONITOR = (960, 581)
ALLOW_INTERACTION = (1139, 479)
SHARE_BUTTON = (1170, 428)
CANCEL_BUTTON = (758, 428)
ZOOM = 200  # the zoom: 20 x 20 screen pixels, ten times enlarged, at the window's (0, 0)
SWATCH = (291, 66)  # inside the colour patch, from the window's (0, 0)


def expected_zoom(px, py):
    """The zoom's pixel (i, j) away from the crosshair: the screen pixel it enlarges."""
    return lambda i, j: bands(px - 10 + i // 10, py - 10 + j // 10)


def find_zoom(shot, px, py):
    """The magnifier's top-left on the screen, where its zoom shows the pattern around
    (px, py) block for block (its crosshair aside), or None."""
    want = expected_zoom(px, py)
    first = want(0, 0)
    # Each block's first and last pixel: the blocks' edges, not only their insides.
    samples = [(10 * i + k, 10 * j + k) for i in range(20) for j in range(20) for k in (0, 9)
               if i not in (9, 10, 11) and j not in (9, 10, 11)]
    for y in range(0, 1080 - ZOOM):
        for x in range(0, 1920 - ZOOM):
            if shot.pixel(x, y) != first:
                continue
            if all(shot.pixel(x + i, y + j) == want(i, j) for i, j in samples):
                return (x, y)
    return None


def check_zoom(d, px, py, what):
    """Waits until the zoom shows the pattern around (px, py); checks the crosshair (the
    inverted pointer pixel's row and column through the centre block) and the swatch."""
    found = {}

    def shown():
        shot = d.screenshot()
        found["at"], found["shot"] = find_zoom(shot, px, py), shot
        return found["at"] is not None
    try:
        wait_for(shown, 15, f"the zoom does not show the screen around {what}", interval=0.3)
    except Failure:
        d.save_png(f"wayland_gnome_magnifier_{what}_failed.png")
        raise
    (x, y), shot = found["at"], found["shot"]
    d.save_png(f"wayland_gnome_magnifier_{what}.png")
    want = expected_zoom(px, py)
    # The lines run 20 pixels through the pointer's block, crossing at its middle.
    for i, j in ((95, 105), (100, 105), (114, 105), (105, 95), (105, 100), (105, 114),
                 (94, 105), (115, 105), (105, 94), (105, 115), (104, 104)):
        on_line = (j == 105 and 95 <= i < 115) != (i == 105 and 95 <= j < 115)
        colour = want(i, j)
        if on_line:
            colour = tuple(255 - v for v in colour)
        check(shot.pixel(x + i, y + j) == colour,
              f"zoom pixel ({i},{j}) at {what} is {shot.pixel(x + i, y + j)}, not {colour}")
    swatch = shot.pixel(x + SWATCH[0], y + SWATCH[1])
    check(swatch == bands(px, py), f"the swatch at {what} is {swatch}, not {bands(px, py)}")
    return (x, y)


def qirvo_stream_nodes(d):
    """PipeWire nodes of the magnifier's stream."""
    return d.run("pw-dump", check_rc=False).stdout.count(b'"qirvo-magnifier"')


def dialog_shown(d):
    return d.screenshot().pixel(*SHARE_BUTTON) != bands(*SHARE_BUTTON)


def answer_share_dialog(d, what):
    """Answers the portal's dialog as a user does: the monitor, or the switch that allows
    the pointer to be moved, then Share."""
    try:
        wait_for(lambda: dialog_shown(d), 15, f"no {what} dialog")
    finally:
        d.save_png(f"wayland_gnome_{what}_dialog.png")
    time.sleep(0.5)
    d.click(*(SHARE_MONITOR if what == "screen_share" else ALLOW_INTERACTION))
    time.sleep(0.3)
    d.click(*SHARE_BUTTON)
    wait_for(lambda: not dialog_shown(d), 10, f"the {what} dialog stayed")


def find_black_zoom(shot):
    """The top-left of a magnifier whose zoom shows nothing (black, with its crosshair)."""
    for y in range(0, 1080 - ZOOM):
        for x in range(0, 1920 - ZOOM):
            if shot.pixel(x, y) != (0, 0, 0) or shot.pixel(x + 199, y + 199) != (0, 0, 0):
                continue
            # All black but the crosshair, the window's grey beside it.
            if shot.pixel(x + 210, y + 190) == (192, 192, 192) and all(
                    shot.pixel(x + i, y + j) == (0, 0, 0)
                    for i in range(0, ZOOM, 10) for j in range(0, ZOOM, 10)
                    if not (90 <= i < 120 and 90 <= j < 120)):
                return (x, y)
    return None


def gnome_magnifier(d):
    P1, P2 = (1500, 800), (1703, 917)
    # Refused: the zoom stays black (the label says why), the window closes as usual, and
    # the next opening asks again.
    d.move(*P1)
    d.click(*d.at(MAGNIFIER_BUTTON))
    wait_for(lambda: dialog_shown(d), 15, "no screen share dialog")
    time.sleep(0.5)
    d.click(*CANCEL_BUTTON)
    wait_for(lambda: not dialog_shown(d), 10, "the screen share dialog stayed")
    time.sleep(0.5)
    at = find_black_zoom(d.screenshot())
    d.save_png("wayland_gnome_magnifier_refused.png")
    check(at is not None, "no magnifier after the refusal")
    check(qirvo_stream_nodes(d) == 0, "a stream although refused")
    d.click(at[0] + 305, at[1] - 14)
    wait_for(lambda: find_black_zoom(d.screenshot()) is None, 10,
             "the magnifier did not close after the refusal")
    check(d.qirvo.poll() is None, "the program ended")

    d.click(*d.at(MAGNIFIER_BUTTON))
    answer_share_dialog(d, "screen_share")
    d.move(*P1)
    at = check_zoom(d, *P1, "first_place")
    # GNOME puts it over the main window; the user drags it by its title out of the way.
    d.drag(at[0] + 100, at[1] - 14, 900, 300)
    d.move(*P2)
    at = check_zoom(d, *P2, "second_place")

    # GNOME 43 offers no global shortcuts: the arrows nudge while the magnifier has the
    # keyboard focus. The first nudge asks for the right to move the pointer.
    d.click(at[0] + 250, at[1] + 180)
    d.move(*P2)
    d.send("key 0xff53")  # Right
    answer_share_dialog(d, "remote_desktop")
    d.move(*P2)
    time.sleep(0.3)
    d.send("key 0xff53")
    check_zoom(d, P2[0] + 1, P2[1], "nudged_right")
    d.send("key 0xff54")  # Down
    check_zoom(d, P2[0] + 1, P2[1] + 1, "nudged_down")

    check(qirvo_stream_nodes(d) > 0, "no PipeWire stream while the magnifier is open")
    d.click(*d.at(MAGNIFIER_BUTTON))
    wait_for(lambda: qirvo_stream_nodes(d) == 0, 10,
             "the PipeWire stream is left after closing the magnifier")
    wait_for(lambda: find_zoom(d.screenshot(), P2[0] + 1, P2[1] + 1) is None, 10,
             "the magnifier stayed on the screen")

    # Opened again, it asks nothing: the restore token brings the same monitor back.
    d.move(*P1)
    d.click(*d.at(MAGNIFIER_BUTTON))
    d.move(*P1)
    at = check_zoom(d, *P1, "reopened")
    check(not dialog_shown(d), "the screen share was asked for again")
    tokens = os.listdir(os.path.join(d.base, "home", ".local", "state", "qirvo"))
    check("screencast.token" in tokens, f"no restore token kept: {tokens}")
    # Closed by its frame this time.
    d.click(at[0] + 305, at[1] - 14)
    wait_for(lambda: qirvo_stream_nodes(d) == 0, 10, "the stream is left after the second close")


def test_gnome_shell_capture_save_and_request():
    with Gnome() as d:
        capture_save_and_request(d)
        # Denied: a message, and no overlay; the screen is otherwise as it was.
        d.set_screenshot_permission("no")
        before = d.screenshot()
        d.click(*d.at(CAPTURE_BUTTON))
        time.sleep(2.5)
        shot = d.screenshot()
        d.save_png("wayland_gnome_denied.png")
        check(shot.pixel(*PROBE) == bands(*PROBE), "an overlay opened although denied")
        changed = sum(1 for y in range(0, 1080, 4) for x in range(0, 1920, 4)
                      if shot.pixel(x, y) != before.pixel(x, y))
        check(changed > 1000, "no message box appeared")


def test_gnome_shell_magnifier():
    with Gnome() as d:
        d.start_pattern()
        d.start_program()
        gnome_magnifier(d)


def test_sway_capture_save_and_request():
    with Sway() as d:
        capture_save_and_request(d)


if __name__ == "__main__":
    which = sys.argv[1] if len(sys.argv) > 1 else "gnome"
    main({"gnome": [test_gnome_shell_capture_save_and_request, test_gnome_shell_magnifier],
          "sway": [test_sway_capture_save_and_request]}[which])
