"""The command line of the real binary: find against a plain search written here, the
PNG's alpha read back, and the exit codes and messages for bad files and arguments; what
becomes of existing outputs (links, modes, devices and FIFOs in a private mount namespace),
inputs that never end, and standard output that cannot be written."""

import os
import resource
import shutil
import socket
import stat
import random
import struct
import subprocess
import sys
import tempfile
import threading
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


def run_at(cwd, *args, stdout=subprocess.PIPE, stdin=None, preexec_fn=None, timeout=60):
    """The binary in `cwd` without a display; stdout as bytes, stderr as text."""
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    p = subprocess.run([BINARY, *args], cwd=cwd, env=env, stdout=stdout, stderr=subprocess.PIPE,
                       stdin=stdin, preexec_fn=preexec_fn, timeout=timeout)
    return p.returncode, p.stdout, p.stderr.decode(errors="replace")


def content(path):
    with open(path, "rb") as f:
        return f.read()


def leftovers(folder):
    return [n for n in os.listdir(folder) if n.startswith(".qirvo-")]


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
        for threshold in ("1.0", "0.9", "0"):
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
    write_bmp(os.path.join(tmp, "small.bmp"), 4, 4, lambda x, y: (x, y, 0))
    # Valid, but past the 64 Mi-pixel cap; sparse, so it costs no disk.
    side = 8193
    stride = (24 * side + 31) // 32 * 4
    with open(os.path.join(tmp, "huge.bmp"), "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 54 + stride * side, 0, 0, 54) +
                struct.pack("<IiiHHIIiiII", 40, side, side, 1, 24, 0, stride * side, 0, 0, 0, 0))
        f.truncate(54 + stride * side)
    with open(os.path.join(tmp, "offset0.bmp"), "wb") as f:
        f.write(good[:10] + struct.pack("<I", 0) + good[14:])
    deep = "d/" * 2100 + "x.bmp"  # past the system's 4096 bytes a path
    cases = [
        (["find", "missing.bmp", "good.bmp"], "missing.bmp: no such file"),
        (["find", "good.bmp", "truncated.bmp"], "truncated.bmp: truncated BMP"),
        (["find", "header-only.bmp", "good.bmp"], "header-only.bmp: truncated BMP"),
        (["find", "text.bmp", "good.bmp"], "text.bmp: not a BMP picture"),
        (["find", "empty.bmp", "good.bmp"], "empty.bmp: not a BMP picture"),
        (["find", ".", "good.bmp"], ".: is a folder"),
        (["key", "truncated.bmp", "o.bmp", "--key", "000000"], "truncated.bmp: truncated BMP"),
        (["key", "good.bmp", "o.bmp", "--at", "8,0"], "--at 8,0 lies outside the 8 x 8 picture"),
        (["key", "good.bmp", "no/such/folder/o.bmp", "--key", "000000"],
         "cannot write no/such/folder/o.bmp: no such folder"),
        (["find", "huge.bmp", "good.bmp"],
         "huge.bmp: BMP picture too large: 8193 x 8193 pixels, more than the 67108864 (64 Mi)"),
        (["find", "offset0.bmp", "good.bmp"],
         "offset0.bmp: malformed BMP picture (its pixel data would start at byte 0, inside"),
        (["find", deep, "good.bmp"], ": name too long"),
        (["key", "good.bmp", deep, "--key", "000000"], ": name too long"),
        # A line break or an escape sequence never reaches the terminal as it is.
        (["key", "good.bmp", "a\nb\x1b[31m/o.bmp", "--key", "000000"],
         'cannot write "a\\nb\\x1b[31m/o.bmp": no such folder'),
        (["find", "\x9b1m.bmp", "good.bmp"], 'cannot read "\\xc2\\x9b1m.bmp": no such file'),
        (["find", os.fsdecode(b"\x9b1m.bmp"), "good.bmp"],
         'cannot read "\\x9b1m.bmp": no such file'),
        # Swapped arguments: a template larger than the picture is found nowhere, and says so.
        (["find", "good.bmp", "small.bmp"],
         "the template good.bmp (8 x 8) is larger than small.bmp (4 x 4)"),
        (["key", "good.bmp", ".", "--key", "000000"], "cannot write .: is a folder"),
        (["key", "good.bmp", "o.bmp", "--key", "red"], "--key: expected a colour"),
        (["find", "good.bmp", "--screen"], "cannot grab the screen"),
        (["paint"], "unknown command 'paint'"),
    ]
    for args, message in cases:
        p = subprocess.run([BINARY, *args], capture_output=True, encoding="utf-8",
                           errors="replace", timeout=60, cwd=tmp,
                           env={k: v for k, v in os.environ.items() if k != "DISPLAY"})
        check(p.returncode == 2, f"{args}: exit code {p.returncode}, want 2")
        check(p.stderr.startswith("qirvo: ") and message in p.stderr,
              f"{args}: message {p.stderr!r}, want {message!r}")
        check(p.stderr.count("\n") == 1, f"{args}: not one line: {p.stderr!r}")
        check(p.stdout == "", f"{args}: printed {p.stdout!r}")
    check(not os.path.exists(os.path.join(tmp, "o.bmp")), "a failed key left a picture")
    check(not leftovers(tmp), f"temporary files stayed: {leftovers(tmp)}")
    rc, out, _ = run("--help")
    check(rc == 0 and "qirvo key" in out and "qirvo find" in out, "--help")
    rc, out, _ = run("--version")
    check(rc == 0 and out.startswith("qirvo "), "--version")


KEY = ["--key", "FA0A0A", "--remove-background", "--background", "FF00FF"]
OLD = b"an older and longer file, which the new picture replaces whole " * 1000


def keyed_reference(tmp):
    """in.bmp and the bytes that keying it to a fresh file gives."""
    write_bmp(os.path.join(tmp, "in.bmp"), 30, 20,
              lambda x, y: (250, 10, 10) if (x + y) % 3 == 0 else (20, 200, 40))
    rc, _, err = run_at(tmp, "key", "in.bmp", "reference.bmp", *KEY)
    check(rc == 0 and not err, f"reference: {rc} {err}")
    return content(os.path.join(tmp, "reference.bmp"))


def old_file(path, mode=0o644):
    with open(path, "wb") as f:
        f.write(OLD)
    os.chmod(path, mode)


def test_existing_outputs(tmp):
    want = keyed_reference(tmp)
    at = lambda name: os.path.join(tmp, name)  # noqa: E731

    def link_to_real():
        os.mkdir(at("pics"))
        old_file(at("pics/real.bmp"), 0o640)
        os.symlink("pics/real.bmp", at("link.bmp"))

    def link_kept():
        check(os.readlink(at("link.bmp")) == "pics/real.bmp", "the link changed")
        check(content(at("pics/real.bmp")) == want, "the linked file lacks the picture")
        check(stat.S_IMODE(os.stat(at("pics/real.bmp")).st_mode) == 0o640, "mode changed")

    def hard_links():
        old_file(at("a.bmp"))
        os.link(at("a.bmp"), at("b.bmp"))

    def hard_links_kept():
        check(os.path.samefile(at("a.bmp"), at("b.bmp")), "the hard link was split")
        check(content(at("a.bmp")) == want, "the other name lacks the picture")

    def planted_link():
        old_file(at("victim.bmp"))
        os.symlink("victim.bmp", at("p.bmp.partial"))

    def planted_link_ignored():
        check(content(at("victim.bmp")) == OLD, "the planted link's target was written")
        check(os.readlink(at("p.bmp.partial")) == "victim.bmp", "the planted link changed")
        check(not os.path.islink(at("p.bmp")) and content(at("p.bmp")) == want, "p.bmp")

    same = ["the same file", "(--force does so)"]
    # (what, set-up, input, output, extra arguments, exit code, message parts, check)
    cases = [
        ("a symbolic link is written through", link_to_real, "in.bmp", "link.bmp", [], 0, [],
         link_kept),
        ("a hard link stays one file of two names", hard_links, "in.bmp", "b.bmp", [], 0, [],
         hard_links_kept),
        ("the permission bits stay", lambda: old_file(at("m.bmp"), 0o600), "in.bmp", "m.bmp",
         [], 0, [], lambda: check(stat.S_IMODE(os.stat(at("m.bmp")).st_mode) == 0o600, "mode")),
        ("a file its owner made read-only stays", lambda: old_file(at("ro.bmp"), 0o444),
         "in.bmp", "ro.bmp", [], 2, ["cannot write ro.bmp: permission denied"],
         lambda: check(content(at("ro.bmp")) == OLD, "ro.bmp changed")),
        ("a planted .partial link is left alone", planted_link, "in.bmp", "p.bmp", [], 0, [],
         planted_link_ignored),
        ("a planted .partial file is left alone", lambda: old_file(at("q.bmp.partial")),
         "in.bmp", "q.bmp", [], 0, [],
         lambda: check(content(at("q.bmp.partial")) == OLD, "the planted file changed")),
        ("a name of 255 bytes", None, "in.bmp", "n" * 251 + ".bmp", [], 0, [], None),
        ("a name of 256 bytes", None, "in.bmp", "n" * 252 + ".bmp", [], 2, [": name too long"],
         None),
        ("the input itself", None, "in.bmp", "in.bmp", [], 2, same, None),
        ("the input spelt otherwise", None, "in.bmp", "./in.bmp", [], 2, same, None),
        ("the input under another name", lambda: os.link(at("in.bmp"), at("hard-in.bmp")),
         "in.bmp", "hard-in.bmp", [], 2, same, None),
        ("the input through a link", lambda: os.symlink(at("in.bmp"), at("to-in.bmp")),
         "in.bmp", "to-in.bmp", [], 2, same, None),
        ("the input itself with --force", lambda: shutil.copy(at("in.bmp"), at("f.bmp")),
         "f.bmp", "f.bmp", ["--force"], 0, [], None),
    ]
    before = content(at("in.bmp"))
    for what, set_up, source, output, extra, code, message, then in cases:
        if set_up:
            set_up()
        rc, out, err = run_at(tmp, "key", source, output, *KEY, *extra)
        check(rc == code, f"{what}: exit code {rc}, want {code}; {err!r}")
        check(all(m in err for m in message) and (err == "") == (code == 0),
              f"{what}: message {err!r}, want {message}")
        check(out == b"", f"{what}: printed {out!r}")
        if code == 0:
            check(content(at(output)) == want, f"{what}: {output} lacks the picture")
        if then:
            then()
        check(not leftovers(tmp), f"{what}: temporary files stayed: {leftovers(tmp)}")
    check(content(at("in.bmp")) == before, "the input changed")


NAMESPACE_FLAG = "--inside-a-private-mount-namespace"


def test_devices_and_fifos_in_a_private_mount_namespace(tmp):
    """Devices and FIFOs as outputs, each of them written into, never replaced. They run in
    a mount namespace of their own with a scratch /dev, so a fault replaces no device of the
    machine's."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        print("SKIP devices and FIFOs: needs root and unshare for a private /dev")
        return
    p = subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                        os.path.abspath(__file__), NAMESPACE_FLAG, tmp],
                       capture_output=True, text=True, timeout=120)
    check(p.returncode == 0, f"in the namespace: {p.stdout}{p.stderr}")


def devices_and_fifos(tmp):
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=755", "scratch-dev", "/dev"], check=True)
    for name, minor in (("null", 3), ("zero", 5), ("full", 7)):
        os.mknod(f"/dev/{name}", 0o666 | stat.S_IFCHR, os.makedev(1, minor))
        os.chmod(f"/dev/{name}", 0o666)
    os.symlink("/proc/self/fd", "/dev/fd")
    for fd, name in enumerate(("stdin", "stdout", "stderr")):
        os.symlink(f"/proc/self/fd/{fd}", f"/dev/{name}")
    at = lambda name: os.path.join(tmp, name)  # noqa: E731
    for folder, options in (("full", "size=8k"), ("ro", "ro")):
        os.mkdir(at(folder))
        subprocess.run(["mount", "-t", "tmpfs", "-o", options, folder, at(folder)], check=True)
    want = keyed_reference(tmp)
    write_bmp(at("large.bmp"), 100, 86, lambda x, y: (x, y, 0))
    os.mkfifo(at("fifo"))
    os.mkfifo(at("lonely"))
    server = socket.socket(socket.AF_UNIX)
    server.bind(at("sock"))
    received = []

    def read_fifo():
        with open(at("fifo"), "rb") as f:
            received.append(f.read())

    def device(path, minor):
        return lambda: check(stat.S_ISCHR(os.lstat(path).st_mode) and
                             os.minor(os.lstat(path).st_rdev) == minor, f"{path} was replaced")

    def fifo_holds_picture():
        reader.join(10)
        check(received == [want], "the FIFO's reader did not get the picture")

    def kind_kept(name, is_kind):
        return lambda: check(is_kind(os.lstat(at(name)).st_mode), f"{name} was replaced")

    # (what, output, input, exit code, message part, what stdout holds, check)
    cases = [
        ("/dev/null", "/dev/null", "in.bmp", 0, "", b"", device("/dev/null", 3)),
        ("/dev/full", "/dev/full", "in.bmp", 2, "cannot write /dev/full: no space left on the device",
         b"", device("/dev/full", 7)),
        ("/dev/stdout", "/dev/stdout", "in.bmp", 0, "", want,
         lambda: check(os.path.islink("/dev/stdout"), "/dev/stdout was replaced")),
        ("- for standard output", "-", "in.bmp", 0, "", want, None),
        ("a FIFO with a reader", "fifo", "in.bmp", 0, "", b"", fifo_holds_picture),
        ("a FIFO without a reader", "lonely", "in.bmp", 2,
         "cannot write lonely: no program opened it for reading within 5 s", b"",
         kind_kept("lonely", stat.S_ISFIFO)),
        ("a socket", "sock", "in.bmp", 2, "cannot write sock: no such device or address", b"",
         kind_kept("sock", stat.S_ISSOCK)),
        ("a full disk", "full/o.bmp", "large.bmp", 2,
         "cannot write full/o.bmp: no space left on the device", b"",
         lambda: check(os.listdir(at("full")) == [], f"left in full/: {os.listdir(at('full'))}")),
        ("a read-only file system", "ro/o.bmp", "in.bmp", 2,
         "cannot write ro/o.bmp: read-only file system", b"", None),
    ]
    failed = []
    for what, output, source, code, message, printed, then in cases:
        reader = threading.Thread(target=read_fifo)
        if output == "fifo":
            reader.start()
        try:
            rc, out, err = run_at(tmp, "key", source, output, *KEY)
            check(rc == code, f"exit code {rc}, want {code}; {err!r}")
            check(message in err and (err == "") == (code == 0), f"message {err!r}")
            check(out == printed, f"printed {len(out)} bytes, want {len(printed)}")
            if then:
                then()
        except Exception as e:  # noqa: BLE001 - report every case
            failed.append(f"{what}: {e}")
    server.close()
    if failed:
        print("\n".join(failed))
        sys.exit(1)


def endless_writer(pipe, head, tail):
    """Writes head, then tail again and again until the reader goes away."""
    try:
        pipe.write(head)
        while True:
            pipe.write(tail)
    except (BrokenPipeError, ValueError):
        pass
    finally:
        try:
            pipe.close()
        except BrokenPipeError:
            pass


def test_inputs_that_never_end(tmp):
    at = lambda name: os.path.join(tmp, name)  # noqa: E731
    screen = write_bmp(at("screen.bmp"), 40, 30, lambda x, y: (x * 6, y * 8, 90))
    write_bmp(at("t.bmp"), 3, 2, lambda x, y: (x * 6 + 60, y * 8 + 80, 90))
    os.mkfifo(at("nowriter"))

    # Endless data costs no more memory than a picture: 256 MiB of address space in all.
    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (256 << 20, 256 << 20))

    # (what, arguments, what stdin gets first and then again and again, exit code, message)
    cases = [
        ("/dev/zero", ["find", "/dev/zero", "screen.bmp"], None, 2, "/dev/zero: not a BMP picture"),
        ("/dev/urandom", ["find", "t.bmp", "/dev/urandom"], None, 2, "not a BMP picture"),
        ("endless text on stdin", ["find", "t.bmp", "/dev/stdin"], (b"y\n", b"y\n" * 4096), 2,
         "/dev/stdin: not a BMP picture"),
        ("a picture and then endless zeros on stdin", ["find", "t.bmp", "/dev/stdin"],
         (screen, bytes(65536)), 0, ""),
        ("a FIFO that no program writes into", ["find", "t.bmp", "nowriter"], None, 2,
         "cannot read nowriter: no program opened it for writing within 5 s"),
    ]
    for what, args, stdin, code, message in cases:
        writer = None
        if stdin:
            read_end, write_end = os.pipe()
            writer = threading.Thread(target=endless_writer,
                                      args=(os.fdopen(write_end, "wb"), *stdin))
            writer.start()
        try:
            rc, out, err = run_at(tmp, *args, stdin=read_end if stdin else subprocess.DEVNULL,
                                  preexec_fn=limited, timeout=30)
        finally:
            if writer:
                os.close(read_end)
                writer.join(10)
        check(rc == code, f"{what}: exit code {rc}, want {code}; {err!r}")
        check(message in err and (err == "") == (code == 0), f"{what}: message {err!r}")
        if code == 0:
            check(out == b"10 10\n", f"{what}: found {out!r}")


def test_standard_output_that_cannot_be_written(tmp):
    at = lambda name: os.path.join(tmp, name)  # noqa: E731
    write_bmp(at("screen.bmp"), 20, 10, lambda x, y: (x, y, 5))
    write_bmp(at("t.bmp"), 2, 2, lambda x, y: (x, y, 5))
    full = open("/dev/full", "wb")
    closed = {"preexec_fn": lambda: os.close(1)}
    cases = [
        (["find", "t.bmp", "screen.bmp"], {"stdout": full}, "no space left on the device"),
        (["find", "t.bmp", "screen.bmp"], closed, "bad file descriptor"),
        (["key", "screen.bmp", "-", "--key", "000000"], {"stdout": full}, "no space left"),
        (["--help"], {"stdout": full}, "no space left on the device"),
        (["--version"], closed, "bad file descriptor"),
    ]
    for args, how, reason in cases:
        rc, _, err = run_at(tmp, *args, **how)
        check(rc == 2, f"{args}: exit code {rc}, want 2")
        check(err == f"qirvo: cannot write to standard output: {reason}\n" or
              (reason in err and err.count("\n") == 1), f"{args}: message {err!r}")
    full.close()


def test_v4_and_v5_headers(tmp):
    at = lambda name: os.path.join(tmp, name)  # noqa: E731
    pic = lambda x, y: (x * 9, y * 13, (x * y) % 251)  # noqa: E731
    templ = lambda x, y: pic(x + 4, y + 3)  # noqa: E731
    for size in (40, 108, 124):
        write_bmp(at(f"in{size}.bmp"), 26, 17, pic, info_size=size)
        write_bmp(at(f"t{size}.bmp"), 5, 4, templ, info_size=size)
    for size in (108, 124):
        for extra in ([], ["--full"]):
            outputs = []
            for source in (f"in{size}.bmp", "in40.bmp"):
                rc, _, err = run_at(tmp, "key", source, "o.bmp", *KEY, *extra)
                check(rc == 0 and not err, f"key of a {size}-byte header: {rc} {err}")
                outputs.append(content(at("o.bmp")))
            check(outputs[0] == outputs[1], f"a {size}-byte header keys otherwise {extra}")
        rc, out, err = run_at(tmp, "find", f"t{size}.bmp", f"in{size}.bmp")
        check((rc, out, err) == (0, b"4 3\n", ""), f"find with {size}-byte headers: {rc} {out} {err}")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == NAMESPACE_FLAG:
        devices_and_fifos(sys.argv[2])
        return
    tests = [test_find_equals_a_plain_search, test_png_alpha_reads_back,
             test_bad_files_and_arguments, test_existing_outputs,
             test_devices_and_fifos_in_a_private_mount_namespace, test_inputs_that_never_end,
             test_standard_output_that_cannot_be_written, test_v4_and_v5_headers]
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
