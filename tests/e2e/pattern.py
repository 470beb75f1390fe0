"""The "bands" pattern that paint_root puts on the desktop, pixel for pixel."""


def bands(x, y):
    r = (x * 7) & 0xFF
    g = (y * 5) & 0xFF
    b = 0xC0 if ((x // 16) + (y // 16)) % 2 else 0x30
    return (r, g, b)


# The monitors of xorg-two-screens.conf: nothing shows at x >= 1920, y >= 1024.
TWO_SCREENS = ((0, 0, 1920, 1080), (1920, 0, 3200, 1024))


def seen(x, y, monitors=TWO_SCREENS):
    """What a capture holds at (x, y) of the "bands" desktop: the pattern where a monitor
    shows it, else black."""
    shown = any(l <= x < r and t <= y < b for l, t, r, b in monitors)
    return bands(x, y) if shown else (0, 0, 0)


def dimmed(rgb):
    return tuple((2 * v) // 3 for v in rgb)


def zoom_mismatches(shot, px, py):
    """The pixels of the magnifier's 200 x 200 zoom, at the screenshot's top-left, that
    differ from the pattern around (px, py) ten times enlarged, with the crosshair's 38
    pixels inverted and its crossing pixel (105, 105), inverted twice, as it was."""
    bad = []
    for y in range(200):
        for x in range(200):
            zoomed = bands(px - 10 + x // 10, py - 10 + y // 10)
            on_h = y == 105 and 95 <= x < 115
            on_v = x == 105 and 95 <= y < 115
            want = tuple(255 - v for v in zoomed) if on_h != on_v else zoomed
            if shot.pixel(x, y) != want:
                bad.append((x, y, shot.pixel(x, y), want))
    return bad
