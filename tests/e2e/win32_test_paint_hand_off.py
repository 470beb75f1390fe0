"""图片编辑 in the Windows program under Wine: a fake mspaint.exe on the Wine path records
its command line and copies the picture it is given. The path must reach it as one
argument from a run directory with blanks; a run directory containing "Administrator" puts
the picture at c:\\; a program at a drive's root gives one backslash after the drive; the
temporary file goes some five seconds after the start. With no paint program the Linux
build's message comes and the file goes at once."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import wine  # noqa: E402
from bmp import read_bmp  # noqa: E402
from harness import Session, check, main  # noqa: E402
from pattern import bands  # noqa: E402
from win32_test_program import EXE, PAINT_ROOT, PREFIX, Program, capture  # noqa: E402

FAKE_MSPAINT = os.environ.get("QIRVO_FAKE_MSPAINT") or os.path.join(
    os.path.dirname(os.path.dirname(EXE)), "fake_paint", "mspaint.exe")
TEMP_NAME = "Qirvo图片.bmp"
NO_PAINT = "没有找到可以打开图片的画图程序,图片没有交给画图程序。"
L, T, R, B = 100, 120, 150, 160


def windows_path(unix):
    return "Z:" + unix.replace("/", "\\")


def run_directory_case(folder, temp_of):
    with Session() as s:
        record = os.path.join(s.tmp, "record")
        os.mkdir(record)
        s.env["WINEPATH"] = windows_path(os.path.dirname(FAKE_MSPAINT))
        s.env["FAKE_PAINT_RECORD"] = windows_path(record)
        s.paint_root(PAINT_ROOT, "bands")
        p = Program(s, EXE, windows=True, folder=folder)
        unix_temp, windows_temp = temp_of(p)
        if os.path.exists(unix_temp):
            os.remove(unix_temp)
        try:
            capture(p, L, T, R, B)
            # Read before the click is sent: a measured time is never shorter than the
            # program's own, so the lower bounds hold on a slow machine too.
            clicked = time.time()
            p.click(150, 63)
            args_file = os.path.join(record, "args")
            s.wait_for(lambda: os.path.exists(args_file), 15, "mspaint.exe was not started")
            started = time.time() - clicked
            with open(args_file, encoding="utf-8") as f:
                lines = f.read().splitlines()
            check(lines[0] == "1" and lines[1].lower() == windows_temp.lower(),
                  f"mspaint.exe got {lines[:-1]}, not [{windows_temp}]")
            check(lines[2].lower().endswith('"' + windows_temp.lower() + '"'),
                  f"command line {lines[2]}")
            w, h, px = read_bmp(os.path.join(record, "copy.bmp"))
            check((w, h) == (150, 140), f"handed picture is {w}x{h}")
            for (cx, cy), got in px.items():
                check(got == bands(L + cx, T + cy), f"handed pixel ({cx},{cy}) is {got}")
            # The upper bound: one second of waiting, at most one more for the program to be
            # ready, and the record's own polling.
            check(0.9 <= started <= 5.0, f"started {started:.2f} s after the click")
            s.wait_for(lambda: not os.path.exists(unix_temp), 12, "the temporary file stayed")
            gone = time.time() - clicked
            check(gone >= 5.5, f"the file went {gone:.2f} s after the click")
            check(not p.message_boxes(), "a message box came")
            check(p.proc.poll() is None, "the program ended")
            print(f"  {folder}: started after {started:.2f} s, file gone after {gone:.2f} s")
        finally:
            p.stop()


def test_run_directory_with_blanks():
    def temp_of(p):
        unix = os.path.join(p.folder, TEMP_NAME)
        return unix, windows_path(unix)
    run_directory_case("run dir with blanks", temp_of)


def test_run_directory_of_administrator():
    def temp_of(p):
        return os.path.join(PREFIX, "drive_c", TEMP_NAME), "c:\\" + TEMP_NAME
    run_directory_case("Administrator files", temp_of)


def test_run_directory_at_a_drive_root():
    # c:\qirvo.exe: the run directory is "C:", the file "C:\Qirvo图片.bmp", never "C:\\…".
    def temp_of(p):
        return os.path.join(PREFIX, "drive_c", TEMP_NAME), "c:\\" + TEMP_NAME
    run_directory_case(os.path.join(PREFIX, "drive_c"), temp_of)


def test_no_paint_program_says_so():
    with Session() as s:
        s.paint_root(PAINT_ROOT, "bands")
        p = Program(s, EXE, windows=True)
        temp = os.path.join(p.folder, TEMP_NAME)
        try:
            capture(p, L, T, R, B)
            p.click(150, 63)
            s.wait_for(lambda: os.path.exists(temp), 5, "no temporary file during the wait")
            s.wait_for(lambda: p.message_boxes(), 15, "no message box")
            time.sleep(0.3)
            text = p.message_text()
            check(text == NO_PAINT, f"message {text!r}, want {NO_PAINT!r}")
            p.answer_message(artifact="win32_no_paint_message.png")
            check(not os.path.exists(temp), "the temporary file stayed")
            check(p.proc.poll() is None, "the program ended")
        finally:
            p.stop()


if __name__ == "__main__":
    if not (EXE and PREFIX and os.path.exists(EXE)):
        print("no Windows program or Wine prefix given: skipped")
        sys.exit(77)
    wine.prepare(PREFIX)
    main([test_run_directory_with_blanks, test_run_directory_of_administrator,
          test_run_directory_at_a_drive_root, test_no_paint_program_says_so])
