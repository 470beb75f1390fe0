"""Headless Wayland desktops for the end-to-end tests: a GNOME Shell or sway session in a
folder of its own, with its own D-Bus and runtime folder, ended by its own process group.
Screenshots come from the desktop's own tools (GNOME Shell's screenshot interface, grim),
never from the program under test."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from harness import Failure, check, end_processes, parse_ppm  # noqa: E402
from pattern import bands, dimmed  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
PATTERN_WINDOW = os.environ["QIRVO_PATTERN_WINDOW"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")

# Places in MainWindow's client area (scale 1): 画板2 (black before any capture) and the
# controls the tests use.
SOURCE_CANVAS = (1, 1)
CAPTURE_BUTTON = (150, 13)
MAGNIFIER_BUTTON = (150, 38)
NAME_EDIT = (44 + 40, 105 + 10)
SAVE_CAPTURED = (106 + 44, 77 + 12)


def wait_for(predicate, timeout, message, interval=0.1):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise Failure(message)


class Desktop:
    """A session script (gnome-session.sh or sway-session.sh) run in a folder of our own."""

    script = None
    pattern_options = ()
    uid = None  # the session's user, when it is not ours

    def __init__(self):
        self.tmp = tempfile.mkdtemp(prefix=f"qirvo-{self.name}-")
        os.chmod(self.tmp, 0o755)
        self.base = os.path.join(self.tmp, "session")
        self.procs = []
        self.app_dir = None

    def __enter__(self):
        try:
            self.session("start", timeout=60)
            self.started()
            return self
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def __exit__(self, *exc):
        end_processes(self.procs)
        self.session("stop", check_rc=False)
        if exc[0] and ARTIFACTS:
            if self.app_dir and os.path.exists(os.path.join(self.tmp, "qirvo.log")):
                shutil.copy(os.path.join(self.tmp, "qirvo.log"),
                            os.path.join(ARTIFACTS, f"{self.name}-qirvo.log"))
            for log in ("session.log", "gnome-shell.log", "sway.log"):
                path = os.path.join(self.base, log)
                if os.path.exists(path):
                    shutil.copy(path, os.path.join(ARTIFACTS, f"{self.name}-{log}"))
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def session(self, *args, check_rc=True, timeout=30, env=None, capture=True):
        e = dict(os.environ, BASE=self.base, **(env or {}))
        res = subprocess.run([os.path.join(HERE, self.script), *args], env=e, timeout=timeout,
                             capture_output=capture)
        if check_rc and res.returncode != 0:
            raise Failure(f"{self.script} {args[0]} failed: "
                          f"{(res.stdout + res.stderr).decode(errors='replace')}")
        return res

    def run(self, *argv, check_rc=True, timeout=30):
        return self.session("run", *argv, check_rc=check_rc, timeout=timeout)

    def spawn(self, *argv, stdin=None, stdout=None, log=None):
        e = dict(os.environ, BASE=self.base)
        out = open(os.path.join(self.tmp, log), "wb") if log else subprocess.DEVNULL
        p = subprocess.Popen([os.path.join(HERE, self.script), "run", *argv], env=e,
                             stdin=stdin, stdout=stdout or out, stderr=out)
        self.procs.append(p)
        return p

    def started(self):
        pass

    def settle(self):
        """Puts the desktop in its plain state, where windows show (not an overview)."""

    def screenshot(self):
        raise NotImplementedError

    def save_png(self, name):
        if ARTIFACTS:
            shutil.copy(self.last_png, os.path.join(ARTIFACTS, name))

    def start_pattern(self):
        self.spawn(PATTERN_WINDOW, *self.pattern_options)

        # The pattern fills the screen: its far corner shows bands.
        def shown():
            self.settle()
            return self.screenshot().pixel(1900, 1060) == bands(1900, 1060)
        wait_for(shown, 20, "the pattern window did not show", interval=0.5)

    def start_program(self):
        """A copy of the program in a folder the session's user may write (it saves
        beside itself), started without QT_QPA_PLATFORM: it must pick Wayland itself."""
        self.app_dir = os.path.join(self.base, "app")
        os.makedirs(self.app_dir, exist_ok=True)
        self.program = os.path.join(self.app_dir, "qirvo")
        shutil.copy(BINARY, self.program)
        # With the libraries it loads from beside itself (the magnifier's screen cast).
        for name in os.listdir(os.path.dirname(BINARY)):
            if name.startswith("libqirvo_") and name.endswith(".so"):
                shutil.copy(os.path.join(os.path.dirname(BINARY), name), self.app_dir)
        if self.uid is not None:
            for path in (self.app_dir, self.program):
                os.chown(path, self.uid, self.uid)
        self.qirvo = self.spawn("env", "-u", "QT_QPA_PLATFORM", "-u", "DISPLAY", self.program,
                                log="qirvo.log")
        self.origin = wait_for(self.find_main_window, 15, "MainWindow did not show")
        return self.origin

    def find_main_window(self):
        """MainWindow's client origin: 画板2 is a black square of 100 x 100 at (1, 1)."""
        shot = self.screenshot()
        for y in range(40, shot.height - 100):
            for x in range(0, shot.width - 100, 4):
                if shot.pixel(x, y) != (0, 0, 0):
                    continue
                left = x
                while left > 0 and shot.pixel(left - 1, y) == (0, 0, 0):
                    left -= 1
                if shot.pixel(left, y - 1) == (0, 0, 0):
                    continue
                if all(shot.pixel(left + dx, y + dy) == (0, 0, 0)
                       for dx, dy in ((99, 0), (0, 99), (99, 99), (50, 50))):
                    return (left - SOURCE_CANVAS[0], y - SOURCE_CANVAS[1])
        return None

    def at(self, control):
        return (self.origin[0] + control[0], self.origin[1] + control[1])


def region_matches(shot, area, want, step=1):
    """The first pixel of area (left, top, right, bottom) where shot differs from want(x, y)."""
    L, T, R, B = area
    for y in range(T, B, step):
        for x in range(L, R, step):
            if shot.pixel(x, y) != want(x, y):
                return (x, y, shot.pixel(x, y), want(x, y))
    return None


def load_ppm(path_or_bytes):
    data = path_or_bytes
    if isinstance(data, str):
        data = subprocess.run(["convert", data, "-depth", "8", "ppm:-"], capture_output=True,
                              check=True).stdout
    return parse_ppm(data)


__all__ = ["Desktop", "region_matches", "load_ppm", "wait_for", "bands", "dimmed", "check",
           "Failure", "CAPTURE_BUTTON", "NAME_EDIT", "SAVE_CAPTURED", "ARTIFACTS"]
