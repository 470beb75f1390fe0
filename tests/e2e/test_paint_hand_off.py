"""图片编辑 on a real X display: a fake paint program first on PATH records its arguments
and copies the file it is given; the window stays live during the one-second wait, and the
temporary file is gone some six to seven seconds after the click."""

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

# Copies the file first and writes the argument list last, in one rename, so that the list
# appearing means the copy is complete.
FAKE_PAINT = """#!/bin/sh
cp "$1" "$FAKE_PAINT_RECORD/copy.bmp"
{ echo "$#"; for a in "$@"; do echo "$a"; done; } > "$FAKE_PAINT_RECORD/args.tmp"
mv "$FAKE_PAINT_RECORD/args.tmp" "$FAKE_PAINT_RECORD/args"
"""


def box_shown(s):
    ids = s.message_boxes()
    return ids[0] if ids else None


def test_edit_hands_the_capture_to_the_paint_program():
    with Session() as s:
        fakebin = os.path.join(s.tmp, "fakebin")
        record = os.path.join(s.tmp, "record")
        appdir = os.path.join(s.tmp, "app dir")  # a blank in the path: one argument still
        for d in (fakebin, record, appdir):
            os.mkdir(d)
        with open(os.path.join(fakebin, "kolourpaint"), "w") as f:
            f.write(FAKE_PAINT)
        os.chmod(os.path.join(fakebin, "kolourpaint"), 0o755)
        s.env["PATH"] = fakebin + os.pathsep + s.env["PATH"]
        s.env["FAKE_PAINT_RECORD"] = record
        temp = os.path.join(appdir, "Qirvo图片.bmp")

        s.paint_root(PAINT_ROOT, "bands")
        w = s.start_program_copy(BINARY, appdir)

        # Capture (100, 120)-(150, 160).
        L, T, R, B = 100, 120, 150, 160
        w.capture(L, T, R, B)

        # 图片编辑, then at once 保存图片 with no name: its message must come during the wait.
        # The clock is read before the click is sent, so a measured time is never shorter
        # than the program's own: the lower bounds below cannot fail on a slow machine.
        clicked = time.time()
        w.click(*EDIT_BUTTON)
        w.click(*SAVE_CAPTURED)
        box = s.wait_for(lambda: box_shown(s), 5, "the window did not answer during the wait")
        check(not os.path.exists(os.path.join(record, "args")),
              "the paint program started before the nested click's message")
        check(os.path.exists(temp), "no temporary file during the wait")
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "paint_wait_message.png"))
        s.xdotool("windowfocus", "--sync", box, "key", "Return")

        s.wait_for(lambda: os.path.exists(os.path.join(record, "args")), 10,
                   "the paint program was not started")
        started = time.time() - clicked
        with open(os.path.join(record, "args")) as f:
            args = f.read().splitlines()
        check(args == ["1", temp], f"paint program arguments {args}")
        check(0.9 <= started <= 5.0, f"started {started:.2f} s after the click")

        w, h, px = read_bmp(os.path.join(record, "copy.bmp"))
        check((w, h) == (150, 140), f"handed picture is {w}x{h}")
        for (cx, cy), got in px.items():
            check(got == bands(L + cx, T + cy), f"handed pixel ({cx},{cy}) is {got}")

        s.wait_for(lambda: not os.path.exists(temp), 15, "the temporary file stayed")
        gone = time.time() - clicked
        check(5.5 <= gone <= 12.0, f"the file went {gone:.2f} s after the click")
        print(f"  started after {started:.2f} s, file gone after {gone:.2f} s")
        check(box_shown(s) is None, "a message box is still open")


if __name__ == "__main__":
    main([test_edit_hands_the_capture_to_the_paint_program])
