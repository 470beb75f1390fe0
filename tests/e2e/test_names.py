"""Saving under hostile picture names on a real X display: a name that reaches out of the
program's folder or holds a NUL is refused with nothing written, and the overwrite
question has 是 first and as its default, also where the desktop puts No first. A save
clears what saves cut short by a killed program left in the folder a day ago or more."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import (BOX_TITLE, NAME_EDIT, SAVE_CAPTURED, Failure, Session,  # noqa: E402
                     check, main)

BINARY = os.environ["QIRVO_BINARY"]
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
OLD = b"an older file that no refused name may touch"


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Program:
    """The program copied into a folder of its own, one level below the session's
    folder, so that "../x" has a parent folder of ours to aim at."""

    def __init__(self, s):
        self.s = s
        s.paint_root(PAINT_ROOT, "bands")
        self.window = s.start_program_copy(BINARY, os.path.join(s.tmp, "prog"))
        self.dir, self.path = self.window.dir, self.window.path

    def click(self, place):
        self.window.click(*place)

    def capture(self):
        self.window.capture(100, 120, 150, 160)

    def clear_name(self):
        self.click(NAME_EDIT)
        self.s.xdotool("key", "ctrl+a", "BackSpace")

    def save(self, artifact=None):
        """Presses 保存图片 and returns the message box that it opens, with its size."""
        self.click(SAVE_CAPTURED)
        box = self.s.find_window(BOX_TITLE)
        time.sleep(0.2)  # first paint
        if ARTIFACTS and artifact:
            self.s.save_png(os.path.join(ARTIFACTS, artifact))
        return box, self.s.window_geometry(box)

    def answer(self, box, key="Return"):
        self.s.xdotool("windowfocus", "--sync", box, "key", key)
        self.wait_gone(box)

    def wait_gone(self, box):
        self.s.wait_message_box_gone(box)


def test_names_that_leave_the_folder_are_refused():
    with Session() as s:
        p = Program(s)
        p.capture()
        os.mkdir(os.path.join(p.dir, "sub"))
        for path in (os.path.join(s.tmp, "x.bmp"), os.path.join(p.dir, "sub", "b.bmp")):
            with open(path, "wb") as f:
                f.write(OLD)
        program_bytes = read(p.path)

        # No text of a box can be read here, but its size tells the messages apart: every
        # refusal gives the same box, and another message another size.
        p.clear_name()
        box, empty_box = p.save()
        p.answer(box)

        p.clear_name()
        s.xdotool("type", "../x")
        box, refused_box = p.save("names_parent.png")
        p.answer(box)
        check(refused_box[2:] != empty_box[2:], "the refusal looks like the empty-name message")

        # A NUL can only be pasted: put "qirvo\0x" on the clipboard and press Ctrl+V.
        clip = os.path.join(s.tmp, "clip")
        with open(clip, "wb") as f:
            f.write(b"qirvo\0x")
        s.spawn(["xclip", "-quiet", "-loops", "1", "-selection", "clipboard", clip], quiet=True)
        time.sleep(0.3)
        p.clear_name()
        s.xdotool("key", "ctrl+v")
        time.sleep(0.2)
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "names_nul_pasted.png"))
        box, nul_box = p.save("names_nul.png")
        p.answer(box)
        check(nul_box[2:] == refused_box[2:], f"a NUL name gave a box of {nul_box[2:]}")

        p.clear_name()
        s.xdotool("type", "sub/b")
        box, sub_box = p.save("names_sub.png")
        p.answer(box)
        check(sub_box[2:] == refused_box[2:], f"sub/b gave a box of {sub_box[2:]}")

        check(read(os.path.join(s.tmp, "x.bmp")) == OLD, "../x replaced x.bmp in the parent")
        check(read(os.path.join(p.dir, "sub", "b.bmp")) == OLD, "sub/b replaced sub/b.bmp")
        check(read(p.path) == program_bytes, "the program was overwritten")
        check(sorted(os.listdir(p.dir)) == ["qirvo", "sub"],
              f"files were written: {sorted(os.listdir(p.dir))}")
        check(sorted(os.listdir(s.tmp)) == sorted(["prog", "runtime", "x.bmp", "clip",
                                                   "openbox.log"]),
              f"files were written: {sorted(os.listdir(s.tmp))}")


def buttons_of(s, geometry):
    """The (left, right) spans of the buttons in a box's bottom row, left to right: the
    first row from the bottom that crosses long runs of pixels unlike the box's face is the
    buttons' lower edge."""
    x, y, w, h = geometry
    shot = s.screenshot()
    face = shot.pixel(x + 2, y + h // 2)
    for row in range(y + h - 2, y + h // 2, -1):
        runs, start = [], None
        for col in range(x, x + w + 1):
            px = shot.pixel(col, row) if col < x + w else face
            differs = sum(abs(a - b) for a, b in zip(px, face)) > 24
            if differs and start is None:
                start = col
            elif not differs and start is not None:
                if col - start >= 30:
                    runs.append((start, col - 1))
                start = None
        if runs:
            return runs
    raise Failure("no buttons found in the message box")


def test_overwrite_question_has_yes_first_and_default():
    with Session() as s:
        # Under a GNOME session Qt's own order puts No first.
        s.env["XDG_CURRENT_DESKTOP"] = "GNOME"
        p = Program(s)
        p.capture()
        target = os.path.join(p.dir, "e2e.bmp")
        p.clear_name()
        s.xdotool("type", "e2e")

        def ask():
            with open(target, "wb") as f:
                f.write(OLD)
            return p.save("names_question.png")

        def replaced():
            data = read(target)
            return data[:2] == b"BM" and data != OLD

        # The left one of the two buttons answers Yes: the success message follows and the
        # file is replaced.
        box, geometry = ask()
        spans = buttons_of(s, geometry)
        check(len(spans) == 2, f"buttons at {spans}")
        left = spans[0]
        s.xdotool("mousemove", (left[0] + left[1]) // 2, geometry[1] + geometry[3] - 16,
                  "click", 1)
        p.wait_gone(box)
        try:
            p.answer(s.find_window(BOX_TITLE, timeout=3))
        except Failure:
            raise Failure("the first button did not answer Yes: no success message")
        check(replaced(), "the first button did not answer Yes")

        # Return presses the default button: Yes.
        box, _ = ask()
        p.answer(box)
        p.answer(s.find_window(BOX_TITLE))
        check(replaced(), "Return did not answer Yes")

        # Escape answers No: nothing is written and no message follows.
        box, _ = ask()
        p.answer(box, "Escape")
        time.sleep(0.3)
        check(not s.message_boxes(), "a message followed No")
        check(read(target) == OLD, "Escape replaced the file")


def test_a_save_clears_leftovers_of_killed_saves():
    with Session() as s:
        p = Program(s)
        p.capture()
        day = 24 * 3600
        planted = {  # name: (age in seconds, whether the save removes it)
            ".qirvo-0123456789abcdef-7.tmp": (2 * day, True),  # a killed save's, two days old
            ".qirvo-write-test-123456789": (2 * day, True),    # a killed folder probe's
            ".qirvo-fedcba9876543210-8.tmp": (3600, False),    # may be a save going on now
            ".qirvo-notes.tmp": (2 * day, False),              # the user's own
            "picture.bmp": (2 * day, False),
        }
        now = time.time()
        for name, (age, _) in planted.items():
            path = os.path.join(p.dir, name)
            with open(path, "wb") as f:
                f.write(OLD)
            os.utime(path, (now - age, now - age))
        # A link under such a name is no leftover: neither it nor what it points to goes.
        target = os.path.join(s.tmp, "linked.txt")
        with open(target, "wb") as f:
            f.write(OLD)
        link = os.path.join(p.dir, ".qirvo-00000000000000aa-1.tmp")
        os.symlink(target, link)
        os.utime(link, (now - 2 * day, now - 2 * day), follow_symlinks=False)

        p.clear_name()
        s.xdotool("type", "fresh")
        box, _ = p.save()
        p.answer(box)
        check(os.path.exists(os.path.join(p.dir, "fresh.bmp")), "fresh.bmp was not saved")
        for name, (_, removed) in planted.items():
            check(os.path.exists(os.path.join(p.dir, name)) != removed,
                  f"{name} {'stayed' if removed else 'was removed'}")
        check(os.path.islink(link) and read(target) == OLD, "the link or its file went")


if __name__ == "__main__":
    main([test_names_that_leave_the_folder_are_refused,
          test_overwrite_question_has_yes_first_and_default,
          test_a_save_clears_leftovers_of_killed_saves])
