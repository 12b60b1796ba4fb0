#!/usr/bin/env python3
"""Draws the print preview's toolbar pictures (175-189, normal, hot, disabled)
and its window icon (259) into res/pictures: simple arrows and a magnifier."""
import os, struct, zlib

OUT = os.path.join(os.path.dirname(__file__), '..', 'res', 'pictures')
N = 24


def png(path, pixels):
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in pixels)
    chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', N, N, 8, 6, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def shape(kind, x, y):
    cx, cy = x - 11.5, y - 11.5
    tri = lambda d: abs(cy) <= 7 and (d * cx) >= -5 and (d * cx) <= 3 and abs(cy) <= (3 - d * cx) * 7 / 8
    if kind == 'first':
        return tri(-1) or (-7 <= cx <= -5 and abs(cy) <= 7)
    if kind == 'previous':
        return tri(-1)
    if kind == 'next':
        return tri(1)
    if kind == 'last':
        return tri(1) or (5 <= cx <= 7 and abs(cy) <= 7)
    if kind == 'zoom':
        r = ((cx + 2) ** 2 + (cy + 2) ** 2) ** 0.5
        return 5 <= r <= 7.5 or (cx > 2 and cy > 2 and abs(cx - cy) < 2 and cx < 9)
    if kind == 'page':
        return (abs(cx) <= 7 and abs(cy) <= 9) and not (abs(cx) <= 5.5 and abs(cy) <= 7.5) or (abs(cx) <= 4 and cy in (-4.5, -1.5, 1.5, 4.5))
    return False


colours = [(40, 90, 170), (80, 140, 220), (150, 150, 150)]
for base, kind in zip(range(175, 190, 3), ['first', 'previous', 'next', 'last', 'zoom']):
    for i, c in enumerate(colours):
        png(os.path.join(OUT, '%d.png' % (base + i)),
            [[(*c, 255) if shape(kind, x, y) else (0, 0, 0, 0) for x in range(N)] for y in range(N)])
png(os.path.join(OUT, '259.png'), [[(60, 60, 60, 255) if shape('page', x, y) else (0, 0, 0, 0) for x in range(N)] for y in range(N)])
