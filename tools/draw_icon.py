#!/usr/bin/env python3
"""Draws the desktop icon (dist/icon-64.png, dist/icon-256.png): a motorbike on a road at dusk, on
a rounded square. Shapes are tested per pixel with 4x4 supersampling and written as a PNG through
zlib. Python standard library only; run it again after a change."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dist")
SS = 4  # samples per pixel along each axis


def rounded_square(x, y, r=0.18):
    dx, dy = max(abs(x - 0.5) - (0.5 - r), 0), max(abs(y - 0.5) - (0.5 - r), 0)
    return dx * dx + dy * dy <= r * r


def in_polygon(x, y, pts):
    inside = False
    for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def ring(x, y, cx, cy, r0, r1):
    d = math.hypot(x - cx, y - cy)
    return r0 <= d <= r1


def disc(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) <= r


BODY = [(0.30, 0.60), (0.44, 0.52), (0.60, 0.52), (0.70, 0.46), (0.76, 0.48), (0.68, 0.60), (0.56, 0.64), (0.40, 0.66)]
RIDER = [(0.46, 0.52), (0.52, 0.36), (0.60, 0.34), (0.64, 0.40), (0.58, 0.42), (0.56, 0.52)]
ROAD = [(0.40, 0.70), (0.60, 0.70), (0.96, 1.0), (0.04, 1.0)]


def colour(x, y):
    """Colour (r, g, b, a) at a point of the unit square, y down."""
    if not rounded_square(x, y):
        return (0, 0, 0, 0)
    if disc(x, y, 0.58, 0.29, 0.055):  # the helmet
        return (0.98, 0.62, 0.12, 1)
    if in_polygon(x, y, RIDER):
        return (0.10, 0.12, 0.18, 1)
    for cx in (0.33, 0.71):
        if ring(x, y, cx, 0.68, 0.055, 0.105):  # tyres
            return (0.07, 0.07, 0.09, 1)
        if disc(x, y, cx, 0.68, 0.03):  # hubs
            return (0.75, 0.77, 0.82, 1)
    if in_polygon(x, y, BODY):
        return (0.86, 0.16, 0.14, 1)
    if in_polygon(x, y, ROAD):
        # lane dashes down the middle of the road
        if abs(x - 0.5) < 0.004 + 0.012 * (y - 0.7) / 0.3 and int((y - 0.7) * 40) % 2 == 0:
            return (0.95, 0.90, 0.55, 1)
        return (0.22, 0.23, 0.27, 1)
    if y > 0.70:
        return (0.16, 0.30, 0.20, 1)
    t = y / 0.70  # sky: dusk orange at the horizon to deep blue above
    return (0.12 + 0.85 * t * t, 0.16 + 0.40 * t * t, 0.36 - 0.10 * t, 1)


def render(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = colour((px + (sx + 0.5) / SS) / size, (py + (sy + 0.5) / SS) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            rgb = [c / acc[3] if acc[3] else 0 for c in acc[:3]]
            row += bytes(round(max(0.0, min(1.0, v)) * 255) for v in rgb + [alpha])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in (64, 256):
        with open(os.path.join(OUT, f"icon-{size}.png"), "wb") as f:
            f.write(png(size, render(size)))


if __name__ == "__main__":
    main()
