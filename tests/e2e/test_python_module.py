"""The Python module as the .deb lays it out (cmake --install into a temporary DESTDIR with
the prefix /usr): `import qirvo` from there, and its answers against the command line's on
the same files, raw RGB buffers, errors, key, check, and the screen of a virtual display."""

import json
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from bmp import write_bmp  # noqa: E402
from harness import Session, check, main  # noqa: E402
from pattern import bands  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
BUILD = os.environ["QIRVO_BUILD_DIR"]
PAINT_ROOT = os.environ["QIRVO_PAINT_ROOT"]

# Runs in a python3 that finds the module only in the installed tree; prints one JSON value.
MODULE_SIDE = r"""
import json, os, sys
import qirvo
tmp, installed = sys.argv[1], sys.argv[2]
assert os.path.realpath(qirvo.__file__).startswith(os.path.realpath(installed)), qirvo.__file__
T, S = os.path.join(tmp, "t.bmp"), os.path.join(tmp, "s.bmp")
raw = lambda name: tuple(json.load(open(os.path.join(tmp, name + ".json"))))
def buffer(name):
    data, w, h = raw(name)
    return (bytes.fromhex(data), w, h)
out = {
    "plain": qirvo.find(T, S),
    "near": qirvo.find(T, S, min_score=0.5, max_results=3),
    "similar": qirvo.find(T, S, threshold=0.9, transparent="FFFFFF", region=(0, 0, 40, 40)),
    "none": qirvo.find(T, S, region=(50, 30, 30, 20)),
    "buffers": qirvo.find(buffer("t"), buffer("s"), min_score=0.5, max_results=3),
    "check": qirvo.check(T, S),
    "key": qirvo.key(T, "-", key=(200, 100, 50), remove_background=True, full=True,
                     background="00FF00").hex(),
}
errors = {}
for name, call in (("missing", lambda: qirvo.find(os.path.join(tmp, "missing.bmp"), S)),
                   ("swapped", lambda: qirvo.find(S, T)),
                   ("region", lambda: qirvo.find(T, S, region=(78, 48, 10, 10))),
                   ("short buffer", lambda: qirvo.find((b"\0" * 5, 2, 1), S)),
                   ("min_score", lambda: qirvo.find(T, S, min_score=1.5)),
                   ("nul", lambda: qirvo.find(T + "\0.txt", S)),
                   ("nul output", lambda: qirvo.key(T, os.path.join(tmp, "k.bmp\0x"),
                                                    key=(1, 2, 3)))):
    try:
        call()
        errors[name] = None
    except qirvo.Error as e:
        errors[name] = str(e)
out["errors"] = errors
if len(sys.argv) > 3:
    out["screen"] = qirvo.find(sys.argv[3])
print(json.dumps(out))
"""


def cli(*args, env=None):
    p = subprocess.run([BINARY, *args], capture_output=True, text=True, timeout=60, env=env)
    return p.returncode, p.stdout, p.stderr


def json_places(out):
    return [(d["x"], d["y"], d["score"]) for d in map(json.loads, out.splitlines())]


def same_places(module, command_line, what):
    """The module's scores are whole doubles, the command line's cut to six decimals."""
    check(len(module) == len(command_line) and all(
        (m[0], m[1]) == (c[0], c[1]) and 0 <= m[2] - c[2] < 1e-6
        for m, c in zip(module, command_line)), f"{what}: module {module} != cli {command_line}")


def test_module_against_the_command_line():
    with tempfile.TemporaryDirectory(prefix="qirvo-python-") as tmp, Session() as s:
        dest = os.path.join(tmp, "dest")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr"],
                       env=dict(os.environ, DESTDIR=dest), check=True, stdout=subprocess.DEVNULL)
        installed = os.path.join(dest, "usr", "lib", "python3", "dist-packages")
        for name in ("__init__.py", "libqirvo.so"):
            check(os.path.isfile(os.path.join(installed, "qirvo", name)), f"{name} not installed")

        rnd = random.Random(4)
        palette = [(200, 100, 50), (30, 160, 220), (250, 250, 0), (255, 255, 255), (0, 0, 0)]
        sw, sh, tw, th = 80, 50, 9, 6
        screen = {(x, y): rnd.choice(palette) for y in range(sh) for x in range(sw)}
        templ = {(i, j): rnd.choice(palette) for j in range(th) for i in range(tw)}
        for px, py, changed in ((5, 4, 0), (60, 40, 0), (30, 20, 3)):
            for (i, j), c in templ.items():
                screen[(px + i, py + j)] = (1, 2, 3) if (i + j) < changed else c
        for name, w, h, px in (("s", sw, sh, screen), ("t", tw, th, templ)):
            write_bmp(os.path.join(tmp, f"{name}.bmp"), w, h, lambda x, y: px[(x, y)])
            data = bytes(v for y in range(h) for x in range(w) for v in px[(x, y)])
            with open(os.path.join(tmp, f"{name}.json"), "w") as f:
                json.dump([data.hex(), w, h], f)
        s.paint_root(PAINT_ROOT, "bands")
        shot = os.path.join(tmp, "on-screen.bmp")
        write_bmp(shot, 40, 30, lambda x, y: bands(300 + x, 200 + y))

        env = {k: v for k, v in s.env.items() if k not in ("QIRVO_LIBRARY", "PYTHONHOME")}
        env["PYTHONPATH"] = installed
        res = subprocess.run(["python3", "-c", MODULE_SIDE, tmp, installed, shot],
                             capture_output=True, text=True, timeout=120, env=env, cwd=tmp)
        check(res.returncode == 0, f"the module failed: {res.stderr}")
        got = json.loads(res.stdout)

        T, S = os.path.join(tmp, "t.bmp"), os.path.join(tmp, "s.bmp")
        rc, out, _ = cli("find", T, S)
        check(rc == 0, "cli find")
        same_places(got["plain"], [(*map(int, line.split()), 1.0) for line in out.splitlines()],
                    "plain")
        for name, args in (("near", ["--min-score", "0.5", "--max", "3"]),
                           ("similar", ["--threshold", "0.9", "--transparent", "FFFFFF",
                                        "--region", "0,0,40,40"]),
                           ("none", ["--region", "50,30,30,20"])):
            rc, out, err = cli("find", T, S, "--json", *args)
            check(rc == (0 if got[name] else 1), f"{name}: exit code {rc} {err}")
            same_places(got[name], json_places(out), name)
        check(len(got["near"]) == 3 and got["near"][2][:2] == [30, 20], f"near: {got['near']}")
        same_places(got["buffers"], got["near"], "RGB buffers")
        check(got["check"] == json.loads(cli("check", T, S, "--json")[1]), "check differs")
        cli("key", T, os.path.join(tmp, "keyed.bmp"), "--key", "C86432", "--remove-background",
            "--full", "--background", "00FF00")
        check(bytes.fromhex(got["key"]) == open(os.path.join(tmp, "keyed.bmp"), "rb").read(),
              "qirvo.key differs from qirvo key")

        for name, args in (("missing", ["find", os.path.join(tmp, "missing.bmp"), S]),
                           ("swapped", ["find", S, T]),
                           ("region", ["find", T, S, "--region", "78,48,10,10"])):
            rc, _, err = cli(*args)
            check(rc == 2 and got["errors"][name] == err.removeprefix("qirvo: ").strip(),
                  f"{name}: module {got['errors'][name]!r}, cli {err!r}")
        check("takes 6 bytes of RGB, not 5" in got["errors"]["short buffer"], str(got["errors"]))
        check("min_score: expected a number from 0 to 1" in got["errors"]["min_score"],
              str(got["errors"]))
        # C would end these names at the NUL: t.bmp read, k.bmp written, with no word said.
        check(all("cannot hold a NUL" in (got["errors"][n] or "") for n in ("nul", "nul output"))
              and not os.path.exists(os.path.join(tmp, "k.bmp")), str(got["errors"]))

        # screen=None: the screen now, as find --screen reads it.
        rc, out, err = cli("find", shot, "--screen", "--json", env=s.env)
        check(rc == 0, f"find --screen: {rc} {err}")
        same_places(got["screen"], json_places(out), "the screen")
        check([300, 200, 1.0] in got["screen"], f"the pattern's place: {got['screen']}")


if __name__ == "__main__":
    main([test_module_against_the_command_line])
