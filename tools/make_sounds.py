#!/usr/bin/env python3
"""Synthesises the game's sound effects into content/sounds/ (mono, 16-bit, 22 050 Hz); the music
has a tool of its own (make_music.py).

Standard library only, and seeded, so running it again gives the same bytes:
    python3 tools/make_sounds.py [CONTENT_FOLDER]   (writes CONTENT_FOLDER/sounds/)
The loops (engine, fire) hold a whole number of cycles of every tone so they
repeat without a click.
"""
import array
import math
import os
import random
import sys
import wave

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


def write_wav(path, samples, rate):
    """Mono 16-bit PCM, the samples clamped to -1..1."""
    pcm = array.array("h", [int(max(-1.0, min(1.0, s)) * 32767) for s in samples])
    if sys.byteorder == "big":
        pcm.byteswap()  # WAV is little-endian
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def main():
    out = out_folder()
    folder = os.path.join(out, "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(folder, name)
        write_wav(path, normalise(make()), RATE)
        print(f"{path}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
