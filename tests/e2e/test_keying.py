"""The transparent-picture flow on a real X display: capture a known pattern, click a
colour with "去背景" checked, save both pictures, and check the files pixel by pixel."""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from bmp import matches, read_bmp, write_bmp  # noqa: E402
from harness import (BOX_TITLE, KEY_BACKGROUND_BOX, NAME_EDIT, SAVE_CAPTURED,  # noqa: E402
                     SAVE_TRANSPARENT, Session, check, main)
from pattern import bands  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")


def test_key_a_colour_and_save_both_pictures():
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        # A copy of the program in a folder of its own: it saves beside itself.
        w = s.start_program_copy(BINARY)
        program = os.path.join(s.tmp, "qirvo")

        # Capture (100, 120)-(150, 160): 50 x 40.
        L, T, R, B = 100, 120, 150, 160
        w.capture(L, T, R, B)

        # "去背景" on, then a press on 画板2 at (10, 10) keys that colour.
        w.click(*KEY_BACKGROUND_BOX)
        w.click(1 + 10, 1 + 10)
        time.sleep(1.0)
        key = bands(L + 10, T + 10)

        w.click(*NAME_EDIT)
        s.xdotool("type", "e2epic")
        for button, file_kind in ((SAVE_TRANSPARENT, "transparent"), (SAVE_CAPTURED, "captured")):
            w.click(*button)
            box = s.find_window(BOX_TITLE)
            if ARTIFACTS:
                s.save_png(os.path.join(ARTIFACTS, f"saved_{file_kind}.png"))
            s.xdotool("windowfocus", "--sync", box, "key", "Return")
            s.wait_message_box_gone()
            if file_kind == "transparent":
                # Moved aside, so that the second save asks no overwrite question.
                shutil.move(os.path.join(s.tmp, "e2epic.bmp"), os.path.join(s.tmp, "t.bmp"))

        if ARTIFACTS:
            for name in ("t.bmp", "e2epic.bmp"):
                shutil.copy(os.path.join(s.tmp, name), os.path.join(ARTIFACTS, "saved_" + name))
        w, h, px = read_bmp(os.path.join(s.tmp, "t.bmp"))
        check((w, h) == (53, 43), f"transparent picture is {w}x{h}")
        for (cx, cy), got in px.items():
            if 1 <= cx <= 49 and 1 <= cy <= 39:
                p = bands(L + cx, T + cy)
                want = (0, 0, 0) if matches(p, key) else p
            else:
                want = (0, 0, 0)
            check(got == want, f"transparent pixel ({cx},{cy}) is {got}, want {want}")

        w, h, px = read_bmp(os.path.join(s.tmp, "e2epic.bmp"))
        check((w, h) == (150, 140), f"captured picture is {w}x{h}")
        for (cx, cy), got in px.items():
            check(got == bands(L + cx, T + cy), f"captured pixel ({cx},{cy}) is {got}")

        # The command line keys the selection's 50 x 40 pixels, cut from the saved capture,
        # into the very bytes the window saved; and finds the selection on the screen.
        write_bmp(os.path.join(s.tmp, "selection.bmp"), R - L, B - T, lambda cx, cy: px[(cx, cy)])
        cli = s.run([program, "key", os.path.join(s.tmp, "selection.bmp"),
                     os.path.join(s.tmp, "cli.bmp"), "--at", "10,10", "--remove-background"])
        check(cli.returncode == 0, f"qirvo key failed: {cli.stderr}")
        window_bytes = open(os.path.join(s.tmp, "t.bmp"), "rb").read()
        check(open(os.path.join(s.tmp, "cli.bmp"), "rb").read() == window_bytes,
              "qirvo key differs from the window's transparent picture")
        found = s.run([program, "find", os.path.join(s.tmp, "selection.bmp"), "--screen"])
        check(f"{L} {T}" in found.stdout.decode().splitlines(),
              f"find --screen gave {found.stdout!r}")


if __name__ == "__main__":
    main([test_key_a_colour_and_save_both_pictures])
