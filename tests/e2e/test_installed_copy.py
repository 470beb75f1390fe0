"""An installed copy: `cmake --install` into a temporary root, the program started from the
Exec line of its menu entry by a user who cannot write the program's folder; a save lands
in that user's picture folder, and the message box (kept as a screenshot) says where.
图片编辑 hands the capture over through that folder too."""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import Session, check, main  # noqa: E402
from pattern import bands, dimmed  # noqa: E402
from test_paint_hand_off import FAKE_PAINT  # noqa: E402

BUILD = os.environ["QIRVO_BUILD_DIR"]
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
TITLE = "Lumetra-Qirvo出品"
NOBODY = 65534


def test_installed_copy_saves_in_the_picture_folder():
    if os.geteuid() != 0:
        print("SKIP: needs root to run the program as another user")
        return
    with Session() as s:
        os.chmod(s.tmp, 0o755)
        root = os.path.join(s.tmp, "root")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr"],
                       env=dict(os.environ, DESTDIR=root), check=True, stdout=subprocess.DEVNULL)
        bindir = os.path.join(root, "usr", "bin")
        entry = os.path.join(root, "usr/share/applications/com.lumetra.Qirvo.desktop")
        exec_line = next(line for line in open(entry, encoding="utf-8").read().splitlines()
                         if line.startswith("Exec="))[len("Exec="):].split()

        home = os.path.join(s.tmp, "home")
        runtime = os.path.join(s.tmp, "nobody-runtime")
        for d in (home, runtime):
            os.mkdir(d, 0o700)
            os.chown(d, NOBODY, NOBODY)
        # The user's paint program: records what it is given.
        fakebin, record = os.path.join(s.tmp, "fakebin"), os.path.join(s.tmp, "record")
        os.mkdir(fakebin, 0o755)
        os.mkdir(record, 0o700)
        os.chown(record, NOBODY, NOBODY)
        with open(os.path.join(fakebin, "kolourpaint"), "w") as f:
            f.write(FAKE_PAINT)
        os.chmod(os.path.join(fakebin, "kolourpaint"), 0o755)
        s.env.update(HOME=home, XDG_RUNTIME_DIR=runtime, FAKE_PAINT_RECORD=record,
                     PATH=bindir + ":" + fakebin + ":" + s.env["PATH"])
        s.env.pop("XDG_CONFIG_HOME", None)
        s.env.pop("XDG_PICTURES_DIR", None)

        s.paint_root(PAINT_ROOT, "bands")
        s.spawn(["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
                 *exec_line], cwd=home)
        wid = s.find_window(TITLE)
        time.sleep(0.3)
        x, y, _, _ = s.window_geometry(wid)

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

        s.xdotool("mousemove", x + 44 + 40, y + 105 + 10, "click", 1)
        s.xdotool("type", "installed")
        s.xdotool("mousemove", x + 106 + 44, y + 77 + 12, "click", 1)
        box = s.find_window("Qirvo提示")
        time.sleep(0.3)
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "saved_elsewhere.png"))
        _, _, box_width, _ = s.window_geometry(box)
        s.xdotool("windowfocus", "--sync", box, "key", "Return")

        saved = os.path.join(home, "Pictures", "Qirvo", "installed.bmp")
        check(os.path.isfile(saved), f"nothing saved at {saved}")
        check(os.stat(saved).st_uid == NOBODY, "the picture does not belong to the user")
        check(not os.path.exists(os.path.join(bindir, "installed.bmp")),
              "saved beside the installed program")
        data = open(saved, "rb").read()
        check(data[:2] == b"BM" and len(data) == 54 + (3 * 150 + 2) // 4 * 4 * 140,
              f"saved picture has {len(data)} bytes")
        # The message names the folder: a long line, far wider than the usual message.
        check(box_width > 300, f"message box only {box_width} pixels wide")

        # 图片编辑: the file goes where the pictures go, not beside the installed program.
        s.wait_message_box_gone(box)
        s.xdotool("mousemove", x + 106 + 44, y + 51 + 12, "click", 1)
        args = os.path.join(record, "args")
        s.wait_for(lambda: os.path.exists(args) or s.message_boxes(), 10,
                   "the paint program was not started")
        check(not s.message_boxes(), "图片编辑 gave a message")
        temp = os.path.join(home, "Pictures", "Qirvo", "Qirvo图片.bmp")
        with open(args) as f:
            check(f.read().splitlines() == ["1", temp], "the paint program got another file")
        check(open(os.path.join(record, "copy.bmp"), "rb").read() == data,
              "the paint program got another picture")
        s.wait_for(lambda: not os.path.exists(temp), 12, "the temporary file stayed")


if __name__ == "__main__":
    main([test_installed_copy_saves_in_the_picture_folder])
