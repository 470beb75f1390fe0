"""Resident memory of the program (and of the web engine's helper processes) in the
promotion panel's states, read from /proc/PID/status on a private Xvfb.

    python3 bench/measure_promotion_memory.py BINARY [BASELINE_BINARY]

BASELINE_BINARY is a build without the promotion loader, measured idle for comparison."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import MAIN_TITLE, Session  # noqa: E402
import test_promotion as promo  # noqa: E402


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def measure(label, binary, url, settle, page=False):
    with Session() as s:
        s.env["QIRVO_PROMOTION_URL"] = url
        s.env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        proc = s.spawn([binary], quiet=True)
        wid = s.find_window(MAIN_TITLE)
        x, y, _, _ = s.window_geometry(wid)
        if page:
            s.wait_for(lambda: promo.panel_is_page(s, x, y), 30, "no page")
        time.sleep(settle)
        rss = status_kib(proc.pid, "VmRSS")
        hwm = status_kib(proc.pid, "VmHWM")
        helpers = promo.helpers_rss_kib(proc.pid)
        print(f"{label:48s} VmRSS {rss / 1024:6.1f} MB  VmHWM {hwm / 1024:6.1f} MB"
              f"  helpers {helpers / 1024:6.1f} MB")


def main():
    binary = sys.argv[1]
    if len(sys.argv) > 2:
        measure("baseline, no promotion loader", sys.argv[2], promo.free_port_url(), 3)
    measure("default address (.invalid), loader finished", binary,
            "http://promotion.qirvo.invalid/", 3)
    measure("nothing listening, loader finished", binary, promo.free_port_url(), 3)
    with promo.Server(200, promo.UTF8_PAGE) as server:
        measure("answer without the GBK keyword", binary, server.url, 3)
    with promo.Server(200, b"", stream=True) as server:
        measure("endless body, cut at 1 MiB", binary, server.url, 3)
    with promo.Server(200, promo.GBK_PAGE) as server:
        measure("page shown", binary, server.url, 2, page=True)
    with promo.Server(200, promo.HOSTILE_PAGE) as server:
        measure("hostile page shown (scripts, endless picture)", binary, server.url, 5, page=True)


if __name__ == "__main__":
    main()
