"""Writing and reading 24-bit BMP files, and the colour-match rule they are keyed by."""

import struct

from harness import check


def read_bmp(path):
    data = open(path, "rb").read()
    check(data[:2] == b"BM", f"{path} is not a BMP")
    width, height = struct.unpack_from("<ii", data, 18)
    check(struct.unpack_from("<H", data, 28)[0] == 24, "not 24 bits")
    stride = (24 * width + 31) // 32 * 4
    pixels = {}
    for y in range(height):
        row = 54 + (height - 1 - y) * stride
        for x in range(width):
            b, g, r = data[row + 3 * x:row + 3 * x + 3]
            pixels[(x, y)] = (r, g, b)
    return width, height, pixels


def matches(p, key, threshold=1.0):
    for pv, kv in zip(p, key):
        if pv == 0 and kv == 0:
            continue
        ratio = pv / kv if pv < kv else kv / pv
        if threshold - ratio > 1e-7:
            return False
    return True


def write_bmp(path, width, height, pixel, info_size=40):
    """info_size 108 or 124 writes the V4 or V5 header of image editors (sRGB, no masks)."""
    stride = (24 * width + 31) // 32 * 4
    offset = 14 + info_size
    data = bytearray(b"BM" + struct.pack("<IHHI", offset + stride * height, 0, 0, offset))
    data += struct.pack("<IiiHHIIiiII", info_size, width, height, 1, 24, 0, stride * height,
                        0, 0, 0, 0)
    if info_size >= 108:
        # Channel masks, the colour space "sRGB", its end points and gamma (unused for it).
        data += struct.pack("<IIII", 0, 0, 0, 0) + b"BGRs" + bytes(36 + 12)
    if info_size >= 124:
        data += struct.pack("<IIII", 4, 0, 0, 0)  # intent: pictures; no profile
    check(len(data) == offset, f"header of {len(data)} bytes, want {offset}")
    for y in range(height - 1, -1, -1):
        for x in range(width):
            r, g, b = pixel(x, y)
            data += bytes((b, g, r))
        data += b"\0" * (stride - 3 * width)
    with open(path, "wb") as f:
        f.write(data)
    return bytes(data)
