#!/usr/bin/env python3
"""Draws Tikkron's icon (a clock face with a circling arrow: the clock set
right) and writes it as a Windows .ico with 16, 24, 32, 48 and 64 pixel
images (32-bit BGRA), written by make_icon.py's write_ico."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icon import write_ico  # noqa: E402

SUPER = 4  # samples per pixel side, for smooth edges


def shade(size, x, y):
    """The colour of one sample at (x, y) on the 32 x 32 design grid."""
    cx, cy = 16.0, 16.0
    r = math.hypot(x - cx, y - cy)
    angle = math.degrees(math.atan2(y - cy, x - cx)) % 360  # 0 = east, clockwise
    ring = (41, 128, 185, 255)
    face = (232, 236, 240, 255)
    hand = (40, 48, 62, 255)
    red = (192, 57, 43, 255)
    # the circling arrow: an arc round the face, open at the top right, with a head
    if 13.0 <= r <= 15.5 and not (300 <= angle <= 345):
        return ring
    # the arrow head at the arc's open end (pointing clockwise)
    hx, hy = cx + 14.2 * math.cos(math.radians(300)), cy + 14.2 * math.sin(math.radians(300))
    if abs(x - hx) + abs(y - hy) <= 3.4 and x >= hx - 1.0:
        return ring
    if r <= 11.5:
        if r >= 10.5:
            return hand
        # hour marks
        for k in range(12):
            a = math.radians(k * 30)
            mx, my = cx + 9.0 * math.cos(a), cy + 9.0 * math.sin(a)
            if math.hypot(x - mx, y - my) <= (0.9 if k % 3 == 0 else 0.55):
                return hand
        # hour hand to 10 o'clock, minute hand to 12, second hand to 4
        for (deg, length, width, colour) in ((210, 5.5, 1.1, hand), (270, 8.0, 0.8, hand), (30, 8.5, 0.45, red)):
            a = math.radians(deg)
            dx, dy = math.cos(a), math.sin(a)
            t = (x - cx) * dx + (y - cy) * dy
            d = abs(-(x - cx) * dy + (y - cy) * dx)
            if -0.5 <= t <= length and d <= width:
                return colour
        if r <= 1.3:
            return red
        return face
    return (0, 0, 0, 0)


def draw(size):
    s = 32.0 / size
    px = []
    for py in range(size):
        row = []
        for pxl in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    x = (pxl + (sx + 0.5) / SUPER) * s
                    y = (py + (sy + 0.5) / SUPER) * s
                    r, g, b, a = shade(size, x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SUPER * SUPER
            alpha = acc[3] // n
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], alpha))
        px.append(row)
    return px


if __name__ == '__main__':
    write_ico(sys.argv[1], draw)
