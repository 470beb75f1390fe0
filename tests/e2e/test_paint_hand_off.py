"""图片编辑 on a real X display: a fake paint program first on PATH records its arguments
and copies the file it is given; the window stays live during the one-second wait, and the
temporary file is gone some six to seven seconds after the click."""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import Session, check, main  # noqa: E402
from pattern import bands, dimmed  # noqa: E402
from test_keying import read_bmp  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
TITLE = "Lumetra-Qirvo出品"
BOX = "Qirvo提示"

# Copies the file first and writes the argument list last, in one rename, so that the list
# appearing means the copy is complete.
FAKE_PAINT = """#!/bin/sh
cp "$1" "$FAKE_PAINT_RECORD/copy.bmp"
{ echo "$#"; for a in "$@"; do echo "$a"; done; } > "$FAKE_PAINT_RECORD/args.tmp"
mv "$FAKE_PAINT_RECORD/args.tmp" "$FAKE_PAINT_RECORD/args"
"""


def box_shown(s):
    res = s.run(["xdotool", "search", "--onlyvisible", "--name", f"^{BOX}$"], check_rc=False)
    ids = res.stdout.decode().split()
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
        program = os.path.join(appdir, "qirvo")
        shutil.copy(BINARY, program)
        temp = os.path.join(appdir, "Qirvo图片.bmp")

        s.paint_root(PAINT_ROOT, "bands")
        s.spawn([program])
        wid = s.find_window(TITLE)
        time.sleep(0.3)
        x, y, _, _ = s.window_geometry(wid)

        # Capture (100, 120)-(150, 160).
        L, T, R, B = 100, 120, 150, 160
        s.xdotool("mousemove", x + 150, y + 13, "click", 1)
        s.wait_for(lambda: s.screenshot().pixel(20, 20) == dimmed(bands(20, 20)), 5, "no overlay")
        s.xdotool("mousemove", L, T, "mousedown", 1)
        for i in range(1, 5):
            s.xdotool("mousemove", L + (R - L) * i // 4, T + (B - T) * i // 4)
        s.xdotool("mouseup", 1)
        s.xdotool("mousemove", L + 20, T + 20)
        time.sleep(0.2)
        s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
        s.wait_for(lambda: s.screenshot().pixel(20, 20) == bands(20, 20), 5, "overlay stayed")

        # 图片编辑, then at once 保存图片 with no name: its message must come during the wait.
        s.xdotool("mousemove", x + 106 + 44, y + 51 + 12, "click", 1)
        clicked = time.time()
        s.xdotool("mousemove", x + 106 + 44, y + 77 + 12, "click", 1)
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
        check(0.9 <= started <= 4.0, f"started {started:.2f} s after the click")

        w, h, px = read_bmp(os.path.join(record, "copy.bmp"))
        check((w, h) == (150, 140), f"handed picture is {w}x{h}")
        for (cx, cy), got in px.items():
            check(got == bands(L + cx, T + cy), f"handed pixel ({cx},{cy}) is {got}")

        s.wait_for(lambda: not os.path.exists(temp), 12, "the temporary file stayed")
        gone = time.time() - clicked
        check(5.5 <= gone <= 9.0, f"the file went {gone:.2f} s after the click")
        print(f"  started after {started:.2f} s, file gone after {gone:.2f} s")
        check(box_shown(s) is None, "a message box is still open")


if __name__ == "__main__":
    main([test_edit_hands_the_capture_to_the_paint_program])
