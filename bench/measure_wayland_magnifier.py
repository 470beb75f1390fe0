#!/usr/bin/env python3
"""Measures the magnifier in a headless GNOME Shell 43 at 1920 x 1080 (the portal's
ScreenCast over PipeWire), as a user runs it:
  - the idle program's resident memory (VmRSS) with the magnifier never opened, and
    whether PipeWire is mapped then; with BEFORE, the same for another build of the
    program (the one before the magnifier streamed on Wayland);
  - one magnifier tick (the program's own clock around the tick and the repaint it asks
    for, QIRVO_TIMING), median and maximum;
  - the program's CPU use with the magnifier open and the pointer still, three 10 s
    windows, from /proc/PID/stat;
  - the resident memory with the magnifier open.
The screen share is answered once, as a user does. Usage:
measure_wayland_magnifier.py BINARY PATTERN_WINDOW [BEFORE]"""

import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e", "wayland"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
os.environ["QIRVO_BINARY"] = sys.argv[1]
os.environ["QIRVO_PATTERN_WINDOW"] = sys.argv[2]
os.environ["QIRVO_TIMING"] = "1"

import test_wayland as t  # noqa: E402
from desktop import MAGNIFIER_BUTTON  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def program_pid(d):
    """The program's own process (the session script runs it through env)."""
    out = subprocess.run(["pgrep", "-f", "-x", d.program], capture_output=True).stdout.split()
    return int(out[0])


def rss_kb(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def maps_pipewire(pid):
    return "libpipewire" in open(f"/proc/{pid}/maps").read()


def idle(d, binary):
    """Starts `binary` as the program and reads its memory after it settled."""
    os.environ["QIRVO_BINARY"] = binary
    t.BINARY = binary
    import desktop
    desktop.BINARY = binary
    d.start_program()
    time.sleep(3)
    pid = program_pid(d)
    return pid, rss_kb(pid), maps_pipewire(pid)


def main():
    binary, before = sys.argv[1], sys.argv[3] if len(sys.argv) > 3 else None
    with t.Gnome() as d:
        d.start_pattern()
        if before:
            pid, rss_before, _ = idle(d, before)
            d.qirvo.terminate()
            d.qirvo.wait()
            time.sleep(1)
        pid, rss_idle, mapped = idle(d, binary)
        P1 = (1500, 800)
        d.move(*P1)
        d.click(*d.at(MAGNIFIER_BUTTON))
        t.answer_share_dialog(d, "screen_share")
        d.move(*P1)
        t.check_zoom(d, *P1, "bench")
        time.sleep(1.0)
        cpu = []
        for _ in range(3):
            c0, t0 = cpu_seconds(pid), time.monotonic()
            time.sleep(10)
            cpu.append(100 * (cpu_seconds(pid) - c0) / (time.monotonic() - t0))
        rss_open = rss_kb(pid)
        lines = open(os.path.join(d.tmp, "qirvo.log"), errors="replace").read().splitlines()
    ticks = [float(line.split()[-2]) for line in lines if "magnifier tick" in line]
    if before:
        print(f"idle RSS, magnifier never opened, before: {rss_before} kB")
    print(f"idle RSS, magnifier never opened: {rss_idle} kB "
          f"(PipeWire mapped: {'yes' if mapped else 'no'})")
    print(f"RSS with the magnifier open (stream running): {rss_open} kB")
    print(f"magnifier tick (tick + repaint request): median {statistics.median(ticks):.3f} ms, "
          f"max {max(ticks):.3f} ms ({len(ticks)} ticks)")
    print(f"CPU with the magnifier open, pointer still: {', '.join(f'{c:.2f}' for c in cpu)} % "
          f"of one core (three 10 s windows), median {statistics.median(cpu):.2f} %")


if __name__ == "__main__":
    main()
