#!/usr/bin/env python3
"""Draws the lettermark of make_artwork.py at 256x256 as the window and
taskbar icon, and writes it as read-only data to src/windows_icon/logo_rgba.cpp
(RGBA, straight alpha, rows from the top). The output is committed, so the
build never runs this; needs only python3.
"""
import os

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


def cpp(alpha):
    lines = []
    for start in range(0, len(alpha), 16):
        pixels = [BLUE + (a,) if a else (0, 0, 0, 0) for a in alpha[start:start + 16]]
        lines.append("    " + " ".join("%d, %d, %d, %d," % p for p in pixels))
    return ("// The 256x256 lettermark: RGBA, straight alpha, rows from the top.\n"
            "// Made by icons/make_taskbar_icon.py; do not edit.\n"
            '#include "windows_icon/logo_rgba.h"\n\n'
            "namespace tavlora::windows_icon {\n\n"
            "const std::array<std::uint8_t, %d> logo_rgba = {\n" % (SIZE * SIZE * 4)
            + "\n".join(lines) + "\n};\n\n}  // namespace tavlora::windows_icon\n")


if __name__ == "__main__":
    with open(os.path.join(ROOT, "src/windows_icon/logo_rgba.cpp"), "w") as f:
        f.write(cpp(alpha_map()))
