#!/usr/bin/env python3
"""Measures the real program on a 1920 x 1080 Xvfb with openbox:
  - one magnifier tick (the program's own clock around the tick and the repaint it asks
    for, QIRVO_TIMING), median over the run;
  - the program's CPU use with the magnifier open and the pointer still, over 10 s, from
    /proc/PID/stat (user + system time);
  - Ctrl+1 to the capture overlay painted, from outside with the ovlat probe (an XTEST key
    press at t0, then the first change of a probe pixel as the X server shows it).
Prints medians. Usage: measure_magnifier.py BINARY OVLAT PAINT_ROOT [ROUNDS]
OVLAT is a built ovlat (gcc -O2 ovlat.c -o ovlat -lX11 -lXtst); PAINT_ROOT the test
helper that paints a pattern on the desktop, so the dimmed overlay changes the probe."""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import Session  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def main():
    binary, ovlat, paint_root = sys.argv[1], sys.argv[2], sys.argv[3]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 15
    with Session(1920, 1080) as s:
        s.paint_root(paint_root, "bands")
        s.env["QIRVO_TIMING"] = "1"
        log_path = os.path.join(s.tmp, "timing.log")
        log = open(log_path, "w")
        proc = subprocess.Popen([binary], env=s.env, stderr=log, stdout=subprocess.DEVNULL)
        s.procs.append(proc)
        wid = s.find_window("Lumetra-Qirvo出品")
        x, y, _, _ = s.window_geometry(wid)
        time.sleep(0.5)

        # Magnifier open, pointer still, away from the window's corner.
        s.xdotool("mousemove", x + 150, y + 38, "click", 1)
        s.xdotool("mousemove", 1500, 700)
        time.sleep(1.0)
        cpu = []
        for _ in range(3):
            c0, t0 = cpu_seconds(proc.pid), time.monotonic()
            time.sleep(10)
            cpu.append(100 * (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0))
        s.xdotool("mousemove", x + 150, y + 38, "click", 1)  # close it again
        time.sleep(0.5)

        # Ctrl+1 with the main window focused; the probe is a desktop pixel nothing covers.
        latencies = []
        for _ in range(rounds):
            out = s.run([ovlat, "1800", "1000", "3000", "150", "@key", "ctrl+1"]).stdout.decode()
            fields = dict(f.split("=", 1) for f in out.split())
            latencies.append(float(fields["paint"]))
            s.xdotool("mousemove", 1700, 900, "click", 3)
            time.sleep(0.4)
        log.close()
        lines = open(log_path).read().splitlines()
    ticks = [float(l.split()[-2]) for l in lines if "magnifier tick" in l]
    # The program's own clock from the delivered hotkey to the overlay's first paint.
    inside = [float(l.split()[-2]) for l in lines if "overlay painted" in l]
    print(f"magnifier tick (tick + repaint request): median {statistics.median(ticks):.3f} ms, "
          f"max {max(ticks):.3f} ms ({len(ticks)} ticks)")
    print(f"CPU with the magnifier open, pointer still: {', '.join(f'{c:.2f}' for c in cpu)} % "
          f"of one core (three 10 s windows), median {statistics.median(cpu):.2f} %")
    seen = [v for v in latencies if v >= 0]
    print(f"Ctrl+1 to overlay painted (ovlat): median {statistics.median(seen):.1f} ms, "
          f"min {min(seen):.1f}, max {max(seen):.1f} ({len(seen)} of {len(latencies)} seen)")
    if inside:
        print(f"  of which inside the program (hotkey delivered to overlay painted): median "
              f"{statistics.median(inside):.1f} ms")


if __name__ == "__main__":
    main()
