"""The game's music, synthesised: a menu theme and three ride tracks (mono, 16-bit, 22 050 Hz).

make_music.py calls render(song) for each song of SONGS and encodes the result. Each song is a
chord progression per section with drums, bass, a pad, an arpeggio and a lead melody drawn from
seeded motifs. The whole song is rendered onto a circular timeline: a note ringing past the last
bar sounds on into the first, so the loop from the end back to the start has no seam, and the
song's length is a whole number of bars.

Pure Python is slow per sample, so every distinct note is rendered once from wavetables and
cached, and the timeline only sums them (slice additions run at C speed).
"""
import itertools
import math
import operator
import random

RATE = 22050
TAU = 2 * math.pi
TABLE_BITS = 13
TABLE_SIZE = 1 << TABLE_BITS
TABLE_MASK = TABLE_SIZE - 1

MAJOR = (0, 2, 4, 5, 7, 9, 11)
MINOR = (0, 2, 3, 5, 7, 8, 10)
DORIAN = (0, 2, 3, 5, 7, 9, 10)

_tables = {}


def table(shape, harmonics):
    """One cycle of a band-limited wave: 'saw' (every harmonic, 1/k) or 'square' (odd ones)."""
    key = (shape, harmonics)
    if key not in _tables:
        ks = [k for k in range(1, harmonics + 1) if shape == "saw" or k % 2 == 1]
        raw = [sum(math.sin(TAU * k * i / TABLE_SIZE) / k for k in ks) for i in range(TABLE_SIZE)]
        top = max(abs(v) for v in raw)
        _tables[key] = [v / top for v in raw]
    return _tables[key]


def freq_of(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def harmonics_below(freq, most, ceiling=9000.0):
    """As many harmonics as stay under `ceiling` Hz (no aliasing), at least one."""
    return max(1, min(most, int(ceiling / freq)))


def osc(wave, freq, n, phase=0.0):
    inc = freq * TABLE_SIZE / RATE
    start = phase * TABLE_SIZE
    return [wave[int(start + i * inc) & TABLE_MASK] for i in range(n)]


def mix_into(out, buf, gain=1.0):
    if gain != 1.0:
        buf = [s * gain for s in buf]
    out[:len(buf)] = map(operator.add, out[:len(buf)], buf)
    return out


def decay(n, seconds):
    """exp(-t / seconds) over n samples, as a running product."""
    k = math.exp(-1.0 / (seconds * RATE))
    return list(itertools.accumulate(itertools.repeat(k, n - 1), operator.mul, initial=1.0))


def adsr(n, hold, attack, release, sustain=1.0, decay_s=0.0):
    """Attack, decay to `sustain`, held for `hold` samples in all, then a linear release."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    d = int(decay_s * RATE)
    env = []
    for i in range(n):
        if i < a:
            v = i / a
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / d
        else:
            v = sustain
        if i >= hold:
            v *= max(0.0, 1.0 - (i - hold) / r)
        env.append(v)
    return env


def lowpass(samples, amount):
    out, y = [], 0.0
    keep = 1 - amount
    for s in samples:
        y += (s - y) * keep
        out.append(y)
    return out


# --- instruments: each returns a list of samples, peak about 1 ---------------------------------


def onset(buf, seconds=0.0015):
    """A hit rises over a millisecond or two: a jump from silence would click."""
    n = min(len(buf), max(1, int(seconds * RATE)))
    for i in range(n):
        buf[i] *= i / n
    return buf


def _noise(seed, n):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def _hiss(seed, n, amount):
    """Seeded noise with its low end taken away (what the low-pass keeps): the cymbals' air."""
    noise = _noise(seed, n)
    return [a - b for a, b in zip(noise, lowpass(noise, amount))]


def kick():
    n = int(0.32 * RATE)
    phase, out = 0.0, []
    for i in range(n):
        t = i / RATE
        f = 44 + 90 * math.exp(-t / 0.035)  # the thump's pitch falls fast
        phase += f / RATE
        out.append(math.sin(TAU * phase))
    click = decay(n, 0.004)
    return onset([s * e + 0.25 * c * (1 if i % 9 < 4 else -1) for i, (s, e, c) in
                  enumerate(zip(out, decay(n, 0.11), click))])


def snare():
    n = int(0.22 * RATE)
    bright = _hiss(21, n, 0.7)
    body = osc(table("saw", 1), 185, n)
    env_n, env_b = decay(n, 0.06), decay(n, 0.03)
    return onset([0.7 * x * e + 0.5 * b * f for x, e, b, f in zip(bright, env_n, body, env_b)])


def hat(open_hat=False):
    n = int((0.18 if open_hat else 0.05) * RATE)
    air = _hiss(33 if open_hat else 31, n, 0.35)
    env = decay(n, 0.06 if open_hat else 0.012)
    return onset([x * e for x, e in zip(air, env)])


def crash():
    n = int(1.6 * RATE)
    air = _hiss(41, n, 0.5)
    return onset([x * e for x, e in zip(air, decay(n, 0.45))], 0.004)


def shaker():
    n = int(0.07 * RATE)
    air = _hiss(37, n, 0.6)
    env = adsr(n, n - int(0.05 * RATE), 0.015, 0.05)
    return [x * e for x, e in zip(air, env)]


def bass(midi, length, tone):
    f = freq_of(midi)
    n = length + int(0.03 * RATE)
    wave = table("saw", harmonics_below(f, tone))
    body = osc(wave, f, n)
    sub = osc(table("saw", 1), f / 2, n)
    env = adsr(n, length, 0.004, 0.03, 0.7, 0.12)
    return [(0.75 * b + 0.45 * s) * e for b, s, e in zip(body, sub, env)]


def pad(notes, length, release):
    n = length + int(release * RATE)
    out = [0.0] * n
    env = adsr(n, length, 0.08, release)
    for k, midi in enumerate(notes):
        f = freq_of(midi)
        wave = table("saw", harmonics_below(f, 6, 3500))
        for detune, phase in ((0.997, 0.1 * k), (1.003, 0.37 + 0.1 * k)):
            mix_into(out, osc(wave, f * detune, n, phase), 0.5)
    return [s * e for s, e in zip(out, env)]


def pluck(midi, length, bright):
    f = freq_of(midi)
    n = length + int(0.15 * RATE)
    wave = table("square", harmonics_below(f, bright))
    tone = osc(wave, f, n)
    env = decay(n, 0.16)
    gate = adsr(n, length, 0.002, 0.15)
    return [t * e * g for t, e, g in zip(tone, env, gate)]


def lead(midi, length, shape):
    f = freq_of(midi)
    n = length + int(0.08 * RATE)
    wave = table(shape, harmonics_below(f, 7, 7000))
    a = osc(wave, f * 1.002, n)
    b = osc(wave, f * 0.998, n, 0.25)
    env = adsr(n, length, 0.012, 0.08, 0.75, 0.2)
    return [(x + y) * 0.5 * e for x, y, e in zip(a, b, env)]


# --- songs ------------------------------------------------------------------------------------

# A section: bars (its chords as scale degrees, one a bar, repeated to fill), which parts play and
# which melody phrase. Drum patterns are 16 steps a bar: x loud, o soft, . rest.
GROOVES = {
    "ride": {"kick": "x...x...x...x...", "snare": "....x.......x...", "hat": "o.x.o.x.o.x.o.x.",
             "open": "..............x."},
    "drive": {"kick": "x.....x.x.....x.", "snare": "....x.......x..o", "hat": "xoxoxoxoxoxoxoxo",
              "open": "......x.......x."},
    "funk": {"kick": "x..x..x...x..x..", "snare": "....x..o....x...", "hat": "x.xox.xox.xox.xo",
             "open": ""},
    "soft": {"kick": "x.......x.......", "snare": "....o.......o...", "hat": "", "shaker": "..x...x...x...xo",
             "open": ""},
    "half": {"kick": "x...............", "snare": "........x.......", "hat": "x...x...x...x...",
             "open": ""},
}

SONGS = {
    "menu_theme": {
        "bpm": 90, "tonic": 57, "scale": MAJOR, "seed": 5, "lead": "square", "bass_tone": 6, "bass_octave": -2, "lead_octave": 0,
        "sections": [
            {"bars": 4, "chords": [5, 3, 0, 4], "groove": "soft", "parts": "pad arp bass"},
            {"bars": 8, "chords": [5, 3, 0, 4], "groove": "soft", "parts": "pad arp bass lead", "phrase": 0},
            {"bars": 8, "chords": [3, 4, 2, 5, 1, 4, 0, 4], "groove": "soft", "parts": "pad arp bass lead",
             "phrase": 1},
            {"bars": 8, "chords": [5, 3, 0, 4], "groove": "soft", "parts": "pad arp bass lead", "phrase": 0},
            {"bars": 4, "chords": [3, 4, 5, 4], "groove": "half", "parts": "pad bass"},
        ],
        "bass": "R.......5...R...", "arp": "0.1.2.3.2.1.0.1."},
    "ride_1": {
        "bpm": 120, "tonic": 52, "scale": MINOR, "seed": 11, "lead": "saw", "bass_tone": 8, "bass_octave": -1, "lead_octave": 0,
        "sections": [
            {"bars": 4, "chords": [0, 5, 2, 6], "groove": "ride", "parts": "pad bass"},
            {"bars": 8, "chords": [0, 5, 2, 6], "groove": "ride", "parts": "pad bass lead", "phrase": 0},
            {"bars": 8, "chords": [5, 6, 0, 0, 5, 6, 4, 4], "groove": "drive", "parts": "pad bass arp lead",
             "phrase": 1},
            {"bars": 4, "chords": [5, 2, 6, 3], "groove": "half", "parts": "pad arp"},
            {"bars": 8, "chords": [0, 5, 2, 6], "groove": "drive", "parts": "pad bass arp lead", "phrase": 0},
            {"bars": 8, "chords": [5, 6, 0, 0, 5, 6, 4, 4], "groove": "ride", "parts": "pad bass arp"},
        ],
        "bass": "R.R.R.RoR.R.8.R.", "arp": "0121012101210121"},
    "ride_2": {
        "bpm": 126, "tonic": 50, "scale": MINOR, "seed": 23, "lead": "square", "bass_tone": 7, "bass_octave": -1, "lead_octave": 0,
        "sections": [
            {"bars": 4, "chords": [0, 5, 2, 6], "groove": "drive", "parts": "bass arp"},
            {"bars": 8, "chords": [0, 5, 2, 6], "groove": "drive", "parts": "pad bass arp lead", "phrase": 0},
            {"bars": 8, "chords": [3, 0, 5, 6, 3, 0, 4, 4], "groove": "ride", "parts": "pad bass lead",
             "phrase": 1},
            {"bars": 8, "chords": [0, 5, 2, 6], "groove": "drive", "parts": "pad bass arp lead", "phrase": 2},
            {"bars": 4, "chords": [3, 4, 5, 6], "groove": "half", "parts": "pad arp"},
            {"bars": 8, "chords": [0, 5, 2, 6], "groove": "drive", "parts": "pad bass arp"},
        ],
        "bass": "RRoRRRoR8RoRRRoR", "arp": "0.2.1.2.3.2.1.2."},
    "ride_3": {
        "bpm": 105, "tonic": 45, "scale": DORIAN, "seed": 37, "lead": "saw", "bass_tone": 9, "bass_octave": -1, "lead_octave": 1,
        "sections": [
            {"bars": 4, "chords": [0, 3, 0, 3], "groove": "funk", "parts": "pad bass"},
            {"bars": 8, "chords": [0, 3, 0, 3, 6, 3, 4, 4], "groove": "funk", "parts": "pad bass lead",
             "phrase": 0},
            {"bars": 8, "chords": [2, 3, 0, 0, 2, 3, 4, 4], "groove": "funk", "parts": "pad bass arp lead",
             "phrase": 1},
            {"bars": 4, "chords": [3, 6, 2, 4], "groove": "half", "parts": "pad arp"},
            {"bars": 8, "chords": [0, 3, 0, 3, 6, 3, 4, 4], "groove": "funk", "parts": "pad bass arp lead",
             "phrase": 0},
            {"bars": 4, "chords": [0, 3, 0, 3], "groove": "funk", "parts": "pad bass arp"},
        ],
        "bass": "R..R..5.R.R.8..5", "arp": "0.1.2...0.1.2.3."},
}


def bar_samples(song):
    """A bar of four beats, in whole samples (the tempos are chosen so it is exact or near)."""
    return round(4 * 60 * RATE / song["bpm"])


def song_bars(song):
    return sum(s["bars"] for s in song["sections"])


class Timeline:
    """A circular buffer the length of the song: what rings past the end sounds from the start."""

    def __init__(self, n):
        self.n = n
        self.s = [0.0] * n

    def add(self, pos, buf, gain=1.0):
        if gain != 1.0:
            buf = [v * gain for v in buf]
        pos %= self.n
        while buf:
            take = min(len(buf), self.n - pos)
            self.s[pos:pos + take] = map(operator.add, self.s[pos:pos + take], buf[:take])
            buf = buf[take:]
            pos = 0


def degree_to_midi(song, degree, octave=0):
    scale = song["scale"]
    return song["tonic"] + 12 * (degree // 7 + octave) + scale[degree % 7]


def chord_degrees(root):
    return (root, root + 2, root + 4)


def make_phrases(song):
    """Three two-bar motifs: (step, length in steps, melodic degree) over 32 sixteenth steps."""
    rng = random.Random(song["seed"])
    rhythms = [
        [(0, 3), (4, 2), (6, 2), (8, 4), (14, 2), (16, 3), (20, 2), (22, 2), (24, 8)],
        [(0, 2), (2, 2), (4, 4), (10, 2), (12, 4), (16, 2), (18, 2), (20, 2), (22, 2), (24, 6)],
        [(2, 2), (4, 2), (6, 4), (12, 4), (16, 4), (20, 2), (22, 2), (24, 4), (28, 4)],
    ]
    phrases = []
    for rhythm in rhythms:
        degree, notes = 7 + rng.randrange(0, 5), []
        for step, length in rhythm:
            degree += rng.choice((-2, -1, -1, 1, 1, 2, 0, 3, -3))
            degree = min(13, max(4, degree))
            notes.append((step, length, degree))
        phrases.append(notes)
    return phrases


def fit_to_chord(degree, root, strong):
    """On a strong step the melody lands on the nearest tone of the bar's chord."""
    if not strong:
        return degree
    tones = [t + 7 * o for t in chord_degrees(root) for o in range(-1, 3)]
    return min(tones, key=lambda t: (abs(t - degree), t))


def render(song):
    bar = bar_samples(song)
    step = bar / 16
    bars = song_bars(song)
    line = Timeline(bar * bars)
    drums = {"kick": kick(), "snare": snare(), "hat": hat(), "open": hat(True), "shaker": shaker()}
    drum_gain = {"kick": 0.9, "snare": 0.55, "hat": 0.16, "open": 0.12, "shaker": 0.12}
    cymbal = crash()
    phrases = make_phrases(song)
    cache = {}

    def note(kind, *key):
        if (kind, key) not in cache:
            cache[(kind, key)] = {"bass": bass, "pad": pad, "pluck": pluck, "lead": lead}[kind](*key)
        return cache[(kind, key)]

    def at(bar_index, s):
        return bar_index * bar + round(s * step)

    b0 = 0
    for section in song["sections"]:
        groove = GROOVES[section["groove"]]
        parts = section["parts"].split()
        chords = section["chords"]
        for k in range(section["bars"]):
            b = b0 + k
            root = chords[k % len(chords)]
            last = k == section["bars"] - 1
            if k == 0:
                line.add(at(b, 0), cymbal, 0.18)
            for name, pattern in groove.items():
                if last and name == "snare" and section["groove"] != "soft":
                    pattern = pattern[:12] + "oxox"  # a fill into the next section
                for i, c in enumerate(pattern):
                    if c != ".":
                        line.add(at(b, i), drums[name], drum_gain[name] * (1.0 if c == "x" else 0.55))
            if "pad" in parts:
                tones = [degree_to_midi(song, d, 0) for d in chord_degrees(root)]
                tones.append(degree_to_midi(song, root, 1))
                line.add(at(b, 0), note("pad", tuple(tones), bar, 0.35), 0.11)
            if "bass" in parts:
                steps = [i for i, c in enumerate(song["bass"]) if c != "."] + [16]
                for i, nxt in zip(steps, steps[1:]):
                    c = song["bass"][i]
                    degree = root + (4 if c == "5" else 0)
                    octave = song["bass_octave"] + (1 if c == "8" else 0)
                    length = round(min(nxt - i, 2) * step * 0.85)
                    line.add(at(b, i), note("bass", degree_to_midi(song, degree, octave), length,
                                            song["bass_tone"]), 0.42 if c != "o" else 0.3)
            if "arp" in parts:
                tones = list(chord_degrees(root)) + [root + 7]
                for i, c in enumerate(song["arp"]):
                    if c == ".":
                        continue
                    midi = degree_to_midi(song, tones[int(c)], 1)
                    line.add(at(b, i), note("pluck", midi, round(step * 0.9), 5), 0.16 if i % 4 == 0 else 0.11)
            if "lead" in parts:
                phrase = phrases[section["phrase"]]
                half = (k % 2) * 16
                for s, length, degree in phrase:
                    if not half <= s < half + 16:
                        continue
                    cadence = last and s == phrase[-1][0]
                    shift = (0, 2, 0, -1)[(k // 2) % 4]  # the motif answered a step higher, then lower
                    d = root + 7 if cadence else fit_to_chord(degree + shift, root, s % 4 == 0)
                    midi = degree_to_midi(song, d, song["lead_octave"])
                    length_s = round(length * step * 0.92)
                    tone = note("lead", midi, length_s, song["lead"])
                    pos = at(b, s - half)
                    line.add(pos, tone, 0.26)
                    line.add(pos + round(3 * step), tone, 0.09)  # an echo three sixteenths later
                    line.add(pos + round(6 * step), tone, 0.035)
        b0 += section["bars"]
    return line.s
