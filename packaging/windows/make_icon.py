#!/usr/bin/env python3
"""Draws the desktop program's icon, a grid sheet on a blue tile, and writes it
as a Windows .ico of PNG images (256, 48, 32 and 16 pixels).
Usage: make_icon.py OUT.ico"""
import struct
import sys
import zlib

BLUE = (31, 78, 121, 255)
WHITE = (255, 255, 255, 255)
HEAD = (189, 215, 238, 255)
LINE = (150, 160, 170, 255)
MARK = (237, 125, 49, 255)
CLEAR = (0, 0, 0, 0)


def pixel(x, y):
    """The colour at (x, y) of the 256-pixel picture."""
    # The tile: a square with rounded corners.
    r = 40
    cx = min(max(x, r), 255 - r)
    cy = min(max(y, r), 255 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return CLEAR
    # The sheet.
    if not (44 <= x < 212 and 36 <= y < 220):
        return BLUE
    if 44 <= x < 212 and 36 <= y < 72:
        colour = HEAD
    else:
        colour = WHITE
    # A marked row, as the review panel's finding.
    if 144 <= y < 168 and 48 <= x < 208:
        colour = MARK
    # Grid lines: rows every 24 pixels under the header, two columns.
    if (y - 72) % 24 < 3 and y >= 72 or x in range(92, 95) or x in range(150, 153):
        colour = LINE
    return colour


def picture(size):
    """The picture at `size` pixels, each pixel the mean of its share of a 4x supersampled 256 one."""
    step = 256 * 4 // size
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(step):
                for sx in range(step):
                    c = pixel((px * step + sx) // 4, (py * step + sy) // 4)
                    a = c[3]
                    for i in range(3):
                        total[i] += c[i] * a
                    total[3] += a
            n = step * step
            alpha = total[3] // n
            rgb = [total[i] // total[3] if total[3] else 0 for i in range(3)]
            row += bytes(rgb + [alpha])
        rows.append(bytes(row))
    return png(size, b"".join(rows))


def png(size, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    sizes = [256, 48, 32, 16]
    images = [picture(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
