#!/usr/bin/env python3
"""Makes the bundled cross-promotion feed and its banners in content/crosspromo/.

The banners advertise imaginary games of our studio; every pixel is drawn here
(gradient, stripes, a block-letter title), so nothing third-party is shipped.
Python standard library only: PNGs are written with zlib and struct.
    python3 tools/make_crosspromo.py [CONTENT_FOLDER]   (writes CONTENT_FOLDER/crosspromo/)
"""
import json
import struct
import zlib
from pathlib import Path

from scene_builders import out_folder

STORE = "https://play.google.com/store/apps/details?id="
W, H = 512, 128

# 5x7 block letters for the titles.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    " ": ["00000"] * 7,
}

# (file stem, title, package, top colour, bottom colour, stripe colour)
GAMES = [
    ("rider_rush", "RIDER RUSH", "com.northbendgames.riderrush", (232, 84, 40), (120, 24, 60), (255, 200, 60)),
    ("harbour_drift", "HARBOUR DRIFT", "com.northbendgames.harbourdrift", (30, 120, 200), (10, 40, 90), (120, 220, 255)),
    ("sky_parcel", "SKY PARCEL", "com.northbendgames.skyparcel", (90, 180, 90), (20, 80, 50), (230, 250, 140)),
    ("pixel_kart", "PIXEL KART", "com.northbend.arcade.pixelkart", (150, 60, 200), (50, 20, 90), (255, 120, 220)),
    ("truck_town", "TRUCK TOWN", "com.northbendgames.trucktown", (240, 170, 30), (140, 70, 10), (255, 240, 180)),
    ("snow_patrol", "SNOW PATROL", "com.northbend.arcade.snowpatrol", (200, 220, 240), (70, 100, 150), (255, 255, 255)),
]

# Screens: 1 main menu, 2 pause panel, 3 mission results. Served highest screen first.
SCREENS = {
    1: ["rider_rush", "harbour_drift", "sky_parcel"],
    2: ["pixel_kart", "truck_town"],
    3: ["snow_patrol", "rider_rush"],
}
VERSION = 1  # bump to make installed games fetch new banner files


def png(width, height, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def banner(title, top, bottom, stripe):
    px = bytearray(W * H * 4)

    def put(x, y, c):
        if 0 <= x < W and 0 <= y < H:
            i = (y * W + x) * 4
            px[i:i + 4] = bytes((c[0], c[1], c[2], 255))

    for y in range(H):
        t = y / (H - 1)
        row = tuple(int(top[k] * (1 - t) + bottom[k] * t) for k in range(3))
        for x in range(W):
            c = row
            if (x + 2 * y) % 64 < 6 and x > W * 0.7:  # speed stripes on the right
                c = stripe
            put(x, y, c)
    for x in range(W):  # frame
        for y in (0, 1, H - 2, H - 1):
            put(x, y, stripe)
    for y in range(H):
        for x in (0, 1, W - 2, W - 1):
            put(x, y, stripe)
    scale = max(2, min(6, int(W * 0.72 - 24) // (len(title) * 6)))
    width = len(title) * 6 * scale
    x0, y0 = max(12, (int(W * 0.72) - width) // 2), (H - 7 * scale) // 2
    for n, ch in enumerate(title):
        if ch not in FONT:  # a blank in its place would misspell a game's name on its banner
            raise SystemExit(f"make_crosspromo: no letter '{ch}' for the title {title!r}")
        glyph = FONT[ch]
        for gy, bits in enumerate(glyph):
            for gx, bit in enumerate(bits):
                if bit != "1":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x, y = x0 + (n * 6 + gx) * scale + dx, y0 + gy * scale + dy
                        put(x + 3, y + 3, (0, 0, 0))  # shadow
                        put(x, y, (255, 255, 255))
    return png(W, H, px)


def main():
    OUT = Path(out_folder()) / "crosspromo"
    OUT.mkdir(parents=True, exist_ok=True)
    games = {g[0]: g for g in GAMES}
    for stem, title, _, top, bottom, stripe in GAMES:
        (OUT / f"{stem}.png").write_bytes(banner(title, top, bottom, stripe))
    slots = []
    for screen in sorted(SCREENS, reverse=True):
        for n, stem in enumerate(SCREENS[screen]):
            slots.append({
                "slotid": f"{screen}{chr(ord('a') + n)}",
                "adurl": STORE + games[stem][2],
                "imgurl": f"file://{stem}.png?{VERSION}",
            })
    (OUT / "feed.json").write_text(json.dumps({"slots": slots}, indent=1) + "\n")
    print(f"wrote {len(GAMES)} banners and feed.json ({len(slots)} slots) to {OUT}")


if __name__ == "__main__":
    main()
