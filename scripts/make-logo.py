#!/usr/bin/env python3
"""Draws the maker's mark, resources/corvel-b.png: a pale open ring beside a slab with two windows,
on a transparent ground, 176 x 104 pixels (about 44 x 26 design units at a pixel scale of 4).
Standard library only, so it runs wherever Python does. Run it again after changing the drawing."""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 176, 104
SAMPLES = 4  # supersamples per axis

RING_CENTRE = (56.0, 52.0)
RING_OUTER, RING_INNER = 44.0, 31.0
GAP_HALF_ANGLE = math.radians(38.0)  # the ring opens to the right
BAR = (92.0, 14.0, 150.0, 90.0)  # x0, y0, x1, y1 of a rounded slab
BAR_RADIUS = 12.0
NOTCHES = ((105.0, 27.0, 135.0, 48.0), (105.0, 57.0, 137.0, 78.0))  # two windows cut out of the slab
NOTCH_RADIUS = 7.0
COLOUR = (0xD8, 0xCC, 0xFF)


def in_round_rect(x, y, rect, radius):
    x0, y0, x1, y1 = rect
    cx = min(max(x, x0 + radius), x1 - radius)
    cy = min(max(y, y0 + radius), y1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius and x0 <= x <= x1 and y0 <= y <= y1


def covered(x, y):
    dx, dy = x - RING_CENTRE[0], y - RING_CENTRE[1]
    r = math.hypot(dx, dy)
    if RING_INNER <= r <= RING_OUTER and abs(math.atan2(dy, dx)) > GAP_HALF_ANGLE:
        return True
    return in_round_rect(x, y, BAR, BAR_RADIUS) and not any(in_round_rect(x, y, n, NOTCH_RADIUS) for n in NOTCHES)


def pixels():
    rows = []
    for py in range(HEIGHT):
        row = bytearray([0])  # filter type: none
        for px in range(WIDTH):
            hits = sum(
                covered(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                for sx in range(SAMPLES)
                for sy in range(SAMPLES)
            )
            alpha = round(255 * hits / (SAMPLES * SAMPLES))
            row += bytes(COLOUR) + bytes([alpha])
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(path):
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels(), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/corvel-b.png")
