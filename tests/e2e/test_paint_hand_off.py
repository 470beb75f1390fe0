"""图片编辑 on a real X display: a fake paint program first on PATH records its arguments
and copies the file it is given; the window stays live during the one-second wait, and the
temporary file is gone once the paint program has read it, never before some five seconds
after the start. A slow paint program still finds its file; one reached through xdg-open
leaves it until the program ends. A link planted at the file's path is replaced, never
written through, and closing the window during the hand-off removes the file."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import EDIT_BUTTON, SAVE_CAPTURED, Session, check, main  # noqa: E402
from pattern import bands  # noqa: E402
from test_keying import read_bmp  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
TEMP_NAME = "Qirvo图片.bmp"
L, T, R, B = 100, 120, 150, 160

# Sleeps for $FAKE_PAINT_DELAY seconds (a cold start), copies the file, and writes the
# argument list last, in one rename, so that the list appearing means the copy is complete.
FAKE_PAINT = """#!/bin/sh
sleep "${FAKE_PAINT_DELAY:-0}"
cp "$1" "$FAKE_PAINT_RECORD/copy.bmp"
{ echo "$#"; for a in "$@"; do echo "$a"; done; } > "$FAKE_PAINT_RECORD/args.tmp"
mv "$FAKE_PAINT_RECORD/args.tmp" "$FAKE_PAINT_RECORD/args"
"""


def box_shown(s):
    ids = s.message_boxes()
    return ids[0] if ids else None


class Setup:
    """A session with the fake paint program installed as `program` (kolourpaint, or
    xdg-open when no paint program is found), and a copy of Qirvo in a folder whose path
    holds a blank, with the bands desktop captured at (L, T)-(R, B)."""

    def __init__(self, s, program="kolourpaint", delay=0):
        self.s = s
        fakebin = os.path.join(s.tmp, "fakebin")
        self.record = os.path.join(s.tmp, "record")
        appdir = os.path.join(s.tmp, "app dir")  # a blank in the path: one argument still
        for d in (fakebin, self.record, appdir):
            os.mkdir(d)
        with open(os.path.join(fakebin, program), "w") as f:
            f.write(FAKE_PAINT)
        os.chmod(os.path.join(fakebin, program), 0o755)
        s.env["PATH"] = fakebin + os.pathsep + s.env["PATH"]
        s.env["FAKE_PAINT_RECORD"] = self.record
        s.env["FAKE_PAINT_DELAY"] = str(delay)
        self.temp = os.path.join(appdir, TEMP_NAME)
        self.args = os.path.join(self.record, "args")
        s.paint_root(PAINT_ROOT, "bands")
        self.w = s.start_program_copy(BINARY, appdir)
        self.w.capture(L, T, R, B)

    def wait_started(self, timeout=10):
        self.s.wait_for(lambda: os.path.exists(self.args), timeout,
                        "the paint program was not started")

    def check_handed_over(self):
        with open(self.args) as f:
            args = f.read().splitlines()
        check(args == ["1", self.temp], f"paint program arguments {args}")
        w, h, px = read_bmp(os.path.join(self.record, "copy.bmp"))
        check((w, h) == (150, 140), f"handed picture is {w}x{h}")
        for (cx, cy), got in px.items():
            check(got == bands(L + cx, T + cy), f"handed pixel ({cx},{cy}) is {got}")


def test_edit_hands_the_capture_to_the_paint_program():
    with Session() as s:
        h = Setup(s)
        # 图片编辑, then at once 保存图片 with no name: its message must come during the wait.
        # The clock is read before the click is sent, so a measured time is never shorter
        # than the program's own: the lower bounds below cannot fail on a slow machine.
        clicked = time.time()
        h.w.click(*EDIT_BUTTON)
        h.w.click(*SAVE_CAPTURED)
        box = s.wait_for(lambda: box_shown(s), 5, "the window did not answer during the wait")
        check(not os.path.exists(h.args),
              "the paint program started before the nested click's message")
        check(os.path.exists(h.temp), "no temporary file during the wait")
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "paint_wait_message.png"))
        s.xdotool("windowfocus", "--sync", box, "key", "Return")

        h.wait_started()
        started = time.time() - clicked
        h.check_handed_over()
        check(0.9 <= started <= 5.0, f"started {started:.2f} s after the click")

        s.wait_for(lambda: not os.path.exists(h.temp), 15, "the temporary file stayed")
        gone = time.time() - clicked
        check(5.5 <= gone <= 12.0, f"the file went {gone:.2f} s after the click")
        print(f"  started after {started:.2f} s, file gone after {gone:.2f} s")
        check(box_shown(s) is None, "a message box is still open")


def test_a_slow_paint_program_still_finds_its_file():
    with Session() as s:
        h = Setup(s, delay=8)  # reads the file 9 s after the click, past the usual 6
        clicked = time.time()
        h.w.click(*EDIT_BUTTON)
        h.wait_started(timeout=20)
        h.check_handed_over()
        s.wait_for(lambda: not os.path.exists(h.temp), 5, "the file stayed after it was read")
        print(f"  read and gone after {time.time() - clicked:.2f} s")


def test_through_xdg_open_the_file_stays_until_the_program_ends():
    # xdg-open reads the file itself to learn its type and starts the program that shows it
    # at that program's pace: nothing tells when it has the file.
    with Session() as s:
        h = Setup(s, program="xdg-open")
        h.w.click(*EDIT_BUTTON)
        h.wait_started()
        h.check_handed_over()
        time.sleep(7)
        check(os.path.exists(h.temp), "the file went before the program ended")
        s.close_window(h.w.wid)
        s.wait_for(lambda: h.w.proc.poll() is not None, 10, "the program did not end")
        check(not os.path.exists(h.temp), "the file stayed after the program ended")


def test_closing_during_the_wait_removes_the_file():
    with Session() as s:
        h = Setup(s)
        h.w.click(*EDIT_BUTTON)
        s.wait_for(lambda: os.path.exists(h.temp), 5, "no temporary file during the wait")
        s.close_window(h.w.wid)
        s.wait_for(lambda: h.w.proc.poll() is not None, 10, "the program did not end")
        check(not os.path.exists(h.args), "the paint program started after the close")
        check(not os.path.exists(h.temp), "the file stayed after the program ended")


def test_a_planted_link_is_replaced_never_written_through():
    with Session() as s:
        h = Setup(s)
        victim = os.path.join(s.tmp, "victim.txt")
        with open(victim, "w") as f:
            f.write("precious")
        os.symlink(victim, h.temp)
        h.w.click(*EDIT_BUTTON)
        h.wait_started()
        h.check_handed_over()
        with open(victim) as f:
            check(f.read() == "precious", "the file behind the link was written")
        check(box_shown(s) is None, "a message box came")
        s.wait_for(lambda: not os.path.lexists(h.temp), 12, "the temporary file stayed")
        check(os.path.exists(victim), "the file behind the link went")


if __name__ == "__main__":
    main([test_edit_hands_the_capture_to_the_paint_program,
          test_a_slow_paint_program_still_finds_its_file,
          test_through_xdg_open_the_file_stays_until_the_program_ends,
          test_closing_during_the_wait_removes_the_file,
          test_a_planted_link_is_replaced_never_written_through])
