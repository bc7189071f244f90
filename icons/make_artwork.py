#!/usr/bin/env python3
"""Draws the product's artwork from one lettermark ("tv", blue on a
transparent ground) and writes every file made from it:

  icons/                 packaging icons (32x32.png, 128x128.png, 128x128@2x.png,
                         icon.icns, icon.ico)
  frontend/public/       favicon.svg, icons.svg, assets/logos/tv-lettermark-logo.png
                         (1000x1000) and assets/logos/desktop-logo.jpeg (1254x1254)
  src/lib/default_window_icon.cpp
                         the 32x32 RGBA window icon as read-only data

Needs python3 and ImageMagick's convert. Run from anywhere; the output is
committed, so the build never runs this.
"""
import math
import os
import struct
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BLUE = (62, 137, 255)
NIGHT = "#0f172a"
# Pixels of the 32x32 window icon that stay fully transparent.
ICON_TRANSPARENT = 752


def arc(cx, cy, r, a0, a1, steps=10):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


# The lettermark in a 100x100 box, as polygons.
def lettermark():
    stem = [(20, 12), (33, 12), (33, 63)] + arc(42, 63, 9, 180, 90)[1:] + \
           [(47, 72), (47, 85)] + arc(42, 63, 22, 90, 180)[1:-1] + [(20, 63)]
    bar = [(8, 28), (46, 28), (46, 40), (8, 40)]
    vee = [(49, 28), (62, 28), (72, 64), (82, 28), (95, 28), (78, 85), (66, 85)]
    return [stem, bar, vee]


def svg(polygons, size=100, background=None):
    shapes = "".join('<polygon points="%s"/>' % " ".join("%.2f,%.2f" % p for p in poly)
                     for poly in polygons)
    ground = '<rect width="100" height="100" rx="22" fill="%s"/>' % background if background else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 100 100">'
            '%s<g fill="#%02x%02x%02x" stroke="none">%s</g></svg>\n' % ((size, size, ground) + BLUE + (shapes,)))


def inside(poly, x, y):
    hit = False
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def window_icon():
    """32x32 RGBA, 8x8 samples a pixel; then the faintest edge pixels are
    cleared or the faintest ground pixels next to the mark get a trace of
    alpha, so that exactly ICON_TRANSPARENT pixels stay transparent."""
    n, s = 32, 8
    polys = lettermark()
    alpha = []
    for py in range(n):
        for px in range(n):
            hits = sum(any(inside(p, (px + (i + .5) / s) * 100 / n, (py + (j + .5) / s) * 100 / n)
                           for p in polys) for i in range(s) for j in range(s))
            alpha.append(round(255 * hits / (s * s)))
    opaque = [i for i, a in enumerate(alpha) if a > 0]
    want = n * n - ICON_TRANSPARENT
    if len(opaque) > want:
        for i in sorted(opaque, key=lambda i: (alpha[i], i))[:len(opaque) - want]:
            alpha[i] = 0
    while sum(1 for a in alpha if a) < want:
        ground = [i for i, a in enumerate(alpha) if a == 0 and any(
            0 <= i % n + dx < n and 0 <= i // n + dy < n and alpha[i + dx + dy * n] >= 128
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
        alpha[ground[0]] = 16
    pixels = bytearray()
    for a in alpha:
        pixels += bytes(BLUE + (a,)) if a else bytes(4)
    return bytes(pixels)


def write(path, data, mode="w"):
    path = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(data)


def rasterise(svg_text, size, out, extra=()):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
    try:
        subprocess.run(["convert", "-background", "none", "-density", str(72 * size // 100 * 4),
                        "MSVG:" + f.name, "-resize", "%dx%d" % (size, size), *extra,
                        "-strip", out], check=True)
    finally:
        os.unlink(f.name)


def icns(pngs):
    # One PNG-holding element per size: ic07 128, ic08 256, ic09 512.
    body = b"".join(kind + struct.pack(">I", 8 + len(data)) + data for kind, data in pngs)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def cpp_icon(pixels):
    rows = []
    for y in range(32):
        row = pixels[y * 128:(y + 1) * 128]
        for half in (row[:64], row[64:]):
            rows.append("    " + " ".join("%d," % b for b in half))
    return ("// The 32x32 lettermark: RGBA, straight alpha, rows from the top.\n"
            "// Made by icons/make_artwork.py; do not edit.\n"
            '#include "lib/default_window_icon.h"\n\n'
            "namespace tavlora {\n\n"
            "const std::array<std::uint8_t, 4096> default_window_icon_rgba = {\n"
            + "\n".join(rows) + "\n};\n\n}  // namespace tavlora\n")


def main():
    os.makedirs(os.path.join(ROOT, "frontend/public/assets/logos"), exist_ok=True)
    mark = svg(lettermark())
    write("frontend/public/favicon.svg", mark)
    write("frontend/public/icons.svg", icons_sprite())
    rasterise(mark, 1000, "png32:" + os.path.join(ROOT, "frontend/public/assets/logos/tv-lettermark-logo.png"))
    rasterise(svg(lettermark(), background=NIGHT), 1254,
              os.path.join(ROOT, "frontend/public/assets/logos/desktop-logo.jpeg"),
              ("-background", NIGHT, "-flatten", "-quality", "90"))
    with tempfile.TemporaryDirectory() as tmp:
        sizes = {}
        for size in (16, 24, 32, 48, 64, 128, 256, 512):
            sizes[size] = os.path.join(tmp, "%d.png" % size)
            rasterise(mark, size, "png32:" + sizes[size])
        read = lambda size: open(sizes[size], "rb").read()
        write("icons/32x32.png", read(32), "wb")
        write("icons/128x128.png", read(128), "wb")
        write("icons/128x128@2x.png", read(256), "wb")
        write("icons/icon.icns", icns([(b"ic07", read(128)), (b"ic08", read(256)),
                                       (b"ic09", read(512))]), "wb")
        subprocess.run(["convert"] + [sizes[s] for s in (32, 16, 24, 48, 64, 256)] +
                       [os.path.join(ROOT, "icons/icon.ico")], check=True)
    write("src/lib/default_window_icon.cpp", cpp_icon(window_icon()))


def icons_sprite():
    # A few line icons, one <symbol> each, drawn with the current colour.
    symbols = {
        "menu": '<path d="M4 6h16M4 12h16M4 18h16"/>',
        "close": '<path d="M6 6l12 12M18 6L6 18"/>',
        "minimize": '<path d="M5 12h14"/>',
        "maximize": '<rect x="5" y="5" width="14" height="14" rx="1"/>',
        "sun": '<circle cx="12" cy="12" r="4"/><path d="M12 2v3M12 19v3M2 12h3M19 12h3'
               'M4.9 4.9l2.1 2.1M17 17l2.1 2.1M4.9 19.1L7 17M17 7l2.1-2.1"/>',
        "moon": '<path d="M20 14.5A8 8 0 0 1 9.5 4a8 8 0 1 0 10.5 10.5z"/>',
        "bell": '<path d="M6 9a6 6 0 0 1 12 0c0 7 3 8 3 8H3s3-1 3-8M10 21h4"/>',
        "search": '<circle cx="11" cy="11" r="7"/><path d="M16 16l5 5"/>',
    }
    body = "".join('  <symbol id="%s" viewBox="0 0 24 24">%s</symbol>\n' % kv for kv in symbols.items())
    return ('<svg xmlns="http://www.w3.org/2000/svg" fill="none" stroke="currentColor" '
            'stroke-width="2" stroke-linecap="round" stroke-linejoin="round">\n' + body + "</svg>\n")


if __name__ == "__main__":
    main()
