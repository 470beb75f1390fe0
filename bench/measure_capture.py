#!/usr/bin/env python3
"""Measures the capture overlay the way a user sees it, on a private 1920 x 1080 Xvfb with
openbox and the "bands" desktop:

- click of 截图(Ctrl+1) -> overlay mapped and painted, read from the X server itself by the
  probe `ovlat` (bench/ovlat.c): the time from the XTEST click to the moment a probe pixel
  of the root window shows the dimmed desktop. Warm (one running program, many captures)
  and first capture after start (a fresh program each time);
- with --key, Ctrl+1 the same way (when the program has the hotkey);
- RSS from /proc/PID/status: idle after start, with the overlay open, idle after every
  capture (half of the rounds finish a capture with a double-click, half leave with a
  right press), and the high-water mark;
- one mouse move of a drag through the model and onto the screen (the program's own
  QIRVO_TIMING hook; the move is too short for an outside probe to see reliably).

Usage: measure_capture.py BINARY [--rounds 15] [--starts 5] [--key]
Needs gcc and libX11/libXtst headers (libxtst-dev) to build the probe; prints medians."""

import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness import Session  # noqa: E402
from pattern import bands, dimmed  # noqa: E402

TITLE = "Lumetra-Qirvo出品"
PROBE = (20, 20)  # dims on the bands desktop; no window of the program covers it


def build_probe(out_dir):
    """Compiles bench/ovlat.c once into out_dir; answers the binary's path."""
    src = os.path.join(HERE, "ovlat.c")
    out = os.path.join(out_dir, "ovlat")
    if not os.path.exists(out) or os.path.getmtime(out) < os.path.getmtime(src):
        subprocess.run(["gcc", "-O2", src, "-o", out, "-lX11", "-lXtst"], check=True)
    return out


def default_paint_root(binary):
    # The build puts paint_root under tests/e2e of the same build folder.
    build = os.path.dirname(os.path.dirname(os.path.abspath(binary)))
    return os.path.join(build, "tests", "e2e", "paint_root")


def rss_mb(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0]) / 1024
    return values


def sched_ms(pid):
    """Time on a CPU and time waiting for one, summed over the process's threads, in ms
    (/proc/PID/task/*/schedstat). The wait shows how much a loaded machine slowed it."""
    run = wait = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                fields = f.read().split()
            run += int(fields[0])
            wait += int(fields[1])
        except OSError:
            pass  # a thread that just ended
    return run / 1e6, wait / 1e6


def hex_rgb(rgb):
    return (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]


class Probe:
    """Runs ovlat on the session's display and parses its one line."""

    def __init__(self, session, ovlat):
        self.s, self.ovlat = session, ovlat

    def run(self, trigger, timeout_ms=3000, settle_ms=150, probe=PROBE):
        argv = [self.ovlat, probe[0], probe[1], timeout_ms, settle_ms, *trigger]
        out = self.s.run([str(a) for a in argv]).stdout.decode()
        fields = dict(kv.split("=", 1) for kv in out.split())
        return {
            "map": float(fields["map"]),
            "paint": float(fields["paint"]),
            "final": float(fields["final"]),
            "ovr": int(fields["ovr"]),
            "first": int(fields["first"], 16),
            "changes": int(fields["changes"]),
        }


def wait_probe(s, probe, want, timeout=5):
    """Waits until the root shows `want` at probe (one pixel read per try)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        data = s.run(["import", "-window", "root", "-crop", f"1x1+{probe[0]}+{probe[1]}",
                      "-depth", "8", "rgb:-"]).stdout
        if tuple(data[:3]) == want:
            return True
        time.sleep(0.05)
    return False


class Program:
    def __init__(self, s, binary, extra_env=None):
        env = dict(s.env)
        env.update(extra_env or {})
        log = open(os.path.join(s.tmp, f"qirvo-{time.time():.3f}.log"), "w")
        self.proc = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=log)
        self.log_path = log.name
        s.procs.append(self.proc)
        self.s = s
        self.wid = s.find_window(TITLE)
        x, y, _, _ = s.window_geometry(self.wid)
        self.button = (x + 150, y + 13)

    def close_overlay(self, finish):
        s = self.s
        if finish:
            # A selection, then a double-click inside it: the capture is kept.
            s.xdotool("mousemove", 300, 300, "mousedown", 1)
            s.xdotool("mousemove", 500, 420)
            s.xdotool("mousemove", 700, 600, "mouseup", 1)
            s.xdotool("mousemove", 400, 400, "click", "--repeat", 2, "--delay", 80, 1)
        else:
            s.xdotool("mousemove", 960, 700, "click", 3)
        return wait_probe(s, PROBE, bands(*PROBE))

    def end(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=3)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def median(xs):
    return statistics.median(xs) if xs else float("nan")


def summary(xs, unit="ms", digits=1):
    if not xs:
        return "not seen"
    return (f"median {median(xs):.{digits}f} {unit} (min {min(xs):.{digits}f}, "
            f"max {max(xs):.{digits}f}, n={len(xs)})")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("--starts", type=int, default=5)
    ap.add_argument("--key", action="store_true", help="also measure Ctrl+1")
    ap.add_argument("--paint-root", default=None)
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    paint_root = args.paint_root or default_paint_root(binary)
    load_before = os.getloadavg()
    want_first = hex_rgb(dimmed(bands(*PROBE)))

    with Session(1920, 1080) as s:
        ovlat = build_probe(os.path.dirname(binary))
        probe = Probe(s, ovlat)
        s.paint_root(paint_root, "bands")

        # First capture after start: a fresh program each time, settled before the click.
        first, first_rss = [], []
        for _ in range(args.starts):
            p = Program(s, binary)
            time.sleep(1.0)
            r = probe.run(["@click", *p.button])
            first.append(r)
            first_rss.append(rss_mb(p.proc.pid)["VmRSS"])
            p.close_overlay(finish=False)
            p.end()

        # Warm: one program, many captures.
        p = Program(s, binary)
        time.sleep(1.0)
        idle_start = rss_mb(p.proc.pid)["VmRSS"]
        warm, keyed, open_rss, idle_rss = [], [], [], []
        cpu, cpu_wait, server_cpu = [], [], []
        xserver = s.procs[0].pid
        for i in range(args.rounds):
            run0, wait0 = sched_ms(p.proc.pid)
            srun0, _ = sched_ms(xserver)
            r = probe.run(["@click", *p.button])
            run1, wait1 = sched_ms(p.proc.pid)
            srun1, _ = sched_ms(xserver)
            cpu.append(run1 - run0)
            cpu_wait.append(wait1 - wait0)
            server_cpu.append(srun1 - srun0)
            warm.append(r)
            open_rss.append(rss_mb(p.proc.pid)["VmRSS"])
            p.close_overlay(finish=i % 2 == 1)
            time.sleep(0.4)
            idle_rss.append(rss_mb(p.proc.pid)["VmRSS"])
            if args.key:
                r = probe.run(["@key", "ctrl+1"])
                if r["paint"] >= 0:
                    keyed.append(r)
                    p.close_overlay(finish=False)
                    time.sleep(0.3)
        hwm = rss_mb(p.proc.pid)["VmHWM"]
        p.end()

        # Drag moves through the program's own hook.
        p = Program(s, binary, {"QIRVO_TIMING": "1"})
        time.sleep(0.5)
        for _ in range(3):
            probe.run(["@click", *p.button])
            s.xdotool("mousemove", 200, 200, "mousedown", 1)
            for step in range(1, 30):
                s.xdotool("mousemove", 200 + 40 * step, 150 + 25 * step)
            s.xdotool("mouseup", 1)
            p.close_overlay(finish=False)
        p.end()
        with open(p.log_path) as f:
            moves = [float(l.split()[-2]) for l in f if "drag move" in l]

    load_after = os.getloadavg()

    def col(rs, key):
        return [r[key] for r in rs if r[key] >= 0]

    print(f"load average before {load_before[0]:.2f} {load_before[1]:.2f}, "
          f"after {load_after[0]:.2f} {load_after[1]:.2f} (1 and 5 min)")
    print(f"click -> mapped (warm):           {summary(col(warm, 'map'))}")
    print(f"click -> overlay painted (warm):  {summary(col(warm, 'paint'))}")
    print(f"click -> painted, first capture:  {summary(col(first, 'paint'))}")
    print(f"click -> mapped, first capture:   {summary(col(first, 'map'))}")
    if args.key:
        print(f"Ctrl+1 -> overlay painted (warm): {summary(col(keyed, 'paint'))}")
    wrong = sum(1 for r in warm + first if r["first"] != want_first)
    print(f"first frame not the dimmed desktop: {wrong} of {len(warm) + len(first)}; "
          f"override-redirect: {sorted(set(r['ovr'] for r in warm))}")
    print(f"CPU time of the program, click to settled (warm): {summary(cpu)}")
    print(f"time it waited for a CPU, same span: {summary(cpu_wait)}")
    print(f"CPU time of the X server, same span: {summary(server_cpu)}")
    print(f"RSS idle after start:             {idle_start:.1f} MB")
    print(f"RSS with overlay open:            {summary(open_rss, 'MB')}")
    print(f"RSS with overlay open, first:     {summary(first_rss, 'MB')}")
    print(f"RSS idle after each capture:      {summary(idle_rss, 'MB')} last {idle_rss[-1]:.1f}")
    print(f"RSS high-water mark:              {hwm:.1f} MB")
    print(f"drag move, model and screen:      {summary(moves, 'ms', 3)}")


if __name__ == "__main__":
    main()
