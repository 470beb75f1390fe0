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


def write_bmp(path, width, height, pixel):
    stride = (24 * width + 31) // 32 * 4
    data = bytearray(b"BM" + struct.pack("<IHHI", 54 + stride * height, 0, 0, 54))
    data += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height, 0, 0, 0, 0)
    for y in range(height - 1, -1, -1):
        for x in range(width):
            r, g, b = pixel(x, y)
            data += bytes((b, g, r))
        data += b"\0" * (stride - 3 * width)
    with open(path, "wb") as f:
        f.write(data)
    return bytes(data)
