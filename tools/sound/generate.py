#!/usr/bin/python3
"""Synthesizes every sound of the game into assets/sounds/.

Pure standard-library Python (no numpy, so it runs on a bare Debian python3); sox is only used to
encode the music loop to Ogg Vorbis. Every random choice comes from a fixed seed, so a re-run
writes the same WAV files byte for byte.

Loops (reel_spin_loop, wheel_spin, music_loop) are rendered into a circular buffer: anything that
rings past the loop end wraps round to its start, so the loop point is seamless by construction.
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "sounds")
SR = 22050
TAU = 2.0 * math.pi


# --------------------------------------------------------------------------------------------
# Buffers and output


class Buf:
    """A mono float buffer; `loop` makes writes past the end wrap to the start."""

    def __init__(self, seconds, loop=False):
        self.n = int(round(seconds * SR))
        self.s = [0.0] * self.n
        self.loop = loop

    def add(self, i, v):
        if self.loop:
            self.s[i % self.n] += v
        elif 0 <= i < self.n:
            self.s[i] += v


def write_wav(path, buf, peak=0.89, rms=0.2):
    """Normalises to a common loudness (RMS) so no effect jumps out, never past `peak`."""
    m = max(1e-9, max(abs(x) for x in buf.s))
    r = max(1e-9, math.sqrt(sum(x * x for x in buf.s) / max(1, buf.n)))
    g = min(peak / m, rms / r)
    frames = bytearray()
    for x in buf.s:
        v = int(round(x * g * 32767.0))
        frames += struct.pack("<h", max(-32768, min(32767, v)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(bytes(frames))


def fade_edges(buf, fade_in=0.002, fade_out=0.01):
    """Removes clicks at the start and end of one-shot sounds."""
    a = int(fade_in * SR)
    b = int(fade_out * SR)
    for i in range(min(a, buf.n)):
        buf.s[i] *= i / a
    for i in range(min(b, buf.n)):
        buf.s[buf.n - 1 - i] *= i / b


# --------------------------------------------------------------------------------------------
# Envelopes


def env_perc(t, attack, decay):
    """Fast attack, exponential decay (decay = time constant in seconds)."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def env_adsr(t, dur, a, d, s, r):
    if t < a:
        return t / a
    if t < a + d:
        return 1.0 - (1.0 - s) * (t - a) / d
    if t < dur:
        return s
    if t < dur + r:
        return s * (1.0 - (t - dur) / r)
    return 0.0


# --------------------------------------------------------------------------------------------
# Voices. Each writes into a buffer starting at time t0 (seconds).


def note_freq(name):
    """'C4', 'F#5', 'Bb3' -> Hz (A4 = 440)."""
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    k = names[name[0]]
    rest = name[1:]
    if rest and rest[0] == "#":
        k += 1
        rest = rest[1:]
    elif rest and rest[0] == "b":
        k -= 1
        rest = rest[1:]
    octave = int(rest)
    midi = 12 * (octave + 1) + k
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def bell(buf, t0, freq, amp, decay=0.35, ratio=3.5, index=2.5, length=None):
    """FM bell / coin ping: inharmonic sidebands that fade faster than the carrier."""
    length = length or decay * 5
    i0 = int(t0 * SR)
    for j in range(int(length * SR)):
        t = j / SR
        e = env_perc(t, 0.002, decay)
        mod = index * math.exp(-t / (decay * 0.5)) * math.sin(TAU * freq * ratio * t)
        buf.add(i0 + j, amp * e * math.sin(TAU * freq * t + mod))


def epiano(buf, t0, freq, amp, dur=0.25):
    """Electric-piano chord stab (FM, ratio 1, short bright attack)."""
    i0 = int(t0 * SR)
    total = dur + 0.25
    for j in range(int(total * SR)):
        t = j / SR
        e = env_adsr(t, dur, 0.004, 0.12, 0.45, 0.22) * math.exp(-t * 1.5)
        mod = 1.6 * math.exp(-t * 9.0) * math.sin(TAU * freq * t)
        buf.add(i0 + j, amp * e * math.sin(TAU * freq * t + mod))


def brass(buf, t0, freq, amp, dur, vibrato=0.0):
    """Additive brass: the upper harmonics swell in after the onset, like a player's lip buzz."""
    i0 = int(t0 * SR)
    total = dur + 0.12
    ph = 0.0
    for j in range(int(total * SR)):
        t = j / SR
        e = env_adsr(t, dur, 0.03, 0.08, 0.8, 0.12)
        bright = min(1.0, t / 0.06) * 0.75
        f = freq * (1.0 + vibrato * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.2))
        ph += TAU * f / SR
        v = 0.0
        w = 1.0
        for k in range(1, 9):
            v += w / k * math.sin(k * ph)
            w *= bright
        buf.add(i0 + j, amp * e * v)


def pluck_bass(buf, t0, freq, amp, dur):
    i0 = int(t0 * SR)
    total = dur + 0.08
    for j in range(int(total * SR)):
        t = j / SR
        e = env_adsr(t, dur, 0.005, 0.15, 0.55, 0.08)
        tone = math.exp(-t * 6.0)
        ph = TAU * freq * t
        v = math.sin(ph) + 0.35 * tone * math.sin(2 * ph) + 0.15 * tone * math.sin(3 * ph)
        buf.add(i0 + j, amp * e * v)


def sine_sweep(buf, t0, f0, f1, dur, amp, curve=1.0, attack=0.01, release=0.05, harm=0.0):
    i0 = int(t0 * SR)
    ph = 0.0
    n = int(dur * SR)
    for j in range(n):
        t = j / SR
        x = (j / n) ** curve
        f = f0 * (f1 / f0) ** x
        ph += TAU * f / SR
        e = min(1.0, t / attack) * min(1.0, (dur - t) / release)
        buf.add(i0 + j, amp * e * (math.sin(ph) + harm * math.sin(2 * ph)))


def noise_burst(buf, t0, dur, amp, rng, lp=0.5, decay=None, hp=0.0):
    """Filtered white noise. lp: one-pole low-pass coefficient (1 = open); hp removes rumble."""
    i0 = int(t0 * SR)
    y = 0.0
    low = 0.0
    for j in range(int(dur * SR)):
        t = j / SR
        x = rng.uniform(-1.0, 1.0)
        y += lp * (x - y)
        low += 0.02 * (y - low)
        v = y - hp * low
        e = math.exp(-t / decay) if decay else min(1.0, (dur - t) / 0.01)
        buf.add(i0 + j, amp * e * v)


def kick(buf, t0, amp):
    i0 = int(t0 * SR)
    ph = 0.0
    for j in range(int(0.28 * SR)):
        t = j / SR
        f = 45.0 + 110.0 * math.exp(-t * 30.0)
        ph += TAU * f / SR
        buf.add(i0 + j, amp * math.exp(-t * 11.0) * math.sin(ph))


def coin_clink(buf, t0, amp, rng):
    """A small coin hitting others: two close inharmonic pings plus a tick."""
    base = rng.uniform(2600.0, 3600.0)
    bell(buf, t0, base, amp, decay=0.06, ratio=1.41, index=1.2, length=0.25)
    bell(buf, t0 + 0.004, base * 1.52, amp * 0.6, decay=0.05, ratio=2.76, index=0.8, length=0.2)
    noise_burst(buf, t0, 0.006, amp * 0.5, rng, lp=0.9, decay=0.002, hp=1.0)


def echo(buf, delay, feedback, taps=4, lp=0.45):
    """Multi-tap echo with darkening repeats; wraps on loop buffers."""
    d = int(delay * SR)
    src = buf.s[:]
    g = 1.0
    layer = src
    for tap in range(taps):
        g *= feedback
        # darken each repeat a little more
        y = 0.0
        dark = [0.0] * buf.n
        for i in range(buf.n):
            y += lp * (layer[i] - y)
            dark[i] = y
        layer = dark
        for i in range(buf.n):
            buf.add(i + d * (tap + 1), g * layer[i])


def mix_into(dst, src, t0=0.0, gain=1.0):
    i0 = int(t0 * SR)
    for i, v in enumerate(src.s):
        dst.add(i0 + i, gain * v)


# --------------------------------------------------------------------------------------------
# The sounds


def make_click():
    rng = random.Random(101)
    b = Buf(0.07)
    noise_burst(b, 0.0, 0.004, 0.5, rng, lp=0.8, decay=0.0015, hp=1.0)
    bell(b, 0.0, 1900.0, 0.6, decay=0.012, ratio=1.0, index=0.6, length=0.06)
    sine_sweep(b, 0.0, 900.0, 500.0, 0.03, 0.35, attack=0.001, release=0.02)
    fade_edges(b)
    return b


def make_window_open():
    rng = random.Random(102)
    b = Buf(0.36)
    sine_sweep(b, 0.0, 320.0, 980.0, 0.22, 0.5, curve=0.7, attack=0.01, release=0.08, harm=0.3)
    noise_burst(b, 0.0, 0.22, 0.12, rng, lp=0.15, hp=0.8)
    bell(b, 0.16, 1318.5, 0.35, decay=0.07, length=0.2)
    fade_edges(b)
    return b


def make_window_close():
    rng = random.Random(103)
    b = Buf(0.32)
    sine_sweep(b, 0.0, 900.0, 260.0, 0.2, 0.5, curve=1.3, attack=0.005, release=0.08, harm=0.3)
    noise_burst(b, 0.0, 0.18, 0.1, rng, lp=0.12, hp=0.8)
    bell(b, 0.15, 659.3, 0.25, decay=0.05, length=0.15)
    fade_edges(b)
    return b


def make_reel_spin_loop():
    """One second of reel rattle: 20 detent ticks over a whirr whose partials are whole hertz,
    so both the ticks and the drone repeat exactly at the loop point."""
    rng = random.Random(104)
    b = Buf(1.0, loop=True)
    for k in range(20):
        t = k / 20.0 + rng.uniform(-0.004, 0.004)
        amp = 0.45 if k % 2 == 0 else 0.35
        noise_burst(b, t, 0.02, amp, rng, lp=0.55, decay=0.004, hp=1.0)
        bell(b, t, 1400.0 + 60.0 * (k % 3), amp * 0.35, decay=0.008, ratio=1.7, index=0.6,
             length=0.04)
    for j in range(b.n):
        t = j / SR
        wob = 0.6 + 0.4 * math.sin(TAU * 20.0 * t)
        b.s[j] += 0.07 * wob * (math.sin(TAU * 110.0 * t) + 0.5 * math.sin(TAU * 220.0 * t)
                                + 0.25 * math.sin(TAU * 330.0 * t))
    return b


def make_reel_stop():
    rng = random.Random(105)
    b = Buf(0.3)
    kick(b, 0.0, 0.7)
    noise_burst(b, 0.0, 0.05, 0.5, rng, lp=0.35, decay=0.012)
    bell(b, 0.0, 820.0, 0.18, decay=0.03, ratio=2.1, index=1.0, length=0.12)
    fade_edges(b, 0.001, 0.02)
    return b


def make_coin_win():
    rng = random.Random(106)
    b = Buf(1.1)
    bell(b, 0.0, note_freq("B6"), 0.45, decay=0.18, ratio=3.0, index=1.5)
    bell(b, 0.09, note_freq("E7"), 0.5, decay=0.3, ratio=3.0, index=1.5)
    for k in range(9):
        coin_clink(b, 0.05 + k * 0.07 + rng.uniform(0, 0.03), 0.22 * (1 - k / 12), rng)
    echo(b, 0.09, 0.3, taps=2)
    fade_edges(b)
    return b


def make_dollar_win():
    """Cash-register 'cha-ching': a drawer rattle then a bright bell chord."""
    rng = random.Random(107)
    b = Buf(1.4)
    noise_burst(b, 0.0, 0.06, 0.4, rng, lp=0.6, decay=0.02, hp=1.0)
    noise_burst(b, 0.07, 0.08, 0.35, rng, lp=0.5, decay=0.03, hp=1.0)
    for name, amp in (("E6", 0.4), ("G#6", 0.32), ("B6", 0.3), ("E7", 0.28)):
        bell(b, 0.16, note_freq(name), amp, decay=0.4, ratio=2.0, index=1.8)
    for k in range(6):
        coin_clink(b, 0.2 + k * 0.09 + rng.uniform(0, 0.03), 0.16, rng)
    echo(b, 0.11, 0.28, taps=2)
    fade_edges(b)
    return b


def make_big_win():
    """A rising brass fanfare over a shower of coins, ending on a held major chord."""
    rng = random.Random(108)
    b = Buf(3.4)
    seq = [("C4", 0.0, 0.14), ("E4", 0.15, 0.14), ("G4", 0.3, 0.14), ("C5", 0.45, 0.3),
           ("G4", 0.8, 0.12), ("C5", 0.95, 0.12), ("E5", 1.1, 1.4)]
    for name, t, d in seq:
        brass(b, t, note_freq(name), 0.3, d, vibrato=0.006 if d > 1 else 0.0)
    for name in ("C4", "G4", "E5"):
        brass(b, 1.1, note_freq(name) / 2 if name == "C4" else note_freq(name) * 0.5, 0.18, 1.4)
    for t in (0.0, 0.45, 1.1):
        kick(b, t, 0.5)
        noise_burst(b, t, 0.3, 0.16, rng, lp=0.7, decay=0.09, hp=1.0)
    t = 0.4
    while t < 2.9:
        coin_clink(b, t, rng.uniform(0.08, 0.17), rng)
        t += rng.uniform(0.025, 0.07)
    for k, name in enumerate(("C7", "E7", "G7", "C8")):
        bell(b, 1.1 + k * 0.08, note_freq(name), 0.12, decay=0.25, ratio=3.0, index=1.0)
    echo(b, 0.13, 0.25, taps=3)
    fade_edges(b, 0.002, 0.3)
    return b


def make_losing_spin():
    b = Buf(0.75)
    sine_sweep(b, 0.0, note_freq("E4"), note_freq("E4") * 0.97, 0.22, 0.4, attack=0.01,
               release=0.06, harm=0.4)
    sine_sweep(b, 0.24, note_freq("C4"), note_freq("C4") * 0.9, 0.42, 0.4, attack=0.01,
               release=0.2, harm=0.4)
    fade_edges(b)
    return b


def make_free_spin():
    """Sparkling upward run: a whole-tone-free pentatonic glissando of bells."""
    rng = random.Random(110)
    b = Buf(1.5)
    notes = ["C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7", "G7", "A7", "C8"]
    for k, name in enumerate(notes):
        bell(b, k * 0.055, note_freq(name), 0.25, decay=0.2, ratio=2.0, index=1.2)
    sine_sweep(b, 0.0, 400.0, 1600.0, 0.6, 0.12, curve=0.8, attack=0.05, release=0.2)
    for _ in range(14):
        bell(b, rng.uniform(0.3, 1.0), rng.uniform(3000, 5000), 0.06, decay=0.05, ratio=1.5,
             index=0.5, length=0.2)
    echo(b, 0.12, 0.3, taps=3)
    fade_edges(b)
    return b


def make_bonus():
    """A short 'you unlocked something' jingle: brass call and answer with a bell sparkle."""
    rng = random.Random(111)
    b = Buf(2.2)
    for name, t, d in (("G4", 0.0, 0.1), ("G4", 0.12, 0.1), ("G4", 0.24, 0.1), ("C5", 0.36, 0.35),
                       ("A4", 0.75, 0.12), ("C5", 0.9, 0.12), ("F5", 1.05, 0.7)):
        brass(b, t, note_freq(name), 0.28, d, vibrato=0.005 if d > 0.5 else 0.0)
    for name in ("F3", "C4", "A4"):
        brass(b, 1.05, note_freq(name), 0.12, 0.7)
    kick(b, 0.36, 0.4)
    kick(b, 1.05, 0.5)
    for k in range(8):
        bell(b, 1.05 + k * 0.04, note_freq(["F6", "A6", "C7", "F7"][k % 4]) * (1 + k // 4),
             0.1, decay=0.15, ratio=3.0, index=1.0)
    noise_burst(b, 1.05, 0.5, 0.08, rng, lp=0.8, decay=0.15, hp=1.0)
    echo(b, 0.12, 0.25, taps=3)
    fade_edges(b, 0.002, 0.2)
    return b


def make_wheel_spin():
    """One second of pegs flicking past the wheel's pointer; loops seamlessly."""
    rng = random.Random(112)
    b = Buf(1.0, loop=True)
    for k in range(12):
        t = k / 12.0
        noise_burst(b, t, 0.015, 0.35, rng, lp=0.7, decay=0.003, hp=1.0)
        bell(b, t, 2200.0, 0.25, decay=0.015, ratio=1.33, index=0.8, length=0.07)
        sine_sweep(b, t, 700.0, 450.0, 0.03, 0.15, attack=0.001, release=0.02)
    return b


# The interface's own sounds (the sound manager's clips): short, quieter than the wins.


def make_ui_positive():
    b = Buf(0.22)
    bell(b, 0.0, note_freq("E6"), 0.4, decay=0.05, ratio=2.0, index=0.8, length=0.12)
    bell(b, 0.06, note_freq("B6"), 0.45, decay=0.07, ratio=2.0, index=0.8, length=0.15)
    fade_edges(b)
    return b


def make_ui_negative():
    b = Buf(0.26)
    sine_sweep(b, 0.0, 330.0, 240.0, 0.2, 0.5, attack=0.004, release=0.06, harm=0.5)
    fade_edges(b)
    return b


def make_ui_double():
    rng = random.Random(121)
    b = Buf(0.18)
    for t in (0.0, 0.08):
        noise_burst(b, t, 0.004, 0.45, rng, lp=0.8, decay=0.0015, hp=1.0)
        bell(b, t, 2100.0, 0.5, decay=0.012, ratio=1.0, index=0.6, length=0.05)
    fade_edges(b)
    return b


def make_ui_purchase():
    rng = random.Random(122)
    b = Buf(0.9)
    noise_burst(b, 0.0, 0.05, 0.35, rng, lp=0.6, decay=0.015, hp=1.0)
    for k, name in enumerate(("C6", "E6", "G6", "C7")):
        bell(b, 0.05 + k * 0.06, note_freq(name), 0.3, decay=0.2, ratio=2.0, index=1.2)
    echo(b, 0.1, 0.25, taps=2)
    fade_edges(b)
    return b


def make_ui_ding():
    b = Buf(0.8)
    bell(b, 0.0, note_freq("A6"), 0.55, decay=0.25, ratio=3.5, index=1.6)
    fade_edges(b)
    return b


def make_ui_pop():
    rng = random.Random(123)
    b = Buf(0.2)
    sine_sweep(b, 0.0, 260.0, 900.0, 0.07, 0.6, curve=0.6, attack=0.002, release=0.04)
    noise_burst(b, 0.0, 0.01, 0.2, rng, lp=0.7, decay=0.004, hp=1.0)
    fade_edges(b)
    return b


def make_scratch_loop():
    """One second of a coin scraping card foil: bursts of bright noise at a hand's strokes."""
    rng = random.Random(124)
    b = Buf(1.0, loop=True)
    for k in range(8):
        t = k / 8.0 + rng.uniform(-0.01, 0.01)
        noise_burst(b, t, 0.1, 0.3, rng, lp=0.9, decay=0.05, hp=1.0)
    return b


def make_music_loop():
    """16 s of light casino swing in C major (I-vi-ii-V, twice, the second with a new melody).

    Everything is written into a circular buffer, echo included, so the loop is seamless."""
    rng = random.Random(113)
    bpm = 120.0
    beat = 60.0 / bpm
    bars = 8
    b = Buf(bars * 4 * beat, loop=True)

    swing = beat * 0.16  # the off-beat eighth arrives late: the lounge feel

    chords = [
        ("C3", ["E4", "G4", "C5"]), ("A2", ["E4", "A4", "C5"]),
        ("D3", ["F4", "A4", "D5"]), ("G2", ["F4", "B4", "D5"]),
    ]
    for bar in range(bars):
        root, triad = chords[bar % 4]
        t_bar = bar * 4 * beat
        rf = note_freq(root)
        # walking bass: root, fifth, octave, approach
        walk = [rf, rf * 1.5, rf * 2.0, rf * 1.5 if bar % 2 == 0 else rf * 1.335]
        for k, f in enumerate(walk):
            pluck_bass(b, t_bar + k * beat, f, 0.34, beat * 0.8)
        # off-beat chord stabs
        for k in range(4):
            t = t_bar + k * beat + beat * 0.5 + swing
            for name in triad:
                epiano(b, t, note_freq(name), 0.075, dur=beat * 0.3)
        # drums
        for k in range(4):
            t = t_bar + k * beat
            if k in (0, 2):
                kick(b, t, 0.42)
            noise_burst(b, t, 0.05, 0.07, rng, lp=0.9, decay=0.015, hp=1.0)
            noise_burst(b, t + beat * 0.5 + swing, 0.04, 0.05, rng, lp=0.9, decay=0.01, hp=1.0)
            if k in (1, 3):
                noise_burst(b, t, 0.16, 0.13, rng, lp=0.5, decay=0.05, hp=0.9)

    # melody: (bar, beat offset, note, length in beats)
    melody_a = [
        (0, 0.0, "E5", 1.0), (0, 1.5, "G5", 0.5), (0, 2.0, "C6", 1.5),
        (1, 0.0, "A5", 0.5), (1, 0.5, "G5", 0.5), (1, 1.0, "E5", 1.0), (1, 2.5, "C5", 1.0),
        (2, 0.0, "D5", 0.5), (2, 0.5, "F5", 0.5), (2, 1.0, "A5", 1.0), (2, 2.5, "F5", 0.5),
        (2, 3.0, "A5", 0.5), (3, 0.0, "G5", 1.5), (3, 2.0, "B4", 0.5), (3, 2.5, "D5", 0.5),
        (3, 3.0, "F5", 0.5),
    ]
    melody_b = [
        (4, 0.0, "G5", 0.5), (4, 0.5, "E5", 0.5), (4, 1.0, "G5", 0.5), (4, 1.5, "C6", 1.0),
        (4, 3.0, "B5", 0.5), (5, 0.0, "A5", 1.5), (5, 2.0, "E5", 0.5), (5, 2.5, "A5", 0.5),
        (5, 3.0, "C6", 0.5), (6, 0.0, "D6", 1.0), (6, 1.5, "C6", 0.5), (6, 2.0, "A5", 0.5),
        (6, 2.5, "F5", 1.0), (7, 0.0, "G5", 0.5), (7, 0.5, "B5", 0.5), (7, 1.0, "D6", 1.0),
        (7, 2.5, "B5", 0.5), (7, 3.0, "G5", 0.5),
    ]
    for bar, off, name, length in melody_a + melody_b:
        t = bar * 4 * beat + off * beat
        if off % 1.0 == 0.5:
            t += swing
        f = note_freq(name)
        bell(b, t, f, 0.16, decay=0.22 + 0.1 * length, ratio=1.0, index=1.3,
             length=0.3 + 0.5 * length)
        bell(b, t, f * 2.0, 0.04, decay=0.1, ratio=3.5, index=1.0, length=0.3)
    # a glint of coins on every fourth bar's downbeat: the casino floor in the distance
    for bar in (3, 7):
        t = bar * 4 * beat + 3.5 * beat + swing
        for k in range(4):
            coin_clink(b, t + k * 0.05, 0.05, rng)

    echo(b, beat * 0.75, 0.22, taps=3, lp=0.35)
    return b


SOUNDS = [
    ("click", make_click),
    ("window_open", make_window_open),
    ("window_close", make_window_close),
    ("reel_spin_loop", make_reel_spin_loop),
    ("reel_stop", make_reel_stop),
    ("coin_win", make_coin_win),
    ("dollar_win", make_dollar_win),
    ("big_win", make_big_win),
    ("losing_spin", make_losing_spin),
    ("free_spin", make_free_spin),
    ("bonus", make_bonus),
    ("wheel_spin", make_wheel_spin),
    ("ui_positive", make_ui_positive),
    ("ui_negative", make_ui_negative),
    ("ui_double", make_ui_double),
    ("ui_purchase", make_ui_purchase),
    ("ui_ding", make_ui_ding),
    ("ui_pop", make_ui_pop),
    ("scratch_loop", make_scratch_loop),
]


def encode_ogg(wav_path, ogg_path):
    """Encodes with sox; -R keeps sox's random numbers (Ogg serial, dither) the same every run."""
    sox = shutil.which("sox")
    if not sox:
        return False
    res = subprocess.run([sox, "-R", "-q", wav_path, "-C", "4", ogg_path],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return res.returncode == 0 and os.path.exists(ogg_path)


def main():
    os.makedirs(OUT, exist_ok=True)
    only = set(sys.argv[1:])
    for name, fn in SOUNDS:
        if only and name not in only:
            continue
        path = os.path.join(OUT, name + ".wav")
        write_wav(path, fn())
        print("sound:", os.path.relpath(path, ROOT))
    if only and "music_loop" not in only:
        return
    music = make_music_loop()
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music_loop.wav")
        write_wav(wav, music, peak=0.8, rms=0.16)
        ogg = os.path.join(OUT, "music_loop.ogg")
        if encode_ogg(wav, ogg):
            stale = os.path.join(OUT, "music_loop.wav")
            if os.path.exists(stale):
                os.remove(stale)
            print("sound:", os.path.relpath(ogg, ROOT))
        else:
            shutil.copyfile(wav, os.path.join(OUT, "music_loop.wav"))
            print("sound: assets/sounds/music_loop.wav (sox cannot write Ogg here)")


if __name__ == "__main__":
    main()
