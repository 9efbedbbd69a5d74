#!/usr/bin/env python3
"""Draws norva's icon: a ring counting towards a day, on a rounded teal
tile, written as a Windows .ico with 16, 32, 48 and 256 pixel images.
Usage: draw_icon.py OUTPUT.ico"""

import math
import struct
import sys
import zlib

TILE_TOP = (0x2E, 0x8B, 0x86)
TILE_BOTTOM = (0x1B, 0x5A, 0x57)
RING = (0xF4, 0xF1, 0xEA)
ARC = (0xF2, 0xA6, 0x3B)
SAMPLES = 4


def inside_tile(x, y):
    radius = 0.22
    cx = min(max(x, radius), 1 - radius)
    cy = min(max(y, radius), 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius**2


def colour_at(x, y):
    """The colour and coverage of one point of the unit square."""
    if not inside_tile(x, y):
        return None
    dx, dy = x - 0.5, y - 0.5
    distance = math.hypot(dx, dy)
    if 0.23 <= distance <= 0.33:
        # Clockwise from the top: the part of the ring already counted.
        angle = (math.degrees(math.atan2(dx, -dy)) + 360) % 360
        return ARC if angle <= 250 else RING
    if distance <= 0.09:
        return RING
    return tuple(round(top + (bottom - top) * y) for top, bottom in zip(TILE_TOP, TILE_BOTTOM))


def image(size):
    """Rows of (r, g, b, a), top row first."""
    rows = []
    for row in range(size):
        pixels = []
        for column in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = colour_at((column + (sx + 0.5) / SAMPLES) / size,
                                       (row + (sy + 0.5) / SAMPLES) / size)
                    if colour:
                        covered += 1
                        for i in range(3):
                            total[i] += colour[i]
            if covered:
                pixels.append(tuple(round(t / covered) for t in total) +
                              (round(255 * covered / SAMPLES**2),))
            else:
                pixels.append((0, 0, 0, 0))
        rows.append(pixels)
    return rows


def bmp_entry(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colours + bytes(mask_row * size)


def png_entry(rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    sizes = (16, 32, 48, 256)
    entries = [png_entry(image(s)) if s == 256 else bmp_entry(image(s)) for s in sizes]
    directory = struct.pack("<HHH", 0, 1, len(sizes))
    offset = len(directory) + 16 * len(sizes)
    for size, data in zip(sizes, entries):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data),
                                 offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + b"".join(entries))


if __name__ == "__main__":
    main()
