"""The Windows program (qirvo.exe) under Wine on a private Xvfb: MainWindow's layout and
canvases; a capture by the button with drag, arrows, wheel and double-click, and one left
by a right press; the background colour through the system's colour dialog; keying in
both modes, processing, cleaning speckles and saving, where the saved files must equal,
byte for byte, those of the Linux program after the same clicks on the same screen."""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import wine  # noqa: E402
from bmp import matches, read_bmp  # noqa: E402
from harness import Session, check, main  # noqa: E402
from pattern import bands, dimmed  # noqa: E402

EXE = os.environ.get("QIRVO_WINDOWS_EXE", "")
PREFIX = os.environ.get("QIRVO_WINE_PREFIX", "")
LINUX_BINARY = os.environ.get("QIRVO_BINARY", "")
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
TITLE = "Lumetra-Qirvo出品"
BOX_TITLE = "Qirvo提示"
CLIENT = (403, 233)
# Reads the texts of a window's controls (a screenshot cannot tell one message from another).
WINDOW_TEXT = os.path.join(os.path.dirname(os.path.dirname(EXE)), "test_tools", "window_text.exe")
OUTLINE = (96, 200, 253)


class Program:
    """One started copy of a program, alone in a folder of its own (it saves beside
    itself), and where its client area lies on the screen."""

    def __init__(self, s, binary, windows, folder="program", client=CLIENT):
        """folder: below the session's folder, or an absolute path (the program is then
        removed from it again by stop()). client: the size of MainWindow's client area."""
        self.s, self.windows, self.client = s, windows, client
        self.folder = os.path.join(s.tmp, folder)
        os.makedirs(self.folder, exist_ok=True)
        self.path = os.path.join(self.folder, os.path.basename(binary))
        shutil.copy(binary, self.path)
        if windows:
            s.env.update(wine.environment(PREFIX, s.env))
            self.proc = s.spawn([wine.WINE, self.path], quiet=True)
        else:
            self.proc = s.spawn([self.path])
        self.wid = s.find_window(TITLE, timeout=30)
        time.sleep(0.5)
        self.x, self.y = self.client_origin()

    def client_origin(self):
        x, y, w, h = self.s.window_geometry(self.wid)
        if not self.windows:
            return x, y
        # Wine draws the frame itself inside the X window: borders alike on three sides,
        # the caption on top.
        border = (w - self.client[0]) // 2
        return x + border, y + h - self.client[1] - border

    def click(self, cx, cy, button=1):
        self.s.xdotool("mousemove", self.x + cx, self.y + cy, "click", button)

    def message_boxes(self):
        return self.s.run(["xdotool", "search", "--onlyvisible", "--name", "^Qirvo提示$"],
                          check_rc=False).stdout.decode().split()

    def answer_message(self, artifact=None, after=None):
        """Presses Return on the next message box (not the box `after`, which may still be
        going away); gives its window."""
        try:
            box = self.s.wait_for(
                lambda: next((b for b in self.message_boxes() if b != after), None), 15,
                "no message box")
        except Exception:
            if ARTIFACTS:
                self.s.save_png(os.path.join(ARTIFACTS, "no_message_box.png"))
            raise
        time.sleep(0.2)
        if artifact and ARTIFACTS:
            self.s.save_png(os.path.join(ARTIFACTS, artifact))
        self.s.xdotool("windowfocus", "--sync", box, "key", "Return")
        # This box goes; another one may follow at once.
        self.s.wait_for(lambda: box not in self.message_boxes(), 10, "message box stayed")
        return box

    def texts(self, title=BOX_TITLE):
        """(class, text) of each control of the shown window titled `title`; line breaks
        in a text read as "\\n"."""
        res = subprocess.run([wine.WINE, WINDOW_TEXT, title], env=self.s.env,
                             capture_output=True, timeout=60)
        check(res.returncode == 0, f"no window titled {title}")
        return [tuple(line.split("\t", 1)) for line in res.stdout.decode("utf-8").splitlines()]

    def geometry(self, title=TITLE):
        """The client area of the window titled `title` as (left, top, width, height) in
        screen pixels, and {control text: (left, top, width, height)} against its corner."""
        res = subprocess.run([wine.WINE, WINDOW_TEXT, "--geometry", title], env=self.s.env,
                             capture_output=True, timeout=60)
        check(res.returncode == 0, f"no window titled {title}")
        lines = [line.split("\t") for line in res.stdout.decode("utf-8").splitlines()]
        window = tuple(int(v) for v in lines[0][1].split())
        controls = {fields[1]: tuple(int(v) for v in fields[2].split()) for fields in lines[1:]}
        return window, controls

    def message_text(self):
        """The text of the message box on the screen now."""
        statics = [text for kind, text in self.texts() if kind == "Static" and text]
        check(len(statics) == 1, f"message box texts {statics}")
        return statics[0]

    def type_name(self, name):
        """Puts `name` into the picture-name box through the clipboard, as a paste."""
        self.click(44 + 40, 105 + 10)
        self.s.xdotool("key", "ctrl+a", "BackSpace")
        subprocess.run(["xclip", "-selection", "clipboard"], input=name.encode(), env=self.s.env,
                       check=True, timeout=10)
        self.s.xdotool("key", "ctrl+v")
        self.s.wait_for(lambda: ("Edit", name) in self.texts(TITLE), 5, "the name was not pasted")

    def stop(self):
        if self.windows:
            wine.stop(PREFIX)
        if not self.folder.startswith(self.s.tmp):
            os.remove(self.path)


def wait_pixel(s, at, want, message, timeout=10):
    s.wait_for(lambda: s.screenshot().pixel(*at) == want, timeout, message)


def drag(s, x1, y1, x2, y2):
    s.xdotool("mousemove", x1, y1, "mousedown", 1)
    for i in range(1, 6):
        s.xdotool("mousemove", x1 + (x2 - x1) * i // 5, y1 + (y2 - y1) * i // 5)
    s.xdotool("mouseup", 1)


def capture(p, L, T, R, B):
    """By the button: drag out (L, T)-(R, B), finish with a double-click inside."""
    s = p.s
    p.click(150, 13)
    wait_pixel(s, (20, 20), dimmed(bands(20, 20)), "no dimmed overlay")
    drag(s, L, T, R, B)
    s.xdotool("mousemove", (L + R) // 2, (T + B) // 2)
    time.sleep(0.3)
    s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    wait_pixel(s, (20, 20), bands(20, 20), "overlay stayed")
    time.sleep(0.3)


def test_main_window_layout_and_canvases():
    with Session() as s:
        p = Program(s, EXE, windows=True)
        try:
            _, _, w, h = s.window_geometry(p.wid)
            check(w > CLIENT[0] and h > CLIENT[1], f"window {w}x{h} is smaller than its client")
            shot = s.screenshot()
            if ARTIFACTS:
                s.save_png(os.path.join(ARTIFACTS, "win32_main_window.png"))
            for cx, cy in ((1, 1), (50, 50), (100, 100), (200, 1), (250, 50), (299, 100)):
                got = shot.pixel(p.x + cx, p.y + cy)
                check(got == (0, 0, 0), f"canvas pixel ({cx},{cy}) is {got}")
            face = shot.pixel(p.x + 3, p.y + 200)
            corner = shot.pixel(p.x + 8, p.y + 132)
            check(corner != face and sum(corner) < 300, f"no promotion picture at (6,130)")
            # The close box of the frame Wine draws (top right) ends the program with 0.
            fx, fy, fw, _ = s.window_geometry(p.wid)
            s.xdotool("mousemove", fx + fw - 12, fy + 11, "click", 1)
            s.wait_for(lambda: p.proc.poll() is not None, 10, "the program did not end")
            check(p.proc.returncode == 0, f"exit code {p.proc.returncode}")
        finally:
            p.stop()


def test_capture_drag_arrows_wheel_double_click():
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        p = Program(s, EXE, windows=True)
        try:
            p.click(150, 13)
            wait_pixel(s, (20, 20), dimmed(bands(20, 20)), "no dimmed overlay")
            L, T, R, B = 100, 120, 260, 230
            drag(s, L, T, R, B)
            s.xdotool("mousemove", 180, 180)
            time.sleep(0.3)
            shot = s.screenshot()
            if ARTIFACTS:
                s.save_png(os.path.join(ARTIFACTS, "win32_capture_overlay.png"))
            for x, y in ((L, T + 20), (R - 1, T + 30), (L + 40, T), (L + 50, B - 1),
                         (L - 2, T - 2)):
                check(shot.pixel(x, y) == OUTLINE, f"outline at ({x},{y}) is {shot.pixel(x, y)}")
            for x, y in ((L + 10, T + 10), (R - 3, B - 3)):
                check(shot.pixel(x, y) == bands(x, y), f"interior ({x},{y}) is not clean")
            for x, y in ((L - 5, T + 20), (R + 5, T + 20), (900, 100)):
                check(shot.pixel(x, y) == dimmed(bands(x, y)), f"({x},{y}) is not dimmed")

            # Right moves the whole selection, Shift+Down only its bottom edge, a wheel
            # notch away from the user grows it by one on every side.
            s.xdotool("key", "Right", "shift+Down")
            s.xdotool("click", 4)
            L, T, R, B = L + 1 - 1, T - 1, R + 1 + 1, B + 1 + 1
            time.sleep(0.4)
            shot = s.screenshot()
            for x, y in ((L, T + 30), (R - 1, T + 30), (L + 40, T), (L + 40, B - 1)):
                check(shot.pixel(x, y) == OUTLINE, f"edited outline at ({x},{y})")
            for x, y in ((L - 1, T + 30), (R, T + 30), (L + 40, B)):
                check(shot.pixel(x, y) == dimmed(bands(x, y)), f"({x},{y}) should be dimmed")

            s.xdotool("mousemove", 180, 180)
            time.sleep(0.2)
            s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
            wait_pixel(s, (20, 20), bands(20, 20), "overlay stayed")
            time.sleep(0.4)
            shot = s.screenshot()
            if ARTIFACTS:
                s.save_png(os.path.join(ARTIFACTS, "win32_after_capture.png"))
            # 画板2 at (1, 1) shows the selection's top-left 100 x 100 pixels exactly.
            for py in range(0, 100, 3):
                for px in range(0, 100, 3):
                    got = shot.pixel(p.x + 1 + px, p.y + 1 + py)
                    check(got == bands(L + px, T + py),
                          f"画板2 pixel ({px},{py}) is {got}, want {bands(L + px, T + py)}")

            # A right press leaves a new capture without taking anything.
            before = shot.pixel(p.x + 50, p.y + 50)
            p.click(150, 13)
            wait_pixel(s, (20, 20), dimmed(bands(20, 20)), "no dimmed overlay the second time")
            drag(s, 300, 300, 360, 380)
            s.xdotool("mousemove", 320, 320, "click", 3)
            wait_pixel(s, (20, 20), bands(20, 20), "a right press left the overlay up")
            time.sleep(0.3)
            check(s.screenshot().pixel(p.x + 50, p.y + 50) == before, "画板2 changed")
        finally:
            p.stop()


def key_and_save(binary, windows, name):
    """Captures (100, 120)-(150, 160) and saves, by name: "keyed" (the colour at (10, 10)
    with "去背景" on), "captured", "processed" (a touch-up on 画板3, <<转到处理区, the
    colour at (30, 20) keyed), "kept" (the colour at (20, 15) with "去背景" off),
    "layered" (with 多色叠加 the colour at (40, 30) too) and "cleaned" (then 去杂点1
    chosen from its list)."""
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        p = Program(s, binary, windows)
        saved = os.path.join(p.folder, "e2epic.bmp")
        files = {}

        def save(kind, button):
            p.click(*button)
            p.answer_message(f"{name}_saved_{kind}.png" if kind == "keyed" else None)
            with open(saved, "rb") as f:
                files[kind] = f.read()
            os.remove(saved)  # the next save then asks no question

        try:
            capture(p, 100, 120, 150, 160)
            p.click(309 + 8, 60 + 8)  # 去背景 on
            p.click(1 + 10, 1 + 10)
            time.sleep(1.5)
            p.click(44 + 40, 105 + 10)
            s.xdotool("type", "e2epic")
            save("keyed", (309 + 44, 102 + 12))
            save("captured", (106 + 44, 77 + 12))
            # A touch-up pixel on 画板3, which then becomes the source of another pass.
            p.click(200 + 20, 1 + 20)
            p.click(205 + 44, 102 + 12)  # <<转到处理区
            p.click(1 + 30, 1 + 20)
            time.sleep(1.5)
            save("processed", (309 + 44, 102 + 12))
            p.click(309 + 8, 60 + 8)  # 去背景 off
            p.click(1 + 20, 1 + 15)
            time.sleep(1.5)
            save("kept", (309 + 44, 102 + 12))
            p.click(309 + 8, 41 + 8)  # 多色叠加 on: the next colour adds to the last
            p.click(1 + 40, 1 + 30)
            time.sleep(1.5)
            save("layered", (309 + 44, 102 + 12))
            p.click(309 + 46, 80 + 10)  # opens the list of 组合框_去杂色
            time.sleep(0.5)
            if windows:
                p.click(309 + 40, 124)  # its second line; keys do not reach Wine's list here
            else:
                s.xdotool("key", "Down", "Return")
            time.sleep(1.5)
            if ARTIFACTS:
                s.save_png(os.path.join(ARTIFACTS, f"{name}_cleaned.png"))
            save("cleaned", (309 + 44, 102 + 12))
            # Over an existing file: the question's default answer, Yes, replaces it.
            with open(saved, "wb") as f:
                f.write(b"an older file")
            p.click(106 + 44, 77 + 12)
            question = p.answer_message(f"{name}_overwrite_question.png")
            p.answer_message(after=question)
            with open(saved, "rb") as f:
                check(f.read() == files["captured"], "Return on the question kept the old file")
            return files
        finally:
            p.stop()


def check_saved(transparent, captured, name, L=100, T=120):
    """The keyed and captured pictures of a 50 x 40 capture at (L, T) keyed at (10, 10)
    with "去背景" on."""
    key = bands(L + 10, T + 10)
    path = os.path.join(ARTIFACTS or "/tmp", f"{name}_t.bmp")
    with open(path, "wb") as f:
        f.write(transparent)
    w, h, px = read_bmp(path)
    check((w, h) == (53, 43), f"transparent picture is {w}x{h}")
    for (cx, cy), got in px.items():
        inside = 1 <= cx <= 49 and 1 <= cy <= 39
        want = (0, 0, 0) if not inside or matches(bands(L + cx, T + cy), key) \
            else bands(L + cx, T + cy)
        check(got == want, f"transparent pixel ({cx},{cy}) is {got}, want {want}")
    path = os.path.join(ARTIFACTS or "/tmp", f"{name}_captured.bmp")
    with open(path, "wb") as f:
        f.write(captured)
    w, h, px = read_bmp(path)
    check((w, h) == (150, 140), f"captured picture is {w}x{h}")
    for (cx, cy), got in px.items():
        check(got == bands(L + cx, T + cy), f"captured pixel ({cx},{cy}) is {got}")


def test_key_colours_clean_save_and_match_linux():
    windows = key_and_save(EXE, True, "win32")
    check_saved(windows["keyed"], windows["captured"], "win32")
    check(windows["kept"] != windows["keyed"], "keying without 去背景 changed nothing")
    check(windows["processed"] != windows["keyed"], "the second pass changed nothing")
    check(windows["layered"] != windows["kept"], "a second colour added nothing")
    if not LINUX_BINARY:
        print("no Linux program given: the byte comparison is left out")
        return
    linux = key_and_save(LINUX_BINARY, False, "linux")
    for kind in ("keyed", "captured", "processed", "kept", "layered", "cleaned"):
        check(windows[kind] == linux[kind], f"the {kind} pictures of Windows and Linux differ")


def test_background_colour_through_the_colour_dialog():
    with Session() as s:
        p = Program(s, EXE, windows=True)
        try:
            p.click(349 + 24, 20 + 10)
            dialog = s.find_window("(Color|颜色)", timeout=10)
            time.sleep(0.3)
            # The dialog opens with its Red field focused; Tab goes on to Green and Blue.
            s.xdotool("windowfocus", "--sync", dialog, "key", "ctrl+a")
            for value, then in (("12", "Tab"), ("200", "Tab"), ("34", None)):
                s.xdotool("type", value)
                if then:
                    s.xdotool("key", then, "ctrl+a")
            s.xdotool("key", "Return")
            want = (12, 200, 34)
            # The choice clears 画板3 to it and the picker shows it.
            wait_pixel(s, (p.x + 250, p.y + 50), want, "画板3 did not take the colour")
            shot = s.screenshot()
            for cx, cy in ((200, 1), (299, 100), (230, 70)):
                check(shot.pixel(p.x + cx, p.y + cy) == want, f"画板3 ({cx},{cy}) not cleared")
            check(shot.pixel(p.x + 349 + 24, p.y + 20 + 10) == want, "the swatch shows another")
        finally:
            p.stop()


def test_names_windows_cannot_hold_are_refused():
    """":" would write into a hidden stream of another file and "con" to a device; both are
    refused like "../x", with the same message box and nothing written. A plain name is
    then saved, which shows that the boxes' sizes tell the messages apart."""
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        p = Program(s, EXE, windows=True)
        try:
            capture(p, 100, 120, 150, 160)
            before = sorted(os.listdir(p.folder))

            def save_as(name):
                p.click(44 + 40, 105 + 10)
                s.xdotool("key", "End", *["BackSpace"] * 12)
                s.xdotool("type", name)
                p.click(106 + 44, 77 + 12)  # 保存图片
                box = s.wait_for(lambda: next(iter(p.message_boxes()), None), 15,
                                 f"no message box for {name!r}")
                time.sleep(0.3)
                if ARTIFACTS and name == "a:b":
                    s.save_png(os.path.join(ARTIFACTS, "win32_name_refused.png"))
                size = s.window_geometry(box)[2:]
                s.xdotool("windowfocus", "--sync", box, "key", "Return")
                s.wait_for(lambda: box not in p.message_boxes(), 10, "message box stayed")
                return size

            refused = save_as("../x")
            for name in ("a:b", "con", "Lpt1.x", "what?", "a|b"):
                check(save_as(name) == refused, f"{name!r} was not refused like ../x")
            check(sorted(os.listdir(p.folder)) == before,
                  f"a refused name wrote {set(os.listdir(p.folder)) - set(before)}")
            check(not os.path.exists(os.path.join(s.tmp, "x.bmp")), "../x was written")
            check(save_as("plain") != refused, "a plain name was refused")
            check(os.path.exists(os.path.join(p.folder, "plain.bmp")), "plain.bmp not saved")
        finally:
            p.stop()


def test_long_names_are_refused_or_shortened_in_messages():
    """A name whose file name Windows cannot hold is refused with the limit; one that the
    file system does not keep (Wine cuts names to the host's 255 bytes) is reported, never
    shown as saved; a long name that is saved shows in the message with its start and end,
    in a box narrower than the screen."""
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        p = Program(s, EXE, windows=True)
        try:
            capture(p, 100, 120, 150, 160)
            before = sorted(os.listdir(p.folder))

            def save_as(name):
                p.type_name(name)
                p.click(106 + 44, 77 + 12)  # 保存图片
                box = s.wait_for(lambda: next(iter(p.message_boxes()), None), 15,
                                 "no message box")
                time.sleep(0.3)
                text, geometry = p.message_text(), s.window_geometry(box)
                if ARTIFACTS:
                    s.save_png(os.path.join(ARTIFACTS, f"win32_long_name_{len(name)}.png"))
                s.xdotool("windowfocus", "--sync", box, "key", "Return")
                s.wait_for(lambda: box not in p.message_boxes(), 10, "message box stayed")
                return text, geometry

            text, _ = save_as("图" * 300)
            check(text == "图片名太长:加上 .bmp,文件名最多 255 个字符。\\n请换一个短一些的图片名。",
                  f"300 characters: {text!r}")
            check(sorted(os.listdir(p.folder)) == before, "the refused name wrote a file")

            shown = "图" * 16 + "…" + "图" * 16 + ".bmp "
            text, _ = save_as("图" * 100)
            if os.path.exists(os.path.join(p.folder, "图" * 100 + ".bmp")):
                check(text == shown + "图片文件已经成功保存程序所在的目录下", f"saved: {text!r}")
            else:
                check(text.startswith(shown + "保存失败:"), f"not kept, but told {text!r}")

            name = "a" * 240
            text, (_, _, width, _) = save_as(name)
            check(text == "a" * 16 + "…" + "a" * 16 + ".bmp 图片文件已经成功保存程序所在的目录下",
                  f"240 letters: {text!r}")
            check(width < s.width, f"the message box is {width} pixels wide")
            check(os.path.exists(os.path.join(p.folder, name + ".bmp")), "the file was not saved")
        finally:
            p.stop()


if __name__ == "__main__":
    if not (EXE and PREFIX and os.path.exists(EXE)):
        print("no Windows program or Wine prefix given: skipped")
        sys.exit(77)
    wine.prepare(PREFIX)
    main([test_main_window_layout_and_canvases, test_capture_drag_arrows_wheel_double_click,
          test_key_colours_clean_save_and_match_linux,
          test_background_colour_through_the_colour_dialog,
          test_names_windows_cannot_hold_are_refused,
          test_long_names_are_refused_or_shortened_in_messages])
