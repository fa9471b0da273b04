#!/usr/bin/env python3
"""Draws the city textures into content/textures/city/ (RGBA PNG).

Standard library only, and seeded, so running it again gives the same bytes:
    python3 tools/make_city_textures.py [CONTENT_FOLDER]   (writes CONTENT_FOLDER/textures/city/)
Facades are drawn for an exact number of floors (the generator snaps building heights to
them) and are mostly light grey, so each building's colour tints them. Road textures run
along the street from left to right and across it from top to bottom.
"""
import os
import random
import struct
import zlib

from scene_builders import out_folder


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b = pixel(x, y)
            rows += bytes((clamp(r), clamp(g), clamp(b), 255))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def clamp(v):
    return max(0, min(255, int(v)))


def noise(rng, amount):
    return rng.uniform(-amount, amount)


def tower(floors, columns=6, floor_px=8, col_px=12, seed=1):
    """Glass and steel: a window band per floor, thin mullions, a few lit panes."""
    rng = random.Random(seed)
    lit = {(c, f): rng.random() < 0.18 for c in range(columns) for f in range(floors)}

    def pixel(x, y):
        f, fy = divmod(y, floor_px)
        c, cx = divmod(x, col_px)
        if fy < 2:  # floor slab
            return (205, 208, 212)
        if cx < 1 or cx >= col_px - 1:  # mullion
            return (175, 180, 186)
        shade = 60 + (fy - 2) * 9 + cx * 2
        if lit[(c, f)]:
            return (235, 225, 170)
        return (shade * 0.55, shade * 0.75 + 20, shade + 45)

    return columns * col_px, floors * floor_px, pixel


def office(floors, columns=5, floor_px=10, col_px=12, seed=3):
    """Stone offices: punched windows with deep sills, a darker plinth."""
    rng = random.Random(seed)

    def pixel(x, y):
        f, fy = divmod(y, floor_px)
        c, cx = divmod(x, col_px)
        v = 228 + noise(rng, 5)
        if f == floors - 1 and fy >= 7:
            return (v * 0.8, v * 0.8, v * 0.78)  # plinth
        if 3 <= cx < 10 and 2 <= fy < 8:
            return (60, 70, 84) if fy < 5 else (78, 90, 104)
        if 3 <= cx < 10 and fy == 8:
            return (250, 250, 248)  # sill
        return (v, v, v * 0.97)

    return columns * col_px, floors * floor_px, pixel


def house(floors, columns=3, floor_px=16, col_px=16, seed=2):
    """Rendered walls with framed windows; a door on the ground floor."""
    rng = random.Random(seed)

    def pixel(x, y):
        f, fy = divmod(y, floor_px)
        c, cx = divmod(x, col_px)
        ground = f == floors - 1
        wall = 238 + noise(rng, 6)
        if ground and c == columns // 2 and 4 <= cx < 12 and fy >= 5:
            return (120, 80, 55)  # door
        if 4 <= cx < 12 and 4 <= fy < 12:
            if cx in (4, 11) or fy in (4, 11):
                return (250, 250, 250)  # frame
            if cx == 8 or fy == 8:
                return (230, 230, 230)  # glazing bars
            return (70, 95, 125) if fy < 8 else (95, 125, 155)
        if fy >= floor_px - 1:
            return (200, 200, 200)  # floor line
        return (wall, wall, wall)

    return columns * col_px, floors * floor_px, pixel


def warehouse():
    rng = random.Random(9)

    def pixel(x, y):
        v = 215 + (18 if x % 6 < 3 else -10) + noise(rng, 4)
        if 40 <= y and 20 <= x < 44:  # loading door
            return (150, 150, 145) if (y // 4) % 2 else (140, 140, 136)
        return (v, v, v)

    return 64, 64, pixel


def road(lanes):
    """Asphalt, edge lines, a solid centre line, dashed lines between lanes of one way."""
    rng = random.Random(20 + lanes)
    height = 32 * lanes * 2

    def pixel(x, y):
        a = 200 + noise(rng, 14)
        lane_px = height / (2 * lanes)
        if y < 2 or y >= height - 2:
            return (235, 235, 230)
        mid = height / 2
        if abs(y + 0.5 - mid) < 1.5:
            return (240, 200, 60)
        for k in range(1, 2 * lanes):
            if k != lanes and abs(y + 0.5 - k * lane_px) < 1 and (x // 16) % 2 == 0:
                return (240, 240, 235)
        return (a, a, a + 4)

    return 128, height, pixel


def crossing():
    """Asphalt with zebra stripes along all four sides."""
    rng = random.Random(31)

    def pixel(x, y):
        a = 200 + noise(rng, 14)
        edge = min(x, y, 127 - x, 127 - y)
        along = y if min(x, 127 - x) < min(y, 127 - y) else x
        if 3 <= edge < 16 and 12 <= along < 116 and (along // 6) % 2 == 0:
            return (245, 245, 240)
        return (a, a, a + 4)

    return 128, 128, pixel


def asphalt():
    rng = random.Random(32)

    def pixel(x, y):
        a = 200 + noise(rng, 14)
        return (a, a, a + 4)

    return 64, 64, pixel


def pavement():
    rng = random.Random(40)

    def pixel(x, y):
        if x % 16 == 0 or y % 16 == 0:
            return (180, 178, 172)
        v = 235 + noise(rng, 8)
        return (v, v, v - 3)

    return 256, 256, pixel


def grass():
    rng = random.Random(50)

    def pixel(x, y):
        v = 215 + noise(rng, 35)
        return (v * 0.92, v, v * 0.85)

    return 64, 64, pixel


def water():
    rng = random.Random(60)
    crests = {(rng.randrange(64), rng.randrange(64)) for _ in range(90)}

    def pixel(x, y):
        if (x, y) in crests or ((x + 1) % 64, y) in crests or ((x + 2) % 64, y) in crests:
            return (250, 252, 255)
        v = 210 + 25 * ((x + 2 * y) % 16 < 3) + noise(rng, 6)
        return (v * 0.9, v * 0.97, v)

    return 64, 64, pixel


def main():
    out = os.path.join(out_folder(), "textures", "city")
    os.makedirs(out, exist_ok=True)
    images = {f"mega_f{f}.png": tower(f, seed=f) for f in (4, 8, 16, 32)}
    images.update({f"office_f{f}.png": office(f, seed=10 + f) for f in (4, 8, 16)})
    images.update({f"house_f{f}.png": house(f, seed=f) for f in (1, 2, 3, 5)})
    images.update({f"road_{n}.png": road(n) for n in (1, 2, 3)})
    images.update({"warehouse.png": warehouse(), "crossing.png": crossing(), "asphalt.png": asphalt(),
                   "pavement.png": pavement(), "grass.png": grass(), "water.png": water()})
    for name, (w, h, pixel) in sorted(images.items()):
        png(os.path.join(out, name), w, h, pixel)
        print(name, w, "x", h)


if __name__ == "__main__":
    main()
