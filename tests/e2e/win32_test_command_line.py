"""qirvo.exe's command line under Wine: find and check print the very lines of the Linux
program for the same files, with the same exit codes, also when started with no standard
handles; a bad file gives one line and exit code 2; find --screen reads the screen through
GDI."""

import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import wine  # noqa: E402
from bmp import write_bmp  # noqa: E402
from harness import Session, check, main  # noqa: E402
from pattern import bands  # noqa: E402

EXE = os.environ.get("QIRVO_WINDOWS_EXE", "")
PREFIX = os.environ.get("QIRVO_WINE_PREFIX", "")
LINUX_BINARY = os.environ.get("QIRVO_BINARY", "")
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]


def run(binary, args, cwd, env):
    argv = [wine.WINE, binary, *args] if binary.endswith(".exe") else [binary, *args]
    p = subprocess.run(argv, cwd=cwd, env=env, capture_output=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


def both(args, cwd, env):
    """The Linux program's answer and the Windows program's, for the same words."""
    return run(LINUX_BINARY, args, cwd, env), run(os.path.join(cwd, "qirvo.exe"), args, cwd, env)


def test_find_and_check_print_what_the_linux_program_prints():
    with tempfile.TemporaryDirectory(prefix="qirvo-wine-cli-") as tmp:
        env = wine.environment(PREFIX)
        env.pop("DISPLAY", None)  # files alone need no display
        env["LANG"] = "C.UTF-8"
        shutil.copy(EXE, os.path.join(tmp, "qirvo.exe"))
        rnd = random.Random(6)
        palette = [(200, 100, 50), (30, 160, 220), (250, 250, 0), (255, 255, 255), (0, 0, 0)]
        sw, sh, tw, th = 70, 45, 8, 6
        screen = {(x, y): rnd.choice(palette) for y in range(sh) for x in range(sw)}
        templ = {(i, j): rnd.choice(palette) for j in range(th) for i in range(tw)}
        for px, py, changed in ((3, 2, 0), (50, 30, 0), (25, 18, 2)):
            for (i, j), c in templ.items():
                screen[(px + i, py + j)] = (9, 9, 9) if i + j < changed else c
        write_bmp(os.path.join(tmp, "s.bmp"), sw, sh, lambda x, y: screen[(x, y)])
        write_bmp(os.path.join(tmp, "模板.bmp"), tw, th, lambda x, y: templ[(x, y)])
        write_bmp(os.path.join(tmp, "absent.bmp"), 3, 3, lambda x, y: (1, 2, 3))
        with open(os.path.join(tmp, "text.bmp"), "w") as f:
            f.write("not a picture\n")
        cases = [
            (["find", "模板.bmp", "s.bmp"], 0),
            (["find", "模板.bmp", "s.bmp", "--json"], 0),
            (["find", "模板.bmp", "s.bmp", "--min-score", "0.5", "--max", "3"], 0),
            (["find", "模板.bmp", "s.bmp", "--threshold", "0.9", "--region", "0,0,40,40"], 0),
            (["find", "absent.bmp", "s.bmp"], 1),
            (["check", "模板.bmp", "s.bmp"], 1),
            (["check", "模板.bmp", "s.bmp", "--json", "--region", "20,10,50,35"], 0),
            (["find", "missing.bmp", "s.bmp"], 2),
            (["find", "text.bmp", "s.bmp"], 2),
            (["check", "s.bmp", "模板.bmp"], 2),
            (["find", "模板.bmp", "s.bmp", "--max", "0"], 2),
        ]
        for args, code in cases:
            linux, windows = both(args, tmp, env)
            check(linux[0] == code, f"{args}: the Linux program exits with {linux[0]}")
            check(windows == linux, f"{args}: qirvo.exe answered {windows}, Linux {linux}")
            if code == 2:
                check(windows[1] == b"" and windows[2].count(b"\n") == 1,
                      f"{args}: not one line: {windows[2]!r}")
            else:
                check(windows[2] == b"" and (windows[1] or code == 1), f"{args}: {windows}")
        # Started by another program with no standard handles and no console (as AutoHotkey's
        # RunWait does; `start /wait` here): the text goes nowhere, the exit code tells.
        for args, code in (cases[0], cases[4], cases[7]):
            p = subprocess.run([wine.WINE, "start", "/wait", "qirvo.exe", *args], cwd=tmp,
                               env=env, capture_output=True, timeout=120)
            check(p.returncode == code and p.stdout == b"",
                  f"{args} with no handles: exit code {p.returncode}, want {code}; {p.stdout!r}")


def test_find_on_the_screen_through_gdi():
    with Session() as s:
        env = wine.environment(PREFIX, s.env)
        program = os.path.join(s.tmp, "qirvo.exe")
        shutil.copy(EXE, program)
        # Wine paints the root window black as its desktop starts: start it first.
        run(program, ["--version"], s.tmp, env)
        s.paint_root(PAINT_ROOT, "bands")
        write_bmp(os.path.join(s.tmp, "t.bmp"), 30, 20, lambda x, y: bands(500 + x, 300 + y))
        linux = run(LINUX_BINARY, ["find", "t.bmp", "--screen", "--json"], s.tmp, env)
        windows = run(program, ["find", "t.bmp", "--screen", "--json"], s.tmp, env)
        check(linux[0] == 0 and b'{"x":500,"y":300,"score":1.0}' in linux[1].splitlines(),
              f"the Linux program: {linux}")
        check(windows == linux, f"qirvo.exe find --screen: {windows}, Linux {linux}")


if __name__ == "__main__":
    if not EXE:
        print("SKIP: no qirvo.exe given (QIRVO_WINDOWS_EXE)")
        sys.exit(77)
    main([test_find_and_check_print_what_the_linux_program_prints,
          test_find_on_the_screen_through_gdi])
