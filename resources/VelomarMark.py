#!/usr/bin/env python3
"""Draws the Velomar mark into VelomarMark.png (standard library only).

The mark is designed on a 1280 x 1100 canvas, where it fills the region x 370, y 260,
width 540, height 790; the picture is that region alone at 0.4 of its size
(216 x 316 pixels), ample for the largest place the mark is drawn and small to load.
It shows a menu bar with a notch above a broad V. Run it from anywhere:
    python3 resources/VelomarMark.py
"""
import math
import os
import struct
import zlib

CROP = (370, 260, 540, 790)  # the mark's region of the design canvas
SCALE = 0.4
WIDTH, HEIGHT = round(CROP[2] * SCALE), round(CROP[3] * SCALE)

BAR = (400.0, 292.0, 880.0, 372.0, 40.0)  # left, top, right, bottom, corner radius
NOTCH = (582.0, 200.0, 698.0, 338.0, 28.0)  # cut out of the bar's upper middle
V_POINTS = ((440.0, 484.0), (640.0, 976.0), (840.0, 484.0))
V_HALF_WIDTH = 60.0

TOP_COLOUR = (0x1F, 0xB5, 0xB0)
BOTTOM_COLOUR = (0x0A, 0x5F, 0x6E)


def rounded_rect_distance(x, y, rect):
    left, top, right, bottom, radius = rect
    cx, cy = (left + right) / 2, (top + bottom) / 2
    hx, hy = (right - left) / 2 - radius, (bottom - top) / 2 - radius
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def coverage(distance):
    # A signed distance in canvas units to a half-pixel-wide anti-aliased edge of the
    # scaled picture.
    return max(0.0, min(1.0, 0.5 - distance * SCALE))


def mark_alpha(x, y):
    bar = coverage(rounded_rect_distance(x, y, BAR))
    bar = min(bar, 1.0 - coverage(rounded_rect_distance(x, y, NOTCH)))
    v = min(segment_distance(x, y, V_POINTS[0], V_POINTS[1]),
            segment_distance(x, y, V_POINTS[1], V_POINTS[2]))
    stroke = coverage(v - V_HALF_WIDTH)
    return max(bar, stroke)


def colour_at(y):
    t = max(0.0, min(1.0, (y - CROP[1]) / CROP[3]))
    return tuple(round(a + (b - a) * t) for a, b in zip(TOP_COLOUR, BOTTOM_COLOUR))


def rows():
    x0, y0 = CROP[0], CROP[1]
    for py in range(HEIGHT):
        row = bytearray(b"\x00")  # filter: none
        y = y0 + (py + 0.5) / SCALE
        for px in range(WIDTH):
            alpha = mark_alpha(x0 + (px + 0.5) / SCALE, y)
            if alpha <= 0.0:
                row += b"\x00\x00\x00\x00"
            else:
                r, g, b = colour_at(y)
                row += bytes((r, g, b, round(alpha * 255)))
        yield bytes(row)


def png(path):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    raw = b"".join(rows())
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "VelomarMark.png"))
