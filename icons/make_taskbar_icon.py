#!/usr/bin/env python3
"""Draws the lettermark of make_artwork.py at 256x256 as the window and
taskbar icon, and writes it to icons/taskbar-logo.png (RGBA, straight alpha).
The build turns that file into the program's read-only pixels; the PNG is
committed, so the build never runs this. Needs only python3.
"""
import os
import struct
import zlib

from make_artwork import ROOT, lettermark

SIZE = 256
SAMPLES = 4  # per axis, per pixel
BLUE = (59, 130, 246)


def crossings(polys, y):
    """The x of every polygon edge that the line at height y crosses, per polygon."""
    out = []
    for poly in polys:
        xs = []
        for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
            if (y1 > y) != (y2 > y):
                xs.append(x1 + (y - y1) * (x2 - x1) / (y2 - y1))
        out.append(sorted(xs))
    return out


def alpha_map():
    polys = lettermark()
    scale = 100 / SIZE
    hits = [0] * (SIZE * SIZE)
    for sub_y in range(SIZE * SAMPLES):
        y = (sub_y + 0.5) / SAMPLES * scale
        row = (sub_y // SAMPLES) * SIZE
        spans = [(xs[i], xs[i + 1]) for xs in crossings(polys, y) for i in range(0, len(xs) - 1, 2)]
        for sub_x in range(SIZE * SAMPLES):
            x = (sub_x + 0.5) / SAMPLES * scale
            if any(a <= x < b for a, b in spans):
                hits[row + sub_x // SAMPLES] += 1
    return [round(255 * h / (SAMPLES * SAMPLES)) for h in hits]


def png(alpha):
    # Colour type 6 (RGBA, 8 bits a channel), no filter, no colour chunks, so
    # every decoder hands back these bytes as they are.
    rows = b""
    for start in range(0, len(alpha), SIZE):
        rows += b"\0" + b"".join(bytes(BLUE + (a,)) if a else bytes(4)
                                 for a in alpha[start:start + SIZE])

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    with open(os.path.join(ROOT, "icons/taskbar-logo.png"), "wb") as f:
        f.write(png(alpha_map()))
