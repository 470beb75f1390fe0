#!/usr/bin/env python3
"""Measures, in headless Wayland desktops at 1920 x 1080, the time from a trigger to the
capture overlay on the screen, as a user sees it: `qirvo --capture` is started (what a
desktop shortcut runs) and the screen is read from outside, through the compositor, until a
probe pixel shows the dimmed pattern. Warm: one running program, many captures, each left
with a right press.

- sway (wlr-screencopy): the probe is `grim -g "X,Y 1x1"`, a few milliseconds a read;
- GNOME Shell 43 (the Screenshot portal): the probe is GNOME Shell's own ScreenshotArea of
  one pixel, from a process that keeps its bus connection; and the portal's round trip by
  itself (a non-interactive Screenshot request to its Response, PNG written) from a client
  of its own.

Times include the start of the `qirvo --capture` process (about 10 ms) and the probe's
read interval. Usage: measure_wayland.py BINARY PATTERN_WINDOW VPTR [--rounds 15]
[--desktops gnome,sway]; prints medians."""

import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e", "wayland"))

PORTAL_ROUND_TRIP = r'''
import os, sys, time, dbus, dbus.mainloop.glib
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
portal = dbus.Interface(bus.get_object("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop"),
                        "org.freedesktop.portal.Screenshot")
sender = bus.get_unique_name()[1:].replace(".", "_")
times = []
for i in range(int(sys.argv[1])):
    token = "bench%d" % i
    path = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender, token)
    loop = GLib.MainLoop()
    got = {}
    def answer(code, results):
        got["uri"] = str(results.get("uri", ""))
        loop.quit()
    match = bus.add_signal_receiver(answer, "Response", "org.freedesktop.portal.Request", None, path)
    start = time.monotonic()
    portal.Screenshot("", dbus.Dictionary({"handle_token": token, "interactive": False}, signature="sv"))
    GLib.timeout_add_seconds(10, loop.quit)
    loop.run()
    times.append((time.monotonic() - start) * 1000)
    match.remove()
    if got.get("uri", "").startswith("file://"):
        os.remove(got["uri"][7:])
times.sort()
print("%.1f" % times[len(times) // 2])
'''


def median(values):
    return statistics.median(values) if values else float("nan")


def measure(desktop, rounds):
    from pattern import bands, dimmed
    from test_wayland import PROBE
    d = desktop
    d.start_pattern()
    d.start_program()
    want_dim = dimmed(bands(*PROBE))
    times = []
    for _ in range(rounds):
        start = time.monotonic()
        subprocess.Popen([os.path.join(HERE, "..", "tests", "e2e", "wayland", d.script), "run",
                          d.program, "--capture"], env=dict(os.environ, BASE=d.base),
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while time.monotonic() - start < 10:
            if d.probe() == want_dim:
                times.append((time.monotonic() - start) * 1000)
                break
        d.click(PROBE[0], PROBE[1], 273)
        deadline = time.time() + 10
        while d.probe() != bands(*PROBE) and time.time() < deadline:
            time.sleep(0.02)
        time.sleep(0.3)
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("pattern_window")
    parser.add_argument("vptr")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--desktops", default="gnome,sway")
    args = parser.parse_args()
    os.environ.update(QIRVO_BINARY=os.path.abspath(args.binary),
                      QIRVO_PATTERN_WINDOW=os.path.abspath(args.pattern_window),
                      QIRVO_VPTR=os.path.abspath(args.vptr))
    import test_wayland
    from desktop import load_ppm
    from pattern import bands, dimmed  # noqa: F401

    class SwayProbe(test_wayland.Sway):
        def probe(self):
            x, y = test_wayland.PROBE
            data = self.run("grim", "-g", f"{x},{y} 1x1", "-t", "ppm", "-").stdout
            return load_ppm(data).pixel(0, 0)

    class GnomeProbe(test_wayland.Gnome):
        def probe(self):
            if not hasattr(self, "reader"):
                self.reader = self.spawn("python3", "-c", PROBE_READ, str(test_wayland.PROBE[0]),
                                         str(test_wayland.PROBE[1]),
                                         os.path.join(self.tmp, "probe.png"),
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE)
                self.reader.stdout.readline()
            self.reader.stdin.write(b"read\n")
            self.reader.stdin.flush()
            return tuple(bytes.fromhex(self.reader.stdout.readline().decode().strip()))

    for name in args.desktops.split(","):
        cls = GnomeProbe if name == "gnome" else SwayProbe
        with cls() as d:
            times = measure(d, args.rounds)
            print(f"{name}: qirvo --capture -> overlay on the screen: median "
                  f"{median(times):.0f} ms of {len(times)} (min {min(times):.0f}, "
                  f"max {max(times):.0f})", flush=True)
            if name == "gnome":
                res = d.run("python3", "-c", PORTAL_ROUND_TRIP, str(args.rounds), timeout=300)
                print(f"gnome: Screenshot portal round trip (request -> Response, PNG "
                      f"written): median {res.stdout.decode().strip()} ms", flush=True)


PROBE_READ = r'''
import sys, subprocess, dbus
bus = dbus.SessionBus()
bus.request_name("org.gnome.Screenshot", dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
shell = dbus.Interface(bus.get_object("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot"),
                       "org.gnome.Shell.Screenshot")
x, y, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
print("ready", flush=True)
for line in sys.stdin:
    shell.ScreenshotArea(x, y, 1, 1, False, path)
    rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True).stdout[:3]
    print(rgb.hex(), flush=True)
'''

if __name__ == "__main__":
    main()
