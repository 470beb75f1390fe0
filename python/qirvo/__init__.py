"""Qirvo for scripts: find template pictures on the screen, as `qirvo find` does.

    import qirvo
    places = qirvo.find("button.bmp")            # [(x, y, score), ...] on the screen now
    qirvo.find("button.bmp", "shot.bmp", threshold=0.95, min_score=0.9, max_results=1)

A template or a screen is a BMP file's path, raw 24-bit RGB pixels with their size as
(data, width, height) (width * height * 3 bytes, red, green, blue, the top line first), or
a qirvo.Picture of either, read once for many searches.
The search is the program's own, through its C interface (libqirvo.so beside this file), so
the module, the command line and the window match pixels by the same rule."""

import ctypes
import json
import os

__all__ = ["Error", "Picture", "find", "check", "key"]


class Error(Exception):
    """A file that cannot be read, a bad argument, no screen to grab: the one-line reason
    that the command line would print."""


class _Match(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("score", ctypes.c_double)]


class _Options(ctypes.Structure):
    _fields_ = [("threshold", ctypes.c_double), ("transparent", ctypes.c_uint),
                ("min_score", ctypes.c_double), ("has_region", ctypes.c_int),
                ("region_x", ctypes.c_int), ("region_y", ctypes.c_int),
                ("region_width", ctypes.c_int), ("region_height", ctypes.c_int),
                ("max_results", ctypes.c_longlong)]


def _load():
    path = os.environ.get("QIRVO_LIBRARY") or os.path.join(os.path.dirname(__file__),
                                                            "libqirvo.so")
    lib = ctypes.CDLL(path)
    picture = ctypes.c_void_p
    error = (ctypes.c_char_p, ctypes.c_size_t)
    lib.qirvo_api_version.restype = ctypes.c_int
    lib.qirvo_picture_read.argtypes = (ctypes.c_char_p, *error)
    lib.qirvo_picture_read.restype = picture
    lib.qirvo_picture_from_rgb.argtypes = (ctypes.c_char_p, ctypes.c_size_t, ctypes.c_int,
                                           ctypes.c_int, *error)
    lib.qirvo_picture_from_rgb.restype = picture
    lib.qirvo_picture_grab_screen.argtypes = error
    lib.qirvo_picture_grab_screen.restype = picture
    lib.qirvo_picture_size.argtypes = (picture, *(ctypes.POINTER(ctypes.c_int),) * 4)
    lib.qirvo_picture_size.restype = None
    lib.qirvo_picture_free.argtypes = (picture,)
    lib.qirvo_picture_free.restype = None
    lib.qirvo_find.argtypes = (picture, picture, ctypes.POINTER(_Options),
                               ctypes.POINTER(ctypes.POINTER(_Match)),
                               ctypes.POINTER(ctypes.c_size_t), *error)
    lib.qirvo_find.restype = ctypes.c_int
    lib.qirvo_run.argtypes = (ctypes.c_int, ctypes.POINTER(ctypes.c_char_p),
                              ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_size_t),
                              ctypes.POINTER(ctypes.c_void_p))
    lib.qirvo_run.restype = ctypes.c_int
    lib.qirvo_free.argtypes = (ctypes.c_void_p,)
    lib.qirvo_free.restype = None
    if lib.qirvo_api_version() != 1:
        raise ImportError(f"{path} speaks another version of the interface")
    return lib


_lib = _load()


def _text(buffer):
    return buffer.value.decode("utf-8", errors="replace")


def _colour(value, name):
    if isinstance(value, str):
        text = value[1:] if value.startswith("#") else value
        if len(text) == 6:
            try:
                return int(text, 16)
            except ValueError:
                pass
    elif isinstance(value, (tuple, list)) and len(value) == 3 and \
            all(isinstance(c, int) and 0 <= c <= 255 for c in value):
        return (value[0] << 16) | (value[1] << 8) | value[2]
    raise Error(f"{name}: expected a colour as (r, g, b) or 'RRGGBB', not {value!r}")


def _name(path, what):
    """A file name as the C side takes it. C ends a name at its first NUL, so a name with one
    would quietly stand for another file: refuse it."""
    name = os.fsencode(path)
    if b"\0" in name:
        raise Error(f"{what}: a file name cannot hold a NUL character: {name!r}")
    return name


class Picture:
    """A picture held in memory, to search many times without reading it again: a BMP
    file's path, (rgb_bytes, width, height), or None for the screen now. width, height and
    origin (where its top-left pixel lies on the desktop) tell its place."""

    def __init__(self, source=None, what="picture"):
        error = ctypes.create_string_buffer(1024)
        if source is None:
            handle = _lib.qirvo_picture_grab_screen(error, len(error))
        elif isinstance(source, (str, bytes, os.PathLike)):
            handle = _lib.qirvo_picture_read(_name(source, what), error, len(error))
        elif isinstance(source, tuple) and len(source) == 3:
            data, width, height = source
            data = bytes(data)
            if not (isinstance(width, int) and isinstance(height, int)) or \
                    not (0 < width < 2 ** 31 and 0 < height < 2 ** 31):
                raise Error(f"{what}: a width and a height of 1 or more, not {width!r}, {height!r}")
            handle = _lib.qirvo_picture_from_rgb(data, len(data), width, height, error,
                                                 len(error))
        else:
            raise Error(f"{what}: expected a path or (rgb_bytes, width, height), not "
                        f"{type(source).__name__}")
        if not handle:
            raise Error(_text(error))
        self.handle = handle
        w, h, x, y = (ctypes.c_int() for _ in range(4))
        _lib.qirvo_picture_size(handle, *(ctypes.byref(v) for v in (w, h, x, y)))
        self.width, self.height, self.origin = w.value, h.value, (x.value, y.value)

    @staticmethod
    def of(source, what):
        return source if isinstance(source, Picture) else Picture(source, what)

    def __del__(self):
        if getattr(self, "handle", None):
            _lib.qirvo_picture_free(self.handle)
            self.handle = None


def find(template, screen=None, threshold=1.0, transparent=(0, 0, 0), region=None,
         min_score=None, max_results=None):
    """The places where `template` matches `screen` (None: the screen now), as a list of
    (x, y, score), in the screen's coordinates. As `qirvo find`: exact matches in reading
    order; with min_score, near matches too, overlapping ones told once, best first.
    region is (x, y, width, height). Raises qirvo.Error as the command line exits with 2."""
    options = _Options()
    for name, value, optional in (("threshold", threshold, False),
                                  ("min_score", min_score, True)):
        if value is None and optional:
            continue
        if isinstance(value, bool) or not isinstance(value, (int, float)) or not 0 <= value <= 1:
            raise Error(f"{name}: expected a number from 0 to 1, not {value!r}")
    options.threshold = threshold
    options.transparent = _colour(transparent, "transparent")
    options.min_score = 1.0 if min_score is None else min_score
    if region is not None:
        if len(region) != 4 or not all(isinstance(v, int) and -2 ** 30 <= v <= 2 ** 30
                                       for v in region) or region[2] < 1 or region[3] < 1:
            raise Error(f"region: expected (x, y, width, height), not {region!r}")
        options.has_region = 1
        options.region_x, options.region_y, options.region_width, options.region_height = region
    if max_results is not None:
        if isinstance(max_results, bool) or not isinstance(max_results, int) or max_results < 1:
            raise Error(f"max_results: expected a whole number from 1 on, not {max_results!r}")
        options.max_results = min(max_results, 2 ** 62)
    templ = Picture.of(template, "template")
    shot = Picture.of(screen, "screen")
    matches = ctypes.POINTER(_Match)()
    count = ctypes.c_size_t()
    error = ctypes.create_string_buffer(1024)
    code = _lib.qirvo_find(shot.handle, templ.handle, ctypes.byref(options),
                           ctypes.byref(matches), ctypes.byref(count), error, len(error))
    if code == 2:
        raise Error(_text(error))
    try:
        return [(matches[i].x, matches[i].y, matches[i].score) for i in range(count.value)]
    finally:
        _lib.qirvo_free(matches)


def _run(args):
    """`qirvo ARGS...` in this process: (exit code, standard output bytes)."""
    words = [_name(a, "argument") if isinstance(a, (str, bytes, os.PathLike))
             else str(a).encode() for a in args]
    argv = (ctypes.c_char_p * len(words))(*words)
    out, err = ctypes.c_void_p(), ctypes.c_void_p()
    size = ctypes.c_size_t()
    code = _lib.qirvo_run(len(words), argv, ctypes.byref(out), ctypes.byref(size),
                          ctypes.byref(err))
    try:
        printed = ctypes.string_at(out, size.value) if out.value else b""
        message = ctypes.string_at(err).decode("utf-8", errors="replace") if err.value else ""
    finally:
        _lib.qirvo_free(out)
        _lib.qirvo_free(err)
    if code == 2:
        raise Error(message.removeprefix("qirvo: ").strip() or "failed")
    return code, printed


def _hex(value, name):
    return f"{_colour(value, name):06X}"


def check(template, screen=None, threshold=1.0, transparent=(0, 0, 0), region=None):
    """`qirvo check` of template files: a dict with places, place_count, unique, rival,
    margin, crop and screen_crop, as `qirvo check --json` prints it."""
    for name, value in (("template", template), ("screen", screen)):
        if value is not None and not isinstance(value, (str, bytes, os.PathLike)):
            raise Error(f"{name}: check takes a file's path (or None for the screen), not "
                        f"{type(value).__name__}")
    args = ["check", "--json", "--threshold", repr(float(threshold)),
            "--transparent", _hex(transparent, "transparent")]
    if region is not None:
        args += ["--region", ",".join(str(int(v)) for v in region)]
    args += ["--", template] if screen is None else ["--", template, screen]
    if screen is None:
        args.insert(1, "--screen")
    return json.loads(_run(args)[1])


def key(input, output, key=None, at=None, threshold=1.0, remove_background=False,
        background=(0, 0, 0), full=False, despeckle=None, force=False):
    """`qirvo key INPUT OUTPUT ...`: the window's colour-key pass on a picture file. The key
    colour is `key` ((r, g, b) or 'RRGGBB') or the colour of the pixel `at` (x, y). An output
    of "-" is returned as the BMP's (or PNG's) bytes; otherwise None."""
    args = ["key", "--threshold", repr(float(threshold)),
            "--background", _hex(background, "background")]
    if key is not None:
        args += ["--key", _hex(key, "key")]
    if at is not None:
        args += ["--at", f"{int(at[0])},{int(at[1])}"]
    if remove_background:
        args.append("--remove-background")
    if full:
        args.append("--full")
    if despeckle is not None:
        args += ["--despeckle", str(despeckle)]
    if force:
        args.append("--force")
    args += ["--", input, output]
    printed = _run(args)[1]
    return printed if output == "-" else None
