#!/usr/bin/env python3
"""Compares the capture overlay with peer screenshot tools on one display, as a user sees
it: click -> the X server shows the overlay (probe bench/ovlat.c), and RSS with the overlay
open and idle after it closed. Qirvo is triggered by a click on 截图(Ctrl+1); the peers (Debian's `flameshot` and
`ksnip`) by a click on their tray icon in `trayer`, inside a D-Bus session of their own.
Rounds are interleaved (Qirvo, then each peer, then again), so load on the machine falls
on all of them alike. Peers that are not installed are left out.

Usage: compare_peers.py BINARY [--rounds 15]
Needs: trayer, dbus-launch (dbus-x11), gcc with libX11/libXtst headers; optional peers
flameshot and ksnip. Not part of the test suite."""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness import Session  # noqa: E402
from measure_capture import (PROBE, Probe, Program, build_probe, default_paint_root,  # noqa: E402
                             rss_mb, wait_probe)
from pattern import bands  # noqa: E402

PEER_CONFIG = {
    "flameshot": ("flameshot/flameshot.ini",
                  "[General]\nshowHelp=false\nshowDesktopNotification=false\n"
                  "showStartupLaunchMessage=false\ncheckForUpdates=false\n"
                  "showSidePanelButton=false\ndisabledTrayIcon=false\n"),
    # The tray icon's default action set to a capture of a rectangular area.
    "ksnip": ("ksnip/ksnip.conf",
              "[Application]\nUseTrayIcon=true\nStartMinimizedToTray=true\n"
              "MinimizeToTray=true\nCloseToTray=true\nTrayIconDefaultActionMode=1\n"
              "TrayIconDefaultCaptureMode=0\nTrayIconNotificationsEnabled=false\n"
              "AutoHideDocks=true\n"),
}

WINDOW_LINE = re.compile(r"^\s*(0x[0-9a-f]+) .*?\s(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+)")


def small_windows(s):
    """Viewable small windows (tray icons and the like) as {id: (x, y, w, h)}."""
    out = s.run(["xwininfo", "-root", "-tree"]).stdout.decode(errors="replace")
    found = {}
    for line in out.splitlines():
        m = WINDOW_LINE.match(line)
        if m:
            wid, w, h, x, y = m.group(1), *map(int, m.groups()[1:])
            if 8 <= w <= 64 and 8 <= h <= 64:
                found[wid] = (x, y, w, h)
    return found


class Peer:
    def __init__(self, s, name, env):
        self.s, self.name = s, name
        before = small_windows(s)
        self.proc = subprocess.Popen([name], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        s.procs.append(self.proc)
        # Its tray icon: a small window that was not there before, inside the tray's strip.
        deadline = time.time() + 20
        self.icon = None
        while time.time() < deadline and not self.icon:
            time.sleep(0.3)
            new = {k: v for k, v in small_windows(s).items()
                   if k not in before and v[1] > 1000}
            if new:
                x, y, w, h = max(new.values(), key=lambda g: g[2] * g[3])
                self.icon = (x + w // 2, y + h // 2)
        if not self.icon:
            raise RuntimeError(f"{name}: no tray icon appeared")
        time.sleep(2.0)  # let it settle, as a tool started at login would be

    def close_overlay(self):
        self.s.xdotool("key", "Escape")
        ok = wait_probe(self.s, PROBE, bands(*PROBE), timeout=5)
        if not ok:  # some tools want a second Escape, or a right press
            self.s.xdotool("mousemove", 960, 540, "click", 3)
            self.s.xdotool("key", "Escape")
            ok = wait_probe(self.s, PROBE, bands(*PROBE), timeout=5)
        return ok


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("--paint-root", default=None)
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    for tool in ("trayer", "dbus-launch"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (apt-get install trayer dbus-x11)")
    peers = [p for p in ("flameshot", "ksnip") if shutil.which(p)]
    if not peers:
        print("no peer installed (apt-get install flameshot ksnip); measuring Qirvo alone")
    load_before = os.getloadavg()

    dbus_pid = None
    with Session(1920, 1080) as s:
        home = os.path.join(s.tmp, "home")
        for name, (path, text) in PEER_CONFIG.items():
            os.makedirs(os.path.dirname(os.path.join(home, ".config", path)), exist_ok=True)
            with open(os.path.join(home, ".config", path), "w") as f:
                f.write(text)
        env = dict(s.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   QT_QPA_PLATFORM="xcb")
        try:
            out = subprocess.run(["dbus-launch", "--sh-syntax"], env=env, capture_output=True,
                                 check=True).stdout.decode()
            for key in ("DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID"):
                m = re.search(key + r"='?([^';\n]+)", out)
                if m:
                    env[key] = m.group(1)
            dbus_pid = int(env.get("DBUS_SESSION_BUS_PID", "0")) or None
            s.env.update(env)

            ovlat = build_probe(os.path.dirname(binary))
            probe = Probe(s, ovlat)
            s.paint_root(args.paint_root or default_paint_root(binary), "bands")
            s.spawn(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                     "--height", "32", "--SetDockType", "true", "--transparent", "false"],
                    quiet=True)
            time.sleep(1.5)

            qirvo = Program(s, binary)
            time.sleep(1.0)
            tools = [("qirvo", qirvo.button, qirvo.proc.pid,
                      lambda: qirvo.close_overlay(finish=False))]
            for name in peers:
                try:
                    peer = Peer(s, name, env)
                except RuntimeError as e:
                    print(f"left out: {e}")
                    continue
                tools.append((name, peer.icon, peer.proc.pid, peer.close_overlay))

            results = {name: {"map": [], "paint": [], "rss": [], "idle": []}
                       for name, *_ in tools}
            for _ in range(args.rounds):
                for name, at, pid, close in tools:
                    r = probe.run(["@click", *at], timeout_ms=4000, settle_ms=200)
                    if r["map"] >= 0:
                        results[name]["map"].append(r["map"])
                    if r["paint"] >= 0:
                        results[name]["paint"].append(r["paint"])
                    results[name]["rss"].append(rss_mb(pid)["VmRSS"])
                    close()
                    time.sleep(0.5)
                    results[name]["idle"].append(rss_mb(pid)["VmRSS"])
        finally:
            if dbus_pid:
                try:
                    os.kill(dbus_pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass

    load_after = os.getloadavg()
    print(f"load average before {load_before[0]:.2f} {load_before[1]:.2f}, "
          f"after {load_after[0]:.2f} {load_after[1]:.2f} (1 and 5 min); "
          f"{args.rounds} interleaved rounds at 1920 x 1080, medians")
    print(f"{'':10} {'click -> mapped':>16} {'click -> painted':>17} {'RSS overlay open':>17} "
          f"{'RSS idle after':>17}")

    def med(xs, unit):
        return f"{statistics.median(xs):.1f} {unit} (n={len(xs)})" if xs else "not seen"

    for name, r in results.items():
        print(f"{name:10} {med(r['map'], 'ms'):>16} {med(r['paint'], 'ms'):>17} "
              f"{med(r['rss'], 'MB'):>17} {med(r['idle'], 'MB'):>17}")
    ours = results["qirvo"]["paint"]
    peer_paints = [statistics.median(r["paint"]) for n, r in results.items()
                   if n != "qirvo" and r["paint"]]
    if ours and peer_paints:
        print(f"fastest peer / qirvo (painted): {min(peer_paints) / statistics.median(ours):.2f}x")


if __name__ == "__main__":
    main()
