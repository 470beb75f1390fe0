"""`qirvo --capture` on X11: it opens the overlay of the running program, or starts the
program with the overlay open; only the line "capture" from the same user is heard, and two
requests at once with none running start one program."""

import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import MAIN_TITLE, Session, check, main  # noqa: E402
from pattern import bands, dimmed  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
PROBE = (1200, 1000)  # far from MainWindow


def overlay_shown(s):
    return s.screenshot().pixel(*PROBE) == dimmed(bands(*PROBE))


def request(s, program):
    """Runs `program --capture`, which must end at once with 0."""
    res = s.run([program, "--capture"], check_rc=False, timeout=10)
    check(res.returncode == 0, f"--capture exit {res.returncode}: {res.stderr.decode()}")


def main_windows(s):
    res = s.run(["xdotool", "search", "--onlyvisible", "--name", f"^{MAIN_TITLE}$"],
                check_rc=False)
    return res.stdout.decode().split()


def right_click_away(s):
    s.xdotool("mousemove", 1100, 900, "click", 3)
    s.wait_for(lambda: not overlay_shown(s), 5, "overlay stayed after a right click")


def test_running_program_opens_its_overlay():
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        program = s.start_program_copy(BINARY)
        check(not overlay_shown(s), "overlay before any request")
        start = time.time()
        request(s, program.path)
        s.wait_for(lambda: overlay_shown(s), 5, "no overlay after qirvo --capture")
        check(time.time() - start < 5, "the request took too long")
        check(len(main_windows(s)) == 1, "a second program started")
        right_click_away(s)
        # Again, while the first overlay is still open: only to the front, no second one.
        request(s, program.path)
        s.wait_for(lambda: overlay_shown(s), 5, "no overlay after the second request")
        request(s, program.path)
        check(program.proc.poll() is None, "the program ended")
        right_click_away(s)


def test_none_running_starts_the_program_with_the_capture():
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        folder = os.path.join(s.tmp, "app")
        os.makedirs(folder)
        program = os.path.join(folder, "qirvo")
        subprocess.run(["cp", BINARY, program], check=True)
        # Two at once: one becomes the program, the other asks it.
        first = s.spawn([program, "--capture"], quiet=True)
        second = s.spawn([program, "--capture"], quiet=True)
        s.wait_for(lambda: overlay_shown(s), 10, "no overlay from a starting program")
        s.wait_for(lambda: first.poll() is not None or second.poll() is not None, 10,
                   "neither request ended")
        check(0 in (first.poll(), second.poll()), "the asking request failed")
        check(len(main_windows(s)) == 1, f"{len(main_windows(s))} programs started")
        right_click_away(s)


def test_only_the_request_line_is_heard():
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        program = s.start_program_copy(BINARY)
        path = os.path.join(s.env["XDG_RUNTIME_DIR"], "qirvo-capture.socket")
        check(os.stat(path).st_mode & 0o077 == 0, "the socket is open to others")
        for junk in (b"capturex\n", b"\x00\x01\x02\n", b"capture", b"x" * 100000,
                     b"CAPTURE\n", b"capture\ncapture\n"):
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as c:
                c.connect(path)
                try:
                    c.sendall(junk)
                    c.settimeout(3)
                    answer = c.recv(16)
                except OSError:
                    answer = b""
            check(answer == b"", f"{junk[:20]!r} was answered {answer!r}")
        # Connections that say nothing are dropped in time; the program goes on serving.
        idle = [socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) for _ in range(20)]
        for c in idle:
            c.connect(path)
        time.sleep(0.5)
        check(not overlay_shown(s), "junk opened the overlay")
        time.sleep(2)
        request(s, program.path)
        s.wait_for(lambda: overlay_shown(s), 5, "no overlay after junk")
        for c in idle:
            c.close()
        right_click_away(s)
        # Another user cannot even reach the socket: the folder is the user's own.
        if os.getuid() == 0:
            res = subprocess.run(
                ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "python3", "-c",
                 f"import socket; socket.socket(socket.AF_UNIX).connect({path!r})"],
                capture_output=True)
            check(res.returncode != 0, "another user reached the socket")


if __name__ == "__main__":
    main([test_running_program_opens_its_overlay, test_none_running_starts_the_program_with_the_capture,
          test_only_the_request_line_is_heard])
