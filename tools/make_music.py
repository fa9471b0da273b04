#!/usr/bin/env python3
"""Synthesises the game's music (music_synth.py) into content/music/: Ogg Vorbis, mono, 22 050 Hz,
and the playlist that names the song of each scene.

Standard library only, and seeded; oggenc (Debian's vorbis-tools) encodes with a fixed stream
serial number, so running it again gives the same bytes:
    python3 tools/make_music.py [CONTENT_FOLDER]   (writes CONTENT_FOLDER/music/)
"""
import json
import math
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile

import music_synth
from make_sounds import normalise, write_wav
from scene_builders import out_folder

# Rendered in parallel (pure Python is slow per sample), then levelled and encoded.
MUSIC_QUALITY = 2  # oggenc's -q: about 40 kbit/s for mono at 22 050 Hz, clean for synthesised parts
MUSIC_PEAK = 0.7  # -3 dBFS: under the effects in the ride, and the decoder's ripple never clips


def level(samples):
    """A gentle saturation that lifts the quiet parts, then the peak set to MUSIC_PEAK."""
    top = max(1e-9, max(abs(s) for s in samples))
    drive = 1.6 / top
    return normalise([math.tanh(s * drive) for s in samples], MUSIC_PEAK)


def make_song(job):
    """Renders, levels and encodes one song (in a worker process)."""
    name, path = job
    samples = level(music_synth.render(music_synth.SONGS[name]))
    with tempfile.TemporaryDirectory(prefix="lanesplit_music_") as tmp:
        wav = os.path.join(tmp, "song.wav")
        write_wav(wav, samples, music_synth.RATE)
        subprocess.run([shutil.which("oggenc"), "--quiet", "--serial", "1", "-q", str(MUSIC_QUALITY),
                        "--discard-comments", "-o", path, wav], check=True)
    return path


def main():
    if not shutil.which("oggenc"):
        sys.exit("make_music.py: oggenc not found (Debian package vorbis-tools, in scripts/packages.txt)")
    folder = os.path.join(out_folder(), "music")
    os.makedirs(folder, exist_ok=True)
    names = list(music_synth.SONGS)
    jobs = [(name, os.path.join(folder, name + ".ogg")) for name in names]
    with multiprocessing.Pool(min(len(jobs), os.cpu_count() or 1)) as pool:
        for path in pool.map(make_song, jobs):
            print(f"{path}: {os.path.getsize(path)} bytes")
    songs = music_synth.SONGS
    playlist = {
        "crossfadeSeconds": 2.5,
        "duckLevel": 0.3,
        "duckSeconds": 0.4,
        "tracks": {name: {"file": f"music/{name}.ogg", "bpm": songs[name]["bpm"],
                          "bars": music_synth.song_bars(songs[name])} for name in names},
        "scenes": [["menu_theme"], ["menu_theme"], ["ride_1", "ride_2", "ride_3"]],
    }
    with open(os.path.join(folder, "playlist.json"), "w") as f:
        json.dump(playlist, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
