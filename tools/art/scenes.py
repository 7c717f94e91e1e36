"""Feature art: the piggy bank (whole and broken), the bonus wheel and its pointer, the logo."""

import math
import random

import cairo

from common import (GOLD_METAL, GOLD_TEXT, ellipse, finish_sticker, label, lin, mix, new, poly,
                    rad, rrect, save, source, sparkle, star_pts)
from icons import coin_face
from ui import bulb

PINK = ("#ffd6e6", "#ff8ab8", "#d2457e", "#6a0a34")


# --------------------------------------------------------------------------------------------
# Piggy bank


def piggy_body(ctx, with_coin=True):
    light, mid, dark, ink = PINK
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    # curly tail
    ctx.move_to(78, 270)
    ctx.curve_to(40, 262, 30, 220, 56, 214)
    ctx.curve_to(80, 210, 80, 246, 58, 244)
    ctx.curve_to(40, 242, 34, 224, 40, 214)
    ctx.set_line_width(14)
    source(ctx, ink)
    ctx.stroke_preserve()
    ctx.set_line_width(8)
    source(ctx, mid)
    ctx.stroke()
    # legs behind, then front
    for x, shade in ((150, 0.3), (330, 0.3), (112, 0.0), (300, 0.0)):
        rrect(ctx, x, 370, 62, 84, 24)
        ctx.set_source(lin(0, 370, 0, 454, [(0, mix(mid, dark, shade)), (1, dark)]))
        ctx.fill_preserve()
        source(ctx, ink)
        ctx.set_line_width(4)
        ctx.stroke()
        rrect(ctx, x + 4, 432, 54, 22, 10)
        source(ctx, mix(dark, ink, 0.4))
        ctx.fill()
    # ears
    for (pts, shade) in (([(300, 150), (322, 78), (372, 150)], 0.25),
                         ([(250, 150), (262, 70), (318, 140)], 0.0)):
        poly(ctx, pts)
        ctx.set_source(lin(0, 70, 0, 150, [(0, mix(light, mid, shade)), (1, dark)]))
        ctx.fill_preserve()
        source(ctx, ink)
        ctx.set_line_width(4)
        ctx.stroke()
    # body
    ellipse(ctx, 250, 280, 196, 150)
    ctx.set_source(rad(250, 280, 200, [(0, light), (0.55, mid), (1, dark)], fx=210, fy=210))
    ctx.fill_preserve()
    source(ctx, ink)
    ctx.set_line_width(5)
    ctx.stroke()
    # snout
    ellipse(ctx, 444, 292, 48, 56)
    ctx.set_source(rad(444, 292, 56, [(0, light), (0.7, mid), (1, dark)], fx=430, fy=272))
    ctx.fill_preserve()
    source(ctx, ink)
    ctx.set_line_width(5)
    ctx.stroke()
    for y in (272, 312):
        ellipse(ctx, 450, y, 9, 14)
        source(ctx, ink)
        ctx.fill()
    # eye, brow and cheek
    ellipse(ctx, 372, 228, 15, 19)
    source(ctx, "#1a0614")
    ctx.fill()
    ctx.arc(367, 221, 6, 0, 2 * math.pi)
    source(ctx, "#ffffff")
    ctx.fill()
    ellipse(ctx, 372, 300, 26, 16)
    ctx.set_source_rgba(1, 0.3, 0.5, 0.45)
    ctx.fill()
    # coin slot
    rrect(ctx, 196, 140, 110, 20, 10)
    source(ctx, "#3a0420")
    ctx.fill()
    if with_coin:
        ctx.save()
        ctx.rectangle(150, 40, 210, 112)
        ctx.clip()
        coin_face(ctx, 251, 104, 52, glyph="\u2605")
        ctx.restore()
    # sheen
    ellipse(ctx, 180, 200, 80, 38, -0.35)
    ctx.set_source(lin(0, 160, 0, 240, [(0, (1, 1, 1, 0.6)), (1, (1, 1, 1, 0))]))
    ctx.fill()
    # gold band with the bank's star: marks it as the game's piggy, not just a pig
    ctx.save()
    ellipse(ctx, 250, 280, 196, 150)
    ctx.clip()
    ctx.move_to(60, 360)
    ctx.curve_to(160, 400, 320, 400, 430, 350)
    ctx.set_line_width(18)
    ctx.set_source(lin(60, 0, 430, 0, GOLD_METAL))
    ctx.stroke()
    ctx.restore()


def piggy():
    art, ctx = new(512, 512)
    ctx.translate(0, 10)
    piggy_body(ctx)
    return finish_sticker(art, outline=6, shadow=(0, 10), shadow_blur=10)


def piggy_broken():
    """The bank in shards with its hoard spilling out: shown when the player breaks it."""
    whole, wctx = new(512, 512)
    wctx.translate(0, 10)
    piggy_body(wctx, with_coin=False)
    art, ctx = new(512, 512)
    rng = random.Random(9)
    # glow and coins first, so shards sit over the pile
    ctx.set_source(rad(256, 330, 230, [(0, (1, 0.92, 0.5, 0.85)), (1, (1, 0.8, 0.2, 0))]))
    ctx.arc(256, 330, 230, 0, 2 * math.pi)
    ctx.fill()
    pile = []
    for _ in range(22):
        x = 256 + rng.gauss(0, 70)
        y = 420 - rng.random() * 70 + abs(x - 256) * 0.35
        pile.append((y, x))
    for y, x in sorted(pile):
        ellipse(ctx, x, y, 30, 16)
        ctx.set_source(lin(x - 30, y - 16, x + 30, y + 16, GOLD_METAL))
        ctx.fill_preserve()
        source(ctx, "#6a3e00")
        ctx.set_line_width(2.5)
        ctx.stroke()
    for (x, y, r) in ((190, 250, 30), (330, 230, 26), (258, 180, 34)):
        coin_face(ctx, x, y, r, glyph="\u2605")
    # jagged crack: shards of the body pushed apart and tilted
    crack = [(150, 0)]
    for i in range(1, 9):
        crack.append((250 + rng.uniform(-30, 30), i * 60))
    left = [(0, 0)] + crack + [(0, 512)]
    right = [(512, 0)] + crack + [(512, 512)]
    for pts, dx, rot in ((left, -44, -0.14), (right, 44, 0.12)):
        ctx.save()
        ctx.translate(256 + dx, 300)
        ctx.rotate(rot)
        ctx.scale(0.8, 0.8)
        ctx.translate(-256, -300)
        poly(ctx, pts)
        ctx.clip()
        ctx.set_source_surface(whole, 0, 0)
        ctx.paint()
        ctx.restore()
    for (x, y, r) in ((120, 140, 24), (400, 120, 20), (256, 110, 30), (80, 330, 16),
                      (440, 330, 18)):
        sparkle(ctx, x, y, r)
    return finish_sticker(art, outline=5, shadow=(0, 8), shadow_blur=8)


# --------------------------------------------------------------------------------------------
# Bonus wheel

WHEEL_LABELS = ["x1.5", "x2", "x3", "x5", "x10", "x1.5", "x2", "x3"]
SEGMENT_COLORS = [("#ff4a8a", "#9a0a44"), ("#6a4aff", "#240a8a"), ("#ffb020", "#b04a00"),
                  ("#2ad0a0", "#05604a"), ("#ff3a3a", "#8a0010"), ("#4ab0ff", "#0a3a9a"),
                  ("#c04aff", "#52108a"), ("#40d040", "#0a5a14")]


def wheel(labels=True):
    n = 900
    c = n / 2
    s, ctx = new(n, n)
    # shadow and gold rim with bulbs
    ctx.arc(c, c + 10, 440, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.fill()
    ctx.arc(c, c, 440, 0, 2 * math.pi)
    ctx.set_source(lin(0, 0, n, n, GOLD_METAL))
    ctx.fill()
    ctx.arc(c, c, 404, 0, 2 * math.pi)
    source(ctx, "#3a1a00")
    ctx.fill()
    for i in range(24):
        a = 2 * math.pi * i / 24 - math.pi / 2
        bulb(ctx, c + 422 * math.cos(a), c + 422 * math.sin(a), 9)
    k = len(WHEEL_LABELS)
    R = 396
    for i in range(k):
        a0 = -math.pi / 2 + (i - 0.5) * 2 * math.pi / k
        a1 = a0 + 2 * math.pi / k
        ctx.move_to(c, c)
        ctx.arc(c, c, R, a0, a1)
        ctx.close_path()
        light, dark = SEGMENT_COLORS[i % len(SEGMENT_COLORS)]
        # flat segment colours (with one shade band at the rim) keep the file small
        source(ctx, light)
        ctx.fill()
        ctx.move_to(c, c)
        ctx.arc(c, c, R, a0, a1)
        ctx.close_path()
        ctx.arc_negative(c, c, R - 46, a1, a0)
        ctx.close_path()
        source(ctx, mix(light, dark, 0.55))
        ctx.fill()
    # gold dividers and pegs
    for i in range(k):
        a = -math.pi / 2 + (i - 0.5) * 2 * math.pi / k
        ctx.move_to(c + 60 * math.cos(a), c + 60 * math.sin(a))
        ctx.line_to(c + R * math.cos(a), c + R * math.sin(a))
        ctx.set_line_width(10)
        ctx.set_source(lin(0, 0, n, n, GOLD_METAL))
        ctx.stroke()
        x, y = c + (R - 16) * math.cos(a), c + (R - 16) * math.sin(a)
        ctx.arc(x, y, 10, 0, 2 * math.pi)
        ctx.set_source(rad(x, y, 10, [(0, "#ffffff"), (1, "#c08000")], fx=x - 3, fy=y - 3))
        ctx.fill()
    if labels:
        for i, text in enumerate(WHEEL_LABELS):
            a = i * 2 * math.pi / k
            ctx.save()
            ctx.translate(c, c)
            ctx.rotate(a)
            label(ctx, text, 0, -275, 92, GOLD_TEXT if text != "x10" else
                  [(0, "#ffffff"), (0.5, "#fff0a0"), (1, "#ffd040")], stroke="#1a0930",
                  stroke_w=12, max_w=190)
            ctx.restore()
    # inner sheen ring, hub
    ctx.arc(c, c, R, 0, 2 * math.pi)
    ctx.set_line_width(8)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.stroke()
    ctx.arc(c, c, 78, 0, 2 * math.pi)
    ctx.set_source(lin(c - 78, c - 78, c + 78, c + 78, GOLD_METAL))
    ctx.fill()
    ctx.arc(c, c, 60, 0, 2 * math.pi)
    ctx.set_source(rad(c, c, 60, [(0, "#7a3ad0"), (1, "#24084a")], fx=c - 20, fy=c - 20))
    ctx.fill()
    poly(ctx, star_pts(c, c, 44, 18, 5))
    ctx.set_source(lin(c - 44, c - 44, c + 44, c + 44, GOLD_METAL))
    ctx.fill()
    return s


def wheel_pointer():
    w, h = 140, 180
    art, ctx = new(w, h)
    cx = w / 2
    ctx.move_to(cx, h - 12)
    ctx.curve_to(cx - 30, h - 70, cx - 56, 90, cx - 56, 62)
    ctx.arc(cx, 62, 56, math.pi, 2 * math.pi)
    ctx.curve_to(cx + 56, 90, cx + 30, h - 70, cx, h - 12)
    ctx.close_path()
    ctx.set_source(lin(0, 0, w, 0, GOLD_METAL))
    ctx.fill_preserve()
    source(ctx, "#4a2c00")
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.arc(cx, 62, 30, 0, 2 * math.pi)
    ctx.set_source(rad(cx, 62, 30, [(0, "#ffb0c0"), (0.6, "#e0142c"), (1, "#6e0014")],
                       fx=cx - 10, fy=50))
    ctx.fill()
    sparkle(ctx, cx - 10, 50, 14)
    return finish_sticker(art, outline=4, shadow=(0, 6), shadow_blur=5)


def wheel_light(on):
    """One chasing light of the wheel's rim (lit and unlit)."""
    s, ctx = new(48, 48)
    if on:
        bulb(ctx, 24, 24, 10)
        sparkle(ctx, 24, 24, 22, 0.9)
    else:
        ctx.arc(24, 24, 10, 0, 2 * math.pi)
        ctx.set_source(rad(24, 24, 10, [(0, "#b08a50"), (1, "#5a3a10")], fx=21, fy=21))
        ctx.fill()
    return s


# --------------------------------------------------------------------------------------------
# Logo


def logo():
    w, h = 900, 300
    art, ctx = new(w, h)
    # marquee plaque
    rrect(ctx, 30, 40, w - 60, 200, 60)
    ctx.set_source(lin(0, 40, 0, 240, GOLD_METAL))
    ctx.fill()
    rrect(ctx, 46, 56, w - 92, 168, 46)
    ctx.set_source(lin(0, 56, 0, 224, [(0, "#6a2bb8"), (0.5, "#3b1670"), (1, "#1a0836")]))
    ctx.fill()
    for i in range(22):
        x = 84 + (w - 168) * i / 21
        for y in (66, 214):
            bulb(ctx, x, y, 5)
    label(ctx, "REELVAULT", w / 2, 142, 118, GOLD_TEXT, stroke="#1a0930", stroke_w=14,
          max_w=w - 150)
    # ribbon
    rrect(ctx, w / 2 - 150, 222, 300, 56, 18)
    ctx.set_source(lin(0, 222, 0, 278, [(0, "#ff4054"), (1, "#8a0016")]))
    ctx.fill_preserve()
    ctx.set_line_width(5)
    ctx.set_source(lin(0, 222, 0, 278, GOLD_METAL))
    ctx.stroke()
    label(ctx, "\u2605 SLOTS \u2605", w / 2, 250, 34, "#ffffff", stroke="#4a0008", stroke_w=5)
    for (x, y, r) in ((70, 48, 26), (836, 236, 22), (600, 52, 16), (252, 230, 14)):
        sparkle(ctx, x, y, r)
    return finish_sticker(art, outline=5, shadow=(0, 8), shadow_blur=8)


def generate():
    items = [
        ("piggy", piggy()),
        ("piggy_broken", piggy_broken()),
        ("wheel", wheel(True)),
        ("wheel_blank", wheel(False)),
        ("wheel_pointer", wheel_pointer()),
        ("wheel_light_on", wheel_light(True)),
        ("wheel_light_off", wheel_light(False)),
        ("logo", logo()),
    ]
    for name, img in items:
        save(img, "%s.png" % name)
    return items
