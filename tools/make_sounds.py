#!/usr/bin/env python3
"""Synthesises the game's sound effects into content/sounds/ (mono, 16-bit, 22 050 Hz) and its
music into content/music/ (Ogg Vorbis, mono, 22 050 Hz; see music_synth.py).

Standard library only, and seeded, so running it again gives the same bytes:
    python3 tools/make_sounds.py [CONTENT_FOLDER]   (writes CONTENT_FOLDER/sounds/ and music/)
The music is encoded by oggenc (Debian's vorbis-tools) with a fixed stream serial number.
The loops (engine, fire) hold a whole number of cycles of every tone so they
repeat without a click.
"""
import array
import json
import math
import multiprocessing
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

import music_synth
from scene_builders import out_folder

RATE = 22050
TAU = 2 * math.pi


def envelope(t, attack, length, release):
    """Linear attack, flat middle, linear release, over `length` seconds."""
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def lowpass(samples, amount):
    """One-pole low-pass: amount 0..1, higher keeps less treble."""
    out, y = [], 0.0
    for s in samples:
        y += (s - y) * (1 - amount)
        out.append(y)
    return out


def normalise(samples, peak=0.9):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def click():
    n = int(0.035 * RATE)
    rng = random.Random(1)
    return [(math.sin(TAU * 2200 * i / RATE) * 0.7 + rng.uniform(-1, 1) * 0.3) * math.exp(-i / (0.006 * RATE))
            for i in range(n)]


def coin():
    out = []
    for freq, length in ((988, 0.09), (1319, 0.30)):
        n = int(length * RATE)
        for i in range(n):
            t = i / RATE
            tone = math.sin(TAU * freq * t) + 0.3 * math.sin(TAU * 2 * freq * t)
            out.append(tone * math.exp(-t / (length * 0.45)) * envelope(t, 0.003, length, 0.01))
    return out


def horn():
    length = 0.6
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        s = 0.0
        for freq in (415, 523):  # a car horn's two notes, a major third apart
            phase = (freq * t) % 1.0
            s += (1.0 if phase < 0.5 else -1.0) * 0.5
        out.append(s * envelope(t, 0.01, length, 0.05))
    return lowpass(out, 0.6)


def impact(length, body_freq, noise_amount, seed, decay):
    rng = random.Random(seed)
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        sweep = body_freq * (1.0 + 1.5 * math.exp(-t / 0.03))  # pitch drops as the hit rings out
        s = math.sin(TAU * sweep * t) + rng.uniform(-1, 1) * noise_amount
        out.append(s * math.exp(-t / decay) * envelope(t, 0.002, length, 0.02))
    return lowpass(out, 0.5)


def crunch(length, body_freq, seed, decay, rattles):
    """A car body being hit: a dull thump, metal panels ringing and loose bits rattling."""
    rng = random.Random(seed)
    n = int(length * RATE)
    out = impact(length, body_freq, 0.9, seed, decay)
    for freq, amount in ((410, 0.35), (733, 0.25), (1187, 0.18)):  # inharmonic, like sheet metal
        for i in range(n):
            t = i / RATE
            out[i] += math.sin(TAU * freq * t) * amount * math.exp(-t / (decay * 1.6))
    for _ in range(rattles):
        start = rng.randrange(0, max(1, n // 2))
        size = rng.uniform(0.2, 0.6)
        for k in range(min(500, n - start)):
            out[start + k] += rng.uniform(-1, 1) * size * math.exp(-k / 90)
    return out


def engine_loop():
    length = 1.0
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        # Whole-number frequencies: every tone completes its cycles within the second.
        firing = 0.6 + 0.4 * math.sin(TAU * 30 * t) ** 2
        s = (math.sin(TAU * 60 * t) + 0.5 * math.sin(TAU * 120 * t + 0.3) + 0.25 * math.sin(TAU * 180 * t + 1.1)
             + 0.12 * math.sin(TAU * 240 * t + 2.0))
        out.append(s * firing)
    return lowpass(out, 0.3)


def fire_loop():
    length = 1.0
    rng = random.Random(7)
    n = int(length * RATE)
    roar = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.92)
    out = [r * 2.5 for r in roar]
    for _ in range(14):  # crackles
        start = rng.randrange(0, n - 400)
        size = rng.uniform(0.3, 0.8)
        for k in range(300):
            out[start + k] += rng.uniform(-1, 1) * size * math.exp(-k / 60)
    # Fade the last few milliseconds into the first so the loop seam is smooth.
    seam = int(0.01 * RATE)
    for k in range(seam):
        w = k / seam
        out[n - seam + k] = out[n - seam + k] * (1 - w) + out[k] * w
    return out


SOUNDS = {
    "click.wav": click,
    "coin.wav": coin,
    "horn.wav": horn,
    "impact_light.wav": lambda: impact(0.22, 180, 0.5, 3, 0.05),
    "impact_heavy.wav": lambda: impact(0.7, 55, 0.8, 4, 0.18),
    "car_hit_small.wav": lambda: crunch(0.3, 140, 11, 0.06, 3),
    "car_hit_big.wav": lambda: crunch(0.9, 60, 12, 0.2, 9),
    "engine_loop.wav": engine_loop,
    "fire_loop.wav": fire_loop,
}


def write(path, samples, rate=RATE):
    samples = normalise(samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


# Music: rendered in parallel (pure Python is slow per sample), then levelled and encoded.
MUSIC_QUALITY = 2  # oggenc's -q: about 40 kbit/s for mono at 22 050 Hz, clean for synthesised parts
MUSIC_PEAK = 0.7  # -3 dBFS: under the effects in the ride, and the decoder's ripple never clips


def level(samples):
    """A gentle saturation that lifts the quiet parts, then the peak set to MUSIC_PEAK."""
    top = max(1e-9, max(abs(s) for s in samples))
    drive = 1.6 / top
    return normalise([math.tanh(s * drive) for s in samples], MUSIC_PEAK)


def pcm16(samples):
    return array.array("h", [int(max(-1.0, min(1.0, s)) * 32767) for s in samples]).tobytes()


def make_song(job):
    """Renders, levels and encodes one song (in a worker process)."""
    name, path = job
    samples = level(music_synth.render(music_synth.SONGS[name]))
    with tempfile.TemporaryDirectory(prefix="lanesplit_music_") as tmp:
        wav = os.path.join(tmp, "song.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(music_synth.RATE)
            w.writeframes(pcm16(samples))
        subprocess.run([shutil.which("oggenc"), "--quiet", "--serial", "1", "-q", str(MUSIC_QUALITY),
                        "--discard-comments", "-o", path, wav], check=True)
    return path


def write_music(out):
    if not shutil.which("oggenc"):
        sys.exit("make_sounds.py: oggenc not found (Debian package vorbis-tools, in scripts/packages.txt)")
    folder = os.path.join(out, "music")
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


def main():
    out = out_folder()
    folder = os.path.join(out, "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(folder, name)
        write(path, make())
        print(f"{path}: {os.path.getsize(path)} bytes")
    write_music(out)


if __name__ == "__main__":
    main()
