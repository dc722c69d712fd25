#!/usr/bin/env python3
"""Draws the program icon (a small tear-off calendar) and writes it as a
Windows .ico with 16, 24, 32, 48 and 64 pixel images (32-bit BGRA)."""
import struct
import sys


def draw(size):
    s = size / 32.0  # the design is laid out on a 32 x 32 grid
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def rect(x0, y0, x1, y1, rgba):
        for y in range(max(0, int(round(y0 * s))), min(size, int(round(y1 * s)))):
            for x in range(max(0, int(round(x0 * s))), min(size, int(round(x1 * s)))):
                px[y][x] = rgba

    frame = (40, 48, 62, 255)
    band = (192, 57, 43, 255)
    page = (232, 236, 240, 255)
    cell = (70, 80, 96, 255)
    today = (41, 128, 185, 255)
    rect(2, 4, 30, 30, frame)       # body
    rect(3, 5, 29, 12, band)        # month band
    rect(3, 12, 29, 29, page)       # page
    rect(8, 2, 11, 8, frame)        # rings
    rect(21, 2, 24, 8, frame)
    for row in range(3):
        for col in range(4):
            x = 5 + col * 6
            y = 14 + row * 5
            rect(x, y, x + 4, y + 3, today if (row, col) == (1, 2) else cell)
    # round the body's corners a little
    for (x, y) in ((2, 4), (29, 4), (2, 29), (29, 29)):
        rect(x, y, x + 1, y + 1, (0, 0, 0, 0))
    return px


def bmp_entry(px, size):
    """One image of the icon: a BITMAPINFOHEADER, the BGRA rows bottom up and
    the AND mask (set where the pixel is fully transparent)."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b''.join(
        b''.join(struct.pack('BBBB', b, g, r, a) for (r, g, b, a) in px[y])
        for y in range(size - 1, -1, -1))
    mask_row = ((size + 31) // 32) * 4
    mask = b''.join(
        bytes(
            sum((1 << (7 - bit)) for bit in range(8)
                if byte * 8 + bit < size and px[y][byte * 8 + bit][3] == 0)
            for byte in range(mask_row))
        for y in range(size - 1, -1, -1))
    return header + rows + mask


def write_ico(path, draw, sizes=(16, 24, 32, 48, 64)):
    """Writes an .ico of the images draw(size) gives, one per size; draw
    returns rows of (r, g, b, a) pixels, top row first."""
    images = [bmp_entry(draw(n), n) for n in sizes]
    out = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    write_ico(sys.argv[1], draw)
