"""MainWindow on a real X display: title, client size, first look, closing; and without
any display, one line on stderr that says so and exit code 2."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import Session, check, main  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
TITLE = "Lumetra-Qirvo出品"


def test_main_window_opens_closes():
    with Session() as s:
        proc = s.spawn([BINARY])
        wid = s.find_window(TITLE)
        x, y, w, h = s.window_geometry(wid)
        check((w, h) == (403, 233), f"client size {w}x{h}, want 403x233")
        time.sleep(0.5)  # first paint
        shot = s.screenshot()
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "main_window.png"))
        # The canvases are black at (1, 1) and (200, 1) of the client area.
        for cx, cy in ((1, 1), (50, 50), (99, 99), (200, 1), (250, 50), (299, 100)):
            check(shot.pixel(x + cx, y + cy) == (0, 0, 0),
                  f"canvas pixel ({cx},{cy}) is {shot.pixel(x + cx, y + cy)}")
        # The promotion picture sits at (6, 130): its corner is the dark art, not the
        # window's face, and the face shows just left of it.
        face = shot.pixel(x + 3, y + 200)
        corner = shot.pixel(x + 8, y + 132)
        check(corner != face, f"no promotion picture at (6,130): {corner}")
        check(sum(corner) < 300, f"promotion corner colour {corner}")
        # Fixed size: a maximise request through the window manager changes nothing.
        s.run(["wmctrl", "-i", "-r", wid, "-b", "add,maximized_vert,maximized_horz"])
        time.sleep(0.3)
        check(s.window_geometry(wid)[2:] == (403, 233), "the window could be maximised")
        # Closing through the window manager ends the program with 0 within a second.
        s.close_window(wid)
        start = time.time()
        while proc.poll() is None and time.time() - start < 1.0:
            time.sleep(0.02)
        check(proc.poll() == 0, f"exit code {proc.poll()} after close")


def test_without_a_display_one_line_and_exit_2():
    # No display at all, and a display that does not answer.
    free = next(n for n in range(4000, 5000) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    with tempfile.TemporaryDirectory(prefix="qirvo-nodisplay-") as runtime:
        os.chmod(runtime, 0o700)
        for display in (None, f":{free}"):
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
            env["XDG_RUNTIME_DIR"] = runtime
            if display:
                env["DISPLAY"] = display
            p = subprocess.run([BINARY], env=env, capture_output=True, text=True, timeout=30)
            check(p.returncode == 2, f"DISPLAY={display}: exit code {p.returncode}, want 2")
            check(p.stdout == "", f"DISPLAY={display}: printed {p.stdout!r}")
            check(p.stderr.count("\n") == 1 and p.stderr.startswith("qirvo: ")
                  and "qirvo --help" in p.stderr,
                  f"DISPLAY={display}: stderr {p.stderr!r}")


if __name__ == "__main__":
    main([test_main_window_opens_closes, test_without_a_display_one_line_and_exit_2])
