"""The command line of the real binary: find against a plain search written here, the
PNG's alpha read back, and the exit codes and messages for bad files and arguments."""

import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from bmp import read_bmp, write_bmp  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]


def check(cond, message):
    if not cond:
        raise AssertionError(message)


def run(*args):
    env = dict(os.environ)
    env.pop("DISPLAY", None)  # the command line needs no display
    p = subprocess.run([BINARY, *args], capture_output=True, text=True, timeout=60, env=env)
    return p.returncode, p.stdout, p.stderr


def read_png(path):
    """8-bit RGBA without filters beyond 'none', as the program writes it."""
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack_from(">I", data, pos)
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack_from(">I", data, pos + 8 + length)
        check(crc == zlib.crc32(kind + body), f"bad CRC of {kind}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type = header[:4]
    check((depth, colour_type) == (8, 6), f"PNG is not 8-bit RGBA: {header}")
    raw = zlib.decompress(idat)
    px = {}
    for y in range(height):
        row = raw[y * (4 * width + 1):(y + 1) * (4 * width + 1)]
        check(row[0] == 0, "unexpected row filter")
        for x in range(width):
            px[(x, y)] = tuple(row[1 + 4 * x:5 + 4 * x])
    return width, height, px


def matches(p, key, threshold):
    for pv, kv in zip(p, key):
        if pv == 0 and kv == 0:
            continue
        ratio = pv / kv if pv < kv else kv / pv
        if threshold - ratio > 1e-7:
            return False
    return True


def naive_find(screen, sw, sh, templ, tw, th, threshold, transparent):
    found = []
    for y in range(sh - th + 1):
        for x in range(sw - tw + 1):
            if all(templ[(i, j)] == transparent or
                   matches(screen[(x + i, y + j)], templ[(i, j)], threshold)
                   for j in range(th) for i in range(tw)):
                found.append((x, y))
    return found


def test_find_equals_a_plain_search(tmp):
    rnd = random.Random(3)
    palette = [(200, 100, 50), (190, 95, 48), (30, 160, 220), (0, 0, 0), (255, 255, 255)]
    sw, sh = 48, 32
    screen = {(x, y): rnd.choice(palette) for y in range(sh) for x in range(sw)}
    # A 6 x 5 pattern with a black (transparent) border, planted at three places.
    tw, th = 6, 5
    inner = {(i, j): rnd.choice(palette[:3]) for j in range(1, th - 1) for i in range(1, tw - 1)}
    templ = {(i, j): inner.get((i, j), (0, 0, 0)) for j in range(th) for i in range(tw)}
    for (px, py) in ((3, 2), (30, 2), (17, 20)):
        for (i, j), c in inner.items():
            screen[(px + i, py + j)] = c
    write_bmp(os.path.join(tmp, "screen.bmp"), sw, sh, lambda x, y: screen[(x, y)])
    write_bmp(os.path.join(tmp, "t.bmp"), tw, th, lambda x, y: templ[(x, y)])
    absent = {k: (1, 2, 3) if k == (3, 3) else v for k, v in templ.items()}
    write_bmp(os.path.join(tmp, "absent.bmp"), tw, th, lambda x, y: absent[(x, y)])
    single = {(i, j): screen[(40 + i, 25 + j)] for j in range(th) for i in range(tw)}
    write_bmp(os.path.join(tmp, "single.bmp"), tw, th, lambda x, y: single[(x, y)])

    for name, t in (("t.bmp", templ), ("absent.bmp", absent), ("single.bmp", single)):
        for threshold in ("1.0", "0.9"):
            want = naive_find(screen, sw, sh, t, tw, th, float(threshold), (0, 0, 0))
            rc, out, err = run("find", os.path.join(tmp, name), os.path.join(tmp, "screen.bmp"),
                               "--threshold", threshold)
            got = [tuple(int(v) for v in line.split()) for line in out.splitlines()]
            check(got == want, f"{name} at {threshold}: {got} != {want}")
            check(rc == (0 if want else 1), f"{name}: exit code {rc} for {len(want)} matches")
            check(err == "", f"{name}: unexpected message {err!r}")
    # The planted pattern: several places; the same one without a transparent border: fewer.
    rc, out, _ = run("find", os.path.join(tmp, "t.bmp"), os.path.join(tmp, "screen.bmp"))
    check(len(out.splitlines()) >= 3, f"planted pattern found only at {out!r}")
    rc, out, _ = run("find", os.path.join(tmp, "t.bmp"), os.path.join(tmp, "screen.bmp"),
                     "--transparent", "FFFFFF")
    want = naive_find(screen, sw, sh, templ, tw, th, 1.0, (255, 255, 255))
    check(out.splitlines() == [f"{x} {y}" for x, y in want], "--transparent FFFFFF differs")


def test_png_alpha_reads_back(tmp):
    w, h = 30, 20
    pic = lambda x, y: (250, 10, 10) if (x + y) % 3 == 0 else (20, 200, 40)  # noqa: E731
    write_bmp(os.path.join(tmp, "in.bmp"), w, h, pic)
    for extra in ([], ["--remove-background"], ["--full", "--remove-background"]):
        args = ["--key", "FA0A0A", "--background", "FF00FF", *extra]
        rc, _, err = run("key", os.path.join(tmp, "in.bmp"), os.path.join(tmp, "o.bmp"), *args)
        check(rc == 0 and not err, f"key to BMP failed: {rc} {err}")
        rc, _, err = run("key", os.path.join(tmp, "in.bmp"), os.path.join(tmp, "o.PNG"), *args)
        check(rc == 0 and not err, f"key to PNG failed: {rc} {err}")
        bw, bh, bmp = read_bmp(os.path.join(tmp, "o.bmp"))
        pw, ph, png = read_png(os.path.join(tmp, "o.PNG"))
        check((pw, ph) == (bw, bh), f"PNG is {pw}x{ph}, BMP {bw}x{bh}")
        check((bw, bh) == ((w, h) if "--full" in extra else (w + 3, h + 3)), f"size {bw}x{bh}")
        transparent = 0
        for at, rgb in bmp.items():
            r, g, b, a = png[at]
            check((r, g, b) == rgb, f"{extra} PNG colour at {at} is {(r, g, b)}, BMP {rgb}")
            check(a == (0 if rgb == (255, 0, 255) else 255), f"{extra} alpha {a} at {at}")
            transparent += a == 0
        check(0 < transparent < bw * bh, f"{extra}: {transparent} transparent pixels")


def test_bad_files_and_arguments(tmp):
    good = write_bmp(os.path.join(tmp, "good.bmp"), 8, 8, lambda x, y: (x, y, 0))
    with open(os.path.join(tmp, "truncated.bmp"), "wb") as f:
        f.write(good[:-20])
    with open(os.path.join(tmp, "header-only.bmp"), "wb") as f:
        f.write(good[:30])
    with open(os.path.join(tmp, "text.bmp"), "w") as f:
        f.write("not a picture\n")
    open(os.path.join(tmp, "empty.bmp"), "wb").close()
    cases = [
        (["find", "missing.bmp", "good.bmp"], "missing.bmp: no such file"),
        (["find", "good.bmp", "truncated.bmp"], "truncated.bmp: truncated BMP"),
        (["find", "header-only.bmp", "good.bmp"], "header-only.bmp: truncated BMP"),
        (["find", "text.bmp", "good.bmp"], "text.bmp: not a BMP picture"),
        (["find", "empty.bmp", "good.bmp"], "empty.bmp: not a BMP picture"),
        (["find", ".", "good.bmp"], ".: is a folder"),
        (["key", "truncated.bmp", "o.bmp", "--key", "000000"], "truncated.bmp: truncated BMP"),
        (["key", "good.bmp", "o.bmp", "--at", "8,0"], "--at 8,0 lies outside the 8 x 8 picture"),
        (["key", "good.bmp", "no/such/folder/o.bmp", "--key", "000000"], "cannot write"),
        (["key", "good.bmp", ".", "--key", "000000"], "cannot write .: is a folder"),
        (["key", "good.bmp", "o.bmp", "--key", "red"], "--key: expected a colour"),
        (["find", "good.bmp", "--screen"], "cannot grab the screen"),
        (["paint"], "unknown command 'paint'"),
    ]
    for args, message in cases:
        p = subprocess.run([BINARY, *args], capture_output=True, text=True, timeout=60, cwd=tmp,
                           env={k: v for k, v in os.environ.items() if k != "DISPLAY"})
        check(p.returncode == 2, f"{args}: exit code {p.returncode}, want 2")
        check(p.stderr.startswith("qirvo: ") and message in p.stderr,
              f"{args}: message {p.stderr!r}, want {message!r}")
        check(p.stderr.count("\n") == 1, f"{args}: not one line: {p.stderr!r}")
        check(p.stdout == "", f"{args}: printed {p.stdout!r}")
    check(not os.path.exists(os.path.join(tmp, "o.bmp")), "a failed key left a picture")
    check(not [n for n in os.listdir(tmp) if n.endswith(".partial")], "a partial file stayed")
    rc, out, _ = run("--help")
    check(rc == 0 and "qirvo key" in out and "qirvo find" in out, "--help")
    rc, out, _ = run("--version")
    check(rc == 0 and out.startswith("qirvo "), "--version")


def main():
    tests = [test_find_equals_a_plain_search, test_png_alpha_reads_back,
             test_bad_files_and_arguments]
    failed = 0
    for test in tests:
        with tempfile.TemporaryDirectory(prefix="qirvo-cli-") as tmp:
            try:
                test(tmp)
                print(f"PASS {test.__name__}")
            except Exception as e:  # noqa: BLE001 - report every failure, go on with the rest
                failed += 1
                print(f"FAIL {test.__name__}: {e}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
