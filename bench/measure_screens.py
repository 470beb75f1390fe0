#!/usr/bin/env python3
"""Measures the capture overlay on two monitors against one, as a user sees it: click of
截图(Ctrl+1) -> overlay painted, read from the X server by the probe `ovlat` (bench/ovlat.c)
at a pixel on the first monitor and at one near the right edge of the desktop (the second
monitor, when there is one). Both displays are Xorg's dummy driver, with the "bands"
desktop: one 1920 x 1080 screen, and two of them side by side (Xinerama), or with --randr
one 3840 x 1080 screen split into two RandR monitors, as one graphics card with two outputs
has them. Warm: one running program, many captures, each left with a right press. Prints
medians and the ratio of two monitors to one.

Usage: measure_screens.py BINARY [--rounds 15] [--randr]
Needs xserver-xorg-core, xserver-xorg-video-dummy, x11-xserver-utils, and gcc with
libX11/libXtst headers."""

import argparse
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness import Session  # noqa: E402
from measure_capture import Probe, Program, build_probe, default_paint_root, median, \
    sched_ms, summary, wait_probe  # noqa: E402
from pattern import bands  # noqa: E402

MODE = 'Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125'
WIDE = 'Modeline "3840x1080" 297.00 3840 4016 4104 4400 1080 1084 1089 1125'


def xorg_config(screens):
    """An Xorg configuration of `screens` 1920 x 1080 dummy screens side by side."""
    parts = ['Section "ServerFlags"\n  Option "AutoAddDevices" "false"\n'
             '  Option "AutoEnableDevices" "false"\n'
             f'  Option "Xinerama" "{"true" if screens > 1 else "false"}"\nEndSection\n']
    layout = 'Section "ServerLayout"\n  Identifier "layout"\n'
    for i in range(screens):
        parts.append(f'Section "Device"\n  Identifier "d{i}"\n  Driver "dummy"\n'
                     f'  VideoRam 64000\nEndSection\n'
                     f'Section "Monitor"\n  Identifier "m{i}"\n  HorizSync 5.0-1000.0\n'
                     f'  VertRefresh 5.0-200.0\n  {MODE}\nEndSection\n'
                     f'Section "Screen"\n  Identifier "s{i}"\n  Device "d{i}"\n  Monitor "m{i}"\n'
                     f'  DefaultDepth 24\n  SubSection "Display"\n    Depth 24\n'
                     f'    Modes "1920x1080"\n  EndSubSection\nEndSection\n')
        layout += f'  Screen {i} "s{i}" ' + ("0 0\n" if i == 0 else f'RightOf "s{i - 1}"\n')
    return "".join(parts) + layout + "EndSection\n"


def randr_config():
    """One 3840 x 1080 dummy screen, which measure() splits into two RandR monitors: how a
    desktop of two outputs on one graphics card has them."""
    return ('Section "ServerFlags"\n  Option "AutoAddDevices" "false"\n'
            '  Option "AutoEnableDevices" "false"\nEndSection\n'
            'Section "Device"\n  Identifier "d0"\n  Driver "dummy"\n  VideoRam 64000\nEndSection\n'
            f'Section "Monitor"\n  Identifier "m0"\n  HorizSync 5.0-1000.0\n'
            f'  VertRefresh 5.0-200.0\n  {WIDE}\nEndSection\n'
            'Section "Screen"\n  Identifier "s0"\n  Device "d0"\n  Monitor "m0"\n'
            '  DefaultDepth 24\n  SubSection "Display"\n    Depth 24\n'
            '    Modes "3840x1080"\n  EndSubSection\nEndSection\n')


def measure(binary, paint_root, screens, rounds, folder, randr=False):
    config = os.path.join(folder, f"xorg-{screens}{'-randr' if randr else ''}.conf")
    with open(config, "w") as f:
        f.write(randr_config() if randr else xorg_config(screens))
    width = 1920 * screens
    probes = {"first monitor": (20, 20), "desktop's right edge": (width - 20, 20)}
    results = {name: [] for name in probes}
    # CPU time of the program and of the X server from the click until the overlay has
    # settled: what the machine spends, whatever else runs on it.
    results["CPU"] = []
    with Session(xorg_config=config) as s:
        if randr:
            s.run(["xrandr", "--setmonitor", "first", "1920/508x1080/286+0+0", "DUMMY0"])
            s.run(["xrandr", "--setmonitor", "second", "1920/508x1080/286+1920+0", "none"])
        probe = Probe(s, build_probe(os.path.dirname(binary)))
        s.paint_root(paint_root, "bands")
        p = Program(s, binary)
        xserver = s.procs[0].pid
        time.sleep(1.0)
        for i in range(rounds):
            for name, at in probes.items():
                before = sched_ms(p.proc.pid)[0] + sched_ms(xserver)[0]
                r = probe.run(["@click", *p.button], probe=at)
                results["CPU"].append(sched_ms(p.proc.pid)[0] + sched_ms(xserver)[0] - before)
                if r["paint"] >= 0:
                    results[name].append(r["paint"])
                s.xdotool("mousemove", 960, 700, "click", 3)
                wait_probe(s, at, bands(*at))
                time.sleep(0.3)
        p.end()
    return results


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("--paint-root", default=None)
    ap.add_argument("--randr", action="store_true",
                    help="two RandR monitors on one X screen instead of two Xinerama screens")
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    paint_root = args.paint_root or default_paint_root(binary)
    load_before = os.getloadavg()
    with tempfile.TemporaryDirectory() as folder:
        one = measure(binary, paint_root, 1, args.rounds, folder)
        two = measure(binary, paint_root, 2, args.rounds, folder, randr=args.randr)
    load_after = os.getloadavg()
    print(f"load average before {load_before[0]:.2f}, after {load_after[0]:.2f} (1 min)")
    kind = "RandR monitors on one screen" if args.randr else "Xinerama screens"
    for monitors, results in (("one monitor", one), (f"two monitors ({kind})", two)):
        for name, rs in results.items():
            what = ("CPU time, program and X server, click to settled" if name == "CPU" else
                    f"click -> painted at the {name}")
            print(f"{monitors}, {what}: {summary(rs)}")
    for name in one:
        print(f"two / one, {name}: {median(two[name]) / median(one[name]):.2f}")


if __name__ == "__main__":
    main()
