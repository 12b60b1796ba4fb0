#!/usr/bin/env python3
"""Writes a lighter (hot) or grey, faded (disabled) copy of an 8-bit RGBA PNG.
Usage: png_tone.py hot|disabled SOURCE TARGET"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    pos, idat, width, height = 8, b'', 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            if depth != 8 or colour != 6:
                raise SystemExit(f'{path}: only 8-bit RGBA pictures')
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw, rows, stride, prev = zlib.decompress(idat), [], width * 4, bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    raw = b''.join(b'\0' + bytes(r) for r in rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


mode, source, target = sys.argv[1:4]
w, h, rows = read_png(source)
for r in rows:
    for x in range(0, len(r), 4):
        red, green, blue, alpha = r[x:x + 4]
        if mode == 'hot':
            r[x:x + 3] = bytes(min(255, v + (255 - v) // 5) for v in (red, green, blue))
        else:
            grey = (red * 30 + green * 59 + blue * 11) // 100
            r[x:x + 4] = bytes((grey, grey, grey, alpha * 45 // 100))
write_png(target, w, h, rows)
