#!/usr/bin/env python3
"""Writes three local feeds for comparing the game's peak memory with a normal feed
and with hostile ones: 18 slots of distinct games over 9 screens, every banner of
one size: normal/ 512 x 128, hostile4096/ 4096 x 4096 (65 KB files that decode to
64 MB each), hostile_cap/ 2048 x 1024 (the largest banner accepted).

    bench/crosspromo/memory_feeds.py /tmp/feeds
    for f in normal hostile4096 hostile_cap; do
      printf 'step 120\\nget Vexil_Manager.Main_BannerTextures\\nquit\\n' |
        /usr/bin/time -v build/release/app/lanesplit --headless --console --scene 1 \\
          --data-dir "$(mktemp -d)" --set crosspromo.feed_url=file:///tmp/feeds/$f/feed.json \\
          --set crosspromo.feed_url_backscreen=file:///tmp/feeds/$f/feed.json 2>&1 |
        grep -E '^ok \\[|Maximum resident'
    done

Python standard library only.
"""
import json
import struct
import sys
import zlib
from pathlib import Path

SIZES = {"normal": (512, 128), "hostile4096": (4096, 4096), "hostile_cap": (2048, 1024)}


def png(w, h):
    """A w x h RGBA PNG of clear black pixels."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    row = b"\0" * (1 + w * 4)
    z = zlib.compressobj(9)
    data = b"".join(z.compress(row) for _ in range(h)) + z.flush()
    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def main(root):
    for name, (w, h) in SIZES.items():
        folder = Path(root) / name
        folder.mkdir(parents=True, exist_ok=True)
        picture = png(w, h)
        slots = []
        for screen in range(9, 0, -1):  # served highest screen first
            for letter in "ab":
                game = f"g{screen}{letter}"
                (folder / f"{game}.png").write_bytes(picture)
                slots.append({"slotid": f"{screen}{letter}",
                              "adurl": f"https://play.example/details?id=com.pub.{game}",
                              "imgurl": f"file://{game}.png?1"})
        (folder / "feed.json").write_text(json.dumps({"slots": slots}))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/tmp/feeds")
