"""Reel symbols: the classic fruit machine, the jewel/treasure machine and the bonus reel.

Each symbol is drawn on a 256x256 transparent canvas, wrapped in the shared sticker outline and
shadow, and saved with a vertically streaked twin (<name>_blur.png) shown while the reels spin.
"""

import math

import cairo

from common import (GOLD_METAL, GOLD_TEXT, ellipse, finish_sticker, gloss, label, lin, mix,
                    motion_blur_vertical, new, poly, rad, rrect, save, source, sparkle,
                    star_pts, text_path)

S = 256


# --------------------------------------------------------------------------------------------
# Building blocks


def leaf(ctx, x, y, length, angle, light="#7be05a", dark="#1f7a1f"):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.move_to(0, 0)
    ctx.curve_to(length * 0.3, -length * 0.38, length * 0.75, -length * 0.32, length, 0)
    ctx.curve_to(length * 0.75, length * 0.32, length * 0.3, length * 0.38, 0, 0)
    ctx.close_path()
    ctx.set_source(lin(0, -length * 0.3, 0, length * 0.3, [(0, light), (1, dark)]))
    ctx.fill_preserve()
    source(ctx, "#0f3d12")
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.move_to(length * 0.08, 0)
    ctx.line_to(length * 0.85, 0)
    ctx.set_source_rgba(0.06, 0.25, 0.07, 0.7)
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.restore()


def shiny_ball(ctx, cx, cy, r, light, mid, dark, rim=None):
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(rad(cx, cy, r, [(0, light), (0.55, mid), (1, dark)],
                       fx=cx - r * 0.35, fy=cy - r * 0.4))
    ctx.fill_preserve()
    source(ctx, rim or mix(dark, "#000000", 0.4))
    ctx.set_line_width(3)
    ctx.stroke()
    # specular highlight and a rim of bounced light at the bottom
    ellipse(ctx, cx - r * 0.35, cy - r * 0.45, r * 0.28, r * 0.17, -0.6)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.fill()
    ctx.new_path()
    ctx.arc(cx, cy, r * 0.86, math.pi * 0.2, math.pi * 0.8)
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.set_line_width(r * 0.1)
    ctx.stroke()


def facet_gem(ctx, outer, inner, light, mid, dark, table_pts=None, light_dir=-2.3):
    """Draws a cut stone: a ring of facets between `outer` and `inner`, shaded by how much each
    faces the light (upper left), then the table."""
    n = len(outer)
    cx = sum(p[0] for p in outer) / n
    cy = sum(p[1] for p in outer) / n
    for i in range(n):
        a, b = outer[i], outer[(i + 1) % n]
        c, d = inner[(i + 1) % n], inner[i]
        mx = (a[0] + b[0]) / 2 - cx
        my = (a[1] + b[1]) / 2 - cy
        ang = math.atan2(my, mx)
        lit = 0.5 + 0.5 * math.cos(ang - light_dir)
        col = mix(dark, light, lit) if lit > 0.5 else mix(dark, mid, lit * 2)
        poly(ctx, [a, b, c, d])
        source(ctx, col)
        ctx.fill_preserve()
        ctx.set_source_rgba(1, 1, 1, 0.25)
        ctx.set_line_width(1.5)
        ctx.stroke()
    tp = table_pts or inner
    xs = [p[0] for p in tp]
    ys = [p[1] for p in tp]
    poly(ctx, tp)
    ctx.set_source(lin(min(xs), min(ys), max(xs), max(ys), [(0, light), (0.6, mid), (1, dark)]))
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(2)
    ctx.stroke()
    poly(ctx, outer)
    source(ctx, mix(dark, "#000000", 0.5))
    ctx.set_line_width(3)
    ctx.stroke()


def ring_pts(cx, cy, rx, ry, n, rot=0.0):
    return [(cx + rx * math.cos(rot + 2 * math.pi * i / n),
             cy + ry * math.sin(rot + 2 * math.pi * i / n)) for i in range(n)]


def brilliant(ctx, cx, cy, w, h, light, mid, dark):
    """Side view of a brilliant cut: crown on top, pavilion tapering to the culet."""
    top_w = w * 0.56
    gy = cy - h * 0.12  # girdle line
    ty = cy - h * 0.42  # table line
    by = cy + h * 0.5   # culet
    L = (cx - w / 2, gy)
    R = (cx + w / 2, gy)
    TL = (cx - top_w / 2, ty)
    TR = (cx + top_w / 2, ty)
    cul = (cx, by)
    # pavilion facets
    k = 6
    girdle = [(cx - w / 2 + w * i / k, gy) for i in range(k + 1)]
    for i in range(k):
        a, b = girdle[i], girdle[i + 1]
        t = i / (k - 1)
        col = mix(light, dark, t) if i % 2 == 0 else mix(mid, dark, t * 0.8)
        poly(ctx, [a, b, cul])
        source(ctx, col)
        ctx.fill_preserve()
        ctx.set_source_rgba(1, 1, 1, 0.3)
        ctx.set_line_width(1.5)
        ctx.stroke()
    # crown facets
    crown_top = [(TL[0] + top_w * i / 3, ty) for i in range(4)]
    crown_g = [(cx - w / 2 + w * i / 3, gy) for i in range(4)]
    for i in range(3):
        poly(ctx, [crown_top[i], crown_top[i + 1], crown_g[i + 1], crown_g[i]])
        source(ctx, [light, mix(light, mid, 0.5), mid][i])
        ctx.fill_preserve()
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.stroke()
        poly(ctx, [crown_top[i], crown_g[i], ((crown_top[i][0] + crown_top[i + 1][0]) / 2, ty)])
        ctx.set_source_rgba(1, 1, 1, 0.18 if i == 0 else 0.08)
        ctx.fill()
    poly(ctx, [TL, TR, R, cul, L])
    source(ctx, mix(dark, "#000000", 0.45))
    ctx.set_line_width(3)
    ctx.stroke()


def bevel_star(ctx, cx, cy, r_out, r_in, light, dark, n=5):
    pts = star_pts(cx, cy, r_out, r_in, n)
    for i in range(2 * n):
        a, b = pts[i], pts[(i + 1) % (2 * n)]
        poly(ctx, [(cx, cy), a, b])
        mx = (a[0] + b[0]) / 2 - cx
        my = (a[1] + b[1]) / 2 - cy
        lit = 0.5 + 0.5 * math.cos(math.atan2(my, mx) + 2.3)
        source(ctx, mix(dark, light, lit))
        ctx.fill()
    poly(ctx, pts)
    source(ctx, mix(dark, "#000000", 0.4))
    ctx.set_line_width(3)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def burst(ctx, cx, cy, r_out, r_in, n, c_light, c_dark, rot=0.0):
    pts = star_pts(cx, cy, r_out, r_in, n, rot=rot - math.pi / 2)
    poly(ctx, pts)
    ctx.set_source(rad(cx, cy, r_out, [(0, c_light), (0.6, c_light), (1, c_dark)]))
    ctx.fill_preserve()
    source(ctx, mix(c_dark, "#000000", 0.4))
    ctx.set_line_width(3)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def badge(ctx, x, y, w, h, c_top, c_bot, r=30):
    rrect(ctx, x, y, w, h, r)
    ctx.set_source(lin(0, y, 0, y + h, [(0, c_top), (1, c_bot)]))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip_preserve()
    ctx.restore()
    ctx.set_line_width(10)
    ctx.set_source(lin(x, y, x + w, y + h, GOLD_METAL))
    ctx.stroke()
    ctx.save()
    rrect(ctx, x, y, w, h, r)
    ctx.clip()
    gloss(ctx, x, y, w, h, 0.4)
    ctx.restore()


# --------------------------------------------------------------------------------------------
# Machine 1: classic fruit


def cherry(ctx):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for (x0, y0) in ((88, 170), (170, 178)):
        ctx.move_to(x0, y0 - 40)
        ctx.curve_to(x0 + 10, y0 - 90, 130, 70, 150, 42)
        ctx.set_line_width(12)
        source(ctx, "#1d4d12")
        ctx.stroke_preserve()
        ctx.set_line_width(6)
        source(ctx, "#6cc23a")
        ctx.stroke()
    leaf(ctx, 150, 42, 78, -0.35)
    shiny_ball(ctx, 170, 180, 52, "#ff9a9a", "#e0142c", "#6e0014")
    shiny_ball(ctx, 86, 172, 52, "#ffa3a3", "#e8182f", "#6e0014")


def lemon(ctx):
    ctx.save()
    ctx.translate(128, 138)
    ctx.rotate(-0.35)
    ctx.move_to(-104, 0)
    ctx.curve_to(-92, -12, -86, -72, 0, -74)
    ctx.curve_to(86, -72, 92, -12, 104, 0)
    ctx.curve_to(92, 12, 86, 72, 0, 74)
    ctx.curve_to(-86, 72, -92, 12, -104, 0)
    ctx.close_path()
    ctx.set_source(rad(0, 0, 104, [(0, "#fffbc0"), (0.5, "#ffe21a"), (1, "#d79a00")],
                       fx=-30, fy=-34))
    ctx.fill_preserve()
    source(ctx, "#7a5200")
    ctx.set_line_width(3)
    ctx.stroke()
    for (x, y) in ((-40, 20), (-10, 38), (25, 26), (50, 5), (10, 0), (-55, -5), (35, -30)):
        ctx.arc(x, y, 2.2, 0, 2 * math.pi)
        ctx.set_source_rgba(0.6, 0.4, 0, 0.35)
        ctx.fill()
    ellipse(ctx, -30, -38, 36, 13, -0.1)
    ctx.set_source_rgba(1, 1, 1, 0.75)
    ctx.fill()
    ctx.restore()
    leaf(ctx, 184, 84, 58, -1.0)


def orange(ctx):
    shiny_ball(ctx, 128, 146, 90, "#ffe0a0", "#ff9414", "#b54400")
    for i in range(26):
        a = i * 2.39996
        r = 70 * math.sqrt((i + 0.5) / 26)
        ctx.arc(128 + r * math.cos(a), 146 + r * math.sin(a), 2.2, 0, 2 * math.pi)
        ctx.set_source_rgba(0.55, 0.2, 0, 0.25)
        ctx.fill()
    ellipse(ctx, 96, 108, 24, 14, -0.6)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.fill()
    ctx.arc(128, 60, 7, 0, 2 * math.pi)
    source(ctx, "#4a2a0a")
    ctx.fill()
    leaf(ctx, 128, 58, 70, -0.5)


def plum(ctx):
    ellipse(ctx, 128, 146, 82, 92, 0.25)
    ctx.set_source(rad(128, 146, 98, [(0, "#e6b6ff"), (0.45, "#9b3fe0"), (1, "#3a0768")],
                       fx=96, fy=102))
    ctx.fill_preserve()
    source(ctx, "#22033f")
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.move_to(132, 62)
    ctx.curve_to(170, 110, 168, 190, 140, 234)
    ctx.set_source_rgba(0.15, 0.0, 0.3, 0.45)
    ctx.set_line_width(5)
    ctx.stroke()
    ellipse(ctx, 98, 108, 22, 32, 0.3)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(132, 64)
    ctx.curve_to(130, 46, 136, 34, 146, 24)
    ctx.set_line_width(8)
    source(ctx, "#4a2a0a")
    ctx.stroke()
    leaf(ctx, 138, 44, 62, -0.2)


def bell_shape(ctx, cx, top, bottom, half_w):
    ctx.move_to(cx - 18, top)
    ctx.curve_to(cx - half_w * 0.7, top + 6, cx - half_w * 0.62, bottom - 70,
                 cx - half_w * 0.75, bottom - 28)
    ctx.curve_to(cx - half_w * 0.85, bottom - 12, cx - half_w, bottom - 10, cx - half_w, bottom)
    ctx.line_to(cx + half_w, bottom)
    ctx.curve_to(cx + half_w, bottom - 10, cx + half_w * 0.85, bottom - 12,
                 cx + half_w * 0.75, bottom - 28)
    ctx.curve_to(cx + half_w * 0.62, bottom - 70, cx + half_w * 0.7, top + 6, cx + 18, top)
    ctx.close_path()


def bell(ctx):
    cx = 128
    # clapper
    shiny_ball(ctx, cx, 212, 20, "#fff2b0", "#e3a000", "#7a4a00")
    # handle knob
    ctx.arc(cx, 34, 16, 0, 2 * math.pi)
    ctx.set_source(lin(cx - 16, 0, cx + 16, 0, GOLD_METAL))
    ctx.fill_preserve()
    source(ctx, "#5a3600")
    ctx.set_line_width(3)
    ctx.stroke()
    bell_shape(ctx, cx, 44, 200, 104)
    ctx.set_source(lin(cx - 104, 0, cx + 104, 0, [(0, "#7a4600"), (0.18, "#ffe27a"),
                                                  (0.35, "#ffc21a"), (0.7, "#d48a00"),
                                                  (1, "#6a3c00")]))
    ctx.fill_preserve()
    source(ctx, "#4a2c00")
    ctx.set_line_width(3)
    ctx.stroke()
    # rim band
    rrect(ctx, cx - 108, 186, 216, 22, 10)
    ctx.set_source(lin(0, 186, 0, 208, [(0, "#ffe58a"), (0.5, "#e09a00"), (1, "#8a5200")]))
    ctx.fill_preserve()
    source(ctx, "#4a2c00")
    ctx.stroke()
    # raised rib and sheen
    ctx.move_to(cx - 78, 150)
    ctx.curve_to(cx - 30, 160, cx + 30, 160, cx + 78, 150)
    ctx.set_source_rgba(0.45, 0.25, 0, 0.5)
    ctx.set_line_width(5)
    ctx.stroke()
    ctx.move_to(cx - 52, 70)
    ctx.curve_to(cx - 66, 110, cx - 66, 140, cx - 70, 170)
    ctx.set_source_rgba(1, 1, 0.9, 0.65)
    ctx.set_line_width(9)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()


def bar(ctx):
    badge(ctx, 20, 72, 216, 112, "#ff4054", "#8a0016", r=24)
    rrect(ctx, 34, 86, 188, 84, 14)
    ctx.set_source(lin(0, 86, 0, 170, [(0, "#2a2a2a"), (1, "#050505")]))
    ctx.fill()
    label(ctx, "BAR", 128, 129, 66, GOLD_TEXT, stroke="#2a1200", stroke_w=7, max_w=176)


def wild1(ctx):
    badge(ctx, 14, 52, 228, 152, "#ff4fc8", "#6a0fb0", r=34)
    for (x, y, r) in ((40, 74, 14), (216, 182, 12), (222, 70, 10), (36, 184, 9)):
        sparkle(ctx, x, y, r * 1.6)
    label(ctx, "WILD", 128, 128, 82, GOLD_TEXT, stroke="#2a0640", stroke_w=9, max_w=196)


def seven(ctx):
    ctx.save()
    ctx.translate(128, 136)
    ctx.transform(cairo.Matrix(1, 0, -0.12, 1, 0, 0))
    text_path(ctx, "7", 0, 0, 250)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_width(20)
    ctx.set_source(lin(0, -110, 0, 110, GOLD_METAL))
    ctx.stroke_preserve()
    ctx.set_line_width(8)
    source(ctx, "#5a0010")
    ctx.stroke_preserve()
    ctx.set_source(lin(0, -100, 0, 100, [(0, "#ff8a8a"), (0.35, "#ff1a2e"), (1, "#8a0010")]))
    ctx.fill()
    ctx.new_path()
    text_path(ctx, "7", -6, -6, 250)
    ctx.clip()
    ctx.rectangle(-120, -120, 240, 70)
    ctx.set_source_rgba(1, 1, 1, 0.28)
    ctx.fill()
    ctx.restore()


def diamond(ctx):
    brilliant(ctx, 128, 134, 220, 176, "#e8fdff", "#5fd8ff", "#0a5aa8")
    sparkle(ctx, 78, 66, 22)
    sparkle(ctx, 196, 150, 16)


def star(ctx):
    bevel_star(ctx, 128, 136, 118, 50, "#fff3a8", "#c27800")
    sparkle(ctx, 100, 104, 18)


def scatter1(ctx):
    burst(ctx, 128, 128, 124, 92, 16, "#ff5ab4", "#7a0a8a")
    ctx.arc(128, 128, 82, 0, 2 * math.pi)
    ctx.set_source(rad(128, 128, 82, [(0, "#4a128a"), (1, "#1a0440")]))
    ctx.fill_preserve()
    ctx.set_source(lin(40, 40, 210, 210, GOLD_METAL))
    ctx.set_line_width(8)
    ctx.stroke()
    bevel_star(ctx, 128, 98, 40, 17, "#fff3a8", "#c27800")
    label(ctx, "SCATTER", 128, 160, 40, GOLD_TEXT, stroke="#200030", stroke_w=6, max_w=150)


MACHINE1 = [("cherry", cherry), ("lemon", lemon), ("orange", orange), ("plum", plum),
            ("bell", bell), ("bar", bar), ("wild", wild1), ("seven", seven),
            ("diamond", diamond), ("star", star), ("scatter", scatter1)]


# --------------------------------------------------------------------------------------------
# Machine 2: jewels and treasure


def coin2(ctx):
    cx, cy = 128, 132
    ctx.arc(cx, cy + 8, 100, 0, 2 * math.pi)
    source(ctx, "#7a4400")
    ctx.fill()
    ctx.arc(cx, cy, 100, 0, 2 * math.pi)
    ctx.set_source(lin(cx - 100, cy - 100, cx + 100, cy + 100, GOLD_METAL))
    ctx.fill()
    ctx.arc(cx, cy, 80, 0, 2 * math.pi)
    ctx.set_source(rad(cx, cy, 80, [(0, "#ffe27a"), (1, "#d08a00")], fx=cx - 30, fy=cy - 30))
    ctx.fill_preserve()
    source(ctx, "#8a5200")
    ctx.set_line_width(3)
    ctx.stroke()
    for i in range(24):
        a = 2 * math.pi * i / 24
        ctx.arc(cx + 90 * math.cos(a), cy + 90 * math.sin(a), 3.5, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 0.95, 0.7, 0.8)
        ctx.fill()
    crown_shape(ctx, cx, cy + 4, 0.55)
    ellipse(ctx, cx - 40, cy - 52, 26, 12, -0.6)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.fill()


def crown_shape(ctx, cx, cy, k, jewels=True):
    """A five-pointed crown centred on (cx, cy), scaled by k (1 = fills the symbol)."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(k, k)
    pts = [(-100, 60), (-112, -40), (-58, 10), (-30, -70), (0, 0), (30, -70), (58, 10),
           (112, -40), (100, 60)]
    # points of the crown are drawn as one outline so the gold gradient runs across it
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    ctx.set_source(lin(-110, -70, 110, 60, GOLD_METAL))
    ctx.fill_preserve()
    source(ctx, "#5a3400")
    ctx.set_line_width(4 / k if k < 1 else 4)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()
    rrect(ctx, -104, 44, 208, 34, 10)
    ctx.set_source(lin(0, 44, 0, 78, [(0, "#ffe58a"), (0.5, "#e09a00"), (1, "#8a5200")]))
    ctx.fill_preserve()
    source(ctx, "#5a3400")
    ctx.stroke()
    for (x, y) in ((-112, -40), (-30, -70), (30, -70), (112, -40)):
        ctx.arc(x, y, 11, 0, 2 * math.pi)
        ctx.set_source(rad(x, y, 11, [(0, "#ffffff"), (1, "#e0a000")], fx=x - 4, fy=y - 4))
        ctx.fill()
    if jewels:
        for x, c in ((-60, ("#ffb0c0", "#e0142c", "#6e0014")),
                     (0, ("#b0ffd0", "#10b050", "#04401a")),
                     (60, ("#b0d0ff", "#2050e0", "#0a1a6e"))):
            shiny_ball(ctx, x, 61, 13, *c)
    ctx.restore()


def ring(ctx):
    cx, cy = 128, 160
    ellipse(ctx, cx, cy, 84, 66)
    ctx.set_line_width(26)
    ctx.set_source(lin(cx - 90, cy - 70, cx + 90, cy + 70, GOLD_METAL))
    ctx.stroke()
    ellipse(ctx, cx, cy, 97, 79)
    source(ctx, "#5a3400")
    ctx.set_line_width(3)
    ctx.stroke()
    ellipse(ctx, cx, cy, 71, 53)
    ctx.stroke()
    ellipse(ctx, cx, cy, 84, 66)
    ctx.set_source_rgba(1, 1, 0.85, 0.5)
    ctx.set_line_width(4)
    ctx.stroke()
    # setting prongs and stone
    poly(ctx, [(cx - 34, 96), (cx + 34, 96), (cx + 20, 116), (cx - 20, 116)])
    ctx.set_source(lin(cx - 34, 0, cx + 34, 0, GOLD_METAL))
    ctx.fill_preserve()
    source(ctx, "#5a3400")
    ctx.stroke()
    brilliant(ctx, cx, 66, 110, 86, "#ffe8f6", "#ff6ac8", "#8a0a6a")
    sparkle(ctx, 96, 36, 18)


def crown(ctx):
    crown_shape(ctx, 128, 136, 1.0)
    sparkle(ctx, 98, 96, 16)
    sparkle(ctx, 186, 70, 12)


def ruby(ctx):
    outer = ring_pts(128, 132, 108, 96, 8, math.pi / 8)
    inner = ring_pts(128, 126, 60, 50, 8, math.pi / 8)
    facet_gem(ctx, outer, inner, "#ffb0bc", "#f0182e", "#5a000e")
    sparkle(ctx, 92, 92, 20)


def emerald(ctx):
    def cut_rect(cx, cy, w, h, c):
        x0, x1, y0, y1 = cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2
        return [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c), (x1 - c, y1),
                (x0 + c, y1), (x0, y1 - c), (x0, y0 + c)]
    outer = cut_rect(128, 132, 190, 214, 44)
    mid = cut_rect(128, 132, 150, 172, 34)
    inner = cut_rect(128, 132, 104, 126, 22)
    facet_gem(ctx, outer, mid, "#b8ffd0", "#18c050", "#033a16")
    facet_gem(ctx, mid, inner, "#d0ffe0", "#2ad060", "#064a1e")
    sparkle(ctx, 96, 70, 20)


def sapphire(ctx):
    outer = ring_pts(128, 132, 96, 112, 16)
    inner = ring_pts(128, 126, 52, 64, 16, math.pi / 16)
    facet_gem(ctx, outer, inner, "#c8dcff", "#2a5ef0", "#06144e")
    # star facets across the table
    for i in range(8):
        a = 2 * math.pi * i / 8
        ctx.move_to(128, 126)
        ctx.line_to(128 + 52 * math.cos(a), 126 + 64 * math.sin(a))
    ctx.set_source_rgba(1, 1, 1, 0.22)
    ctx.set_line_width(2)
    ctx.stroke()
    sparkle(ctx, 96, 78, 20)


def gold_bar(ctx):
    # a short stack: two ingots behind, one in front
    def ingot(x, y, w, h, d):
        top = [(x + d, y), (x + w - d, y), (x + w, y + h * 0.45), (x, y + h * 0.45)]
        front = [(x, y + h * 0.45), (x + w, y + h * 0.45), (x + w, y + h), (x, y + h)]
        poly(ctx, front)
        ctx.set_source(lin(0, y + h * 0.45, 0, y + h, [(0, "#f5b400"), (1, "#8a5200")]))
        ctx.fill_preserve()
        source(ctx, "#4a2c00")
        ctx.set_line_width(3)
        ctx.stroke()
        poly(ctx, top)
        ctx.set_source(lin(x, y, x + w, y + h * 0.45, [(0, "#fff2b0"), (0.5, "#ffd24a"),
                                                       (1, "#d89400")]))
        ctx.fill_preserve()
        source(ctx, "#4a2c00")
        ctx.stroke()
        return top
    ingot(30, 60, 120, 80, 18)
    ingot(108, 60, 120, 80, 18)
    top = ingot(44, 124, 168, 104, 24)
    ctx.save()
    poly(ctx, top)
    ctx.clip()
    label(ctx, "GOLD", 128, 146, 30, "#b07000", stroke=None, shadow=False)
    ctx.restore()
    sparkle(ctx, 70, 70, 16)
    sparkle(ctx, 190, 136, 14)


def horseshoe(ctx):
    cx, cy = 128, 118
    ctx.new_path()
    ctx.arc(cx, cy, 78, math.pi * 0.92, math.pi * 2.08)
    ctx.line_to(cx + 70, 226)
    ctx.line_to(cx + 30, 226)
    ctx.line_to(cx + 30, cy + 20)
    ctx.arc_negative(cx, cy, 36, math.pi * 2.02, math.pi * 0.98)
    ctx.line_to(cx - 30, 226)
    ctx.line_to(cx - 70, 226)
    ctx.close_path()
    ctx.set_source(lin(cx - 80, 40, cx + 80, 226, [(0, "#f4f8ff"), (0.35, "#b8c4d8"),
                                                   (0.7, "#6a7890"), (1, "#d8e0ee")]))
    ctx.fill_preserve()
    source(ctx, "#20283a")
    ctx.set_line_width(4)
    ctx.stroke()
    for i in range(7):
        a = math.pi * (1.0 + i / 6.0)
        x, y = cx + 58 * math.cos(a), cy + 58 * math.sin(a)
        ctx.arc(x, y, 5.5, 0, 2 * math.pi)
        source(ctx, "#20283a")
        ctx.fill()
    for x in (cx - 50, cx + 50):
        for y in (165, 200):
            ctx.arc(x, y, 5.5, 0, 2 * math.pi)
            ctx.fill()
    # gold toe caps
    for x in (cx - 70, cx + 30):
        rrect(ctx, x, 212, 40, 18, 5)
        ctx.set_source(lin(x, 0, x + 40, 0, GOLD_METAL))
        ctx.fill_preserve()
        source(ctx, "#4a2c00")
        ctx.set_line_width(3)
        ctx.stroke()
    sparkle(ctx, 80, 56, 18)


def clover(ctx):
    cx, cy = 128, 112
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(cx, cy)
    ctx.curve_to(cx + 6, cy + 60, cx + 30, cy + 100, cx + 56, cy + 124)
    ctx.set_line_width(13)
    source(ctx, "#0d4a12")
    ctx.stroke_preserve()
    ctx.set_line_width(7)
    source(ctx, "#3fae2a")
    ctx.stroke()
    for i in range(4):
        a = -math.pi / 4 + i * math.pi / 2
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(a)
        # a heart pointing at the centre
        ctx.move_to(0, 0)
        ctx.curve_to(20, -6, 78, -30, 72, 10)
        ctx.curve_to(68, 34, 42, 30, 40, 20)
        ctx.curve_to(42, 36, 22, 62, -2, 48)
        ctx.curve_to(-18, 36, -4, 10, 0, 0)
        ctx.close_path()
        ctx.rotate(-a)
        ctx.set_source(rad(-12, -12, 90, [(0, "#b6ff8a"), (0.5, "#37c22a"), (1, "#0b5a14")]))
        ctx.rotate(a)
        ctx.fill_preserve()
        source(ctx, "#083a0c")
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.move_to(6, 6)
        ctx.line_to(40, 20)
        ctx.set_source_rgba(0.8, 1, 0.6, 0.45)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.restore()
    sparkle(ctx, 84, 60, 16)


def treasure(ctx):
    # open chest: lid behind, glowing hoard, front box
    glow = rad(128, 100, 110, [(0, (1, 0.95, 0.6, 0.9)), (1, (1, 0.8, 0.2, 0))])
    ctx.set_source(glow)
    ctx.paint()
    poly(ctx, [(34, 112), (54, 40), (202, 40), (222, 112)])
    ctx.set_source(lin(0, 40, 0, 112, [(0, "#5a2a0a"), (1, "#a0581a")]))
    ctx.fill_preserve()
    source(ctx, "#2a1000")
    ctx.set_line_width(4)
    ctx.stroke()
    for x0, x1 in ((70, 62), (186, 194)):
        ctx.move_to(x0, 40)
        ctx.line_to(x1, 112)
        ctx.set_line_width(12)
        ctx.set_source(lin(0, 40, 0, 112, GOLD_METAL))
        ctx.stroke()
    # heap of coins
    import random
    rng = random.Random(7)
    coins = []
    for i in range(16):
        x = 48 + rng.random() * 160
        y = 104 + rng.random() * 26 - (40 - abs(x - 128) * 0.35) * 0.6
        coins.append((y, x))
    for y, x in sorted(coins):
        ellipse(ctx, x, y, 18, 10)
        ctx.set_source(lin(x - 18, y - 10, x + 18, y + 10, GOLD_METAL))
        ctx.fill_preserve()
        source(ctx, "#6a3e00")
        ctx.set_line_width(2)
        ctx.stroke()
    shiny_ball(ctx, 92, 100, 13, "#ffb0c0", "#e0142c", "#6e0014")
    shiny_ball(ctx, 166, 96, 12, "#b0ffd0", "#10b050", "#04401a")
    # front box
    rrect(ctx, 28, 128, 200, 100, 12)
    ctx.set_source(lin(0, 128, 0, 228, [(0, "#b0601e"), (1, "#4a1e04")]))
    ctx.fill_preserve()
    source(ctx, "#2a1000")
    ctx.stroke()
    for y in (150, 196):
        ctx.move_to(32, y)
        ctx.line_to(224, y)
        ctx.set_source_rgba(0.2, 0.08, 0, 0.5)
        ctx.set_line_width(3)
        ctx.stroke()
    for x in (48, 196):
        rrect(ctx, x, 128, 14, 100, 3)
        ctx.set_source(lin(x, 0, x + 14, 0, GOLD_METAL))
        ctx.fill()
    rrect(ctx, 28, 124, 200, 14, 5)
    ctx.set_source(lin(0, 124, 0, 138, GOLD_METAL))
    ctx.fill()
    rrect(ctx, 110, 150, 36, 44, 8)
    ctx.set_source(lin(110, 0, 146, 0, GOLD_METAL))
    ctx.fill_preserve()
    source(ctx, "#4a2c00")
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.arc(128, 166, 5, 0, 2 * math.pi)
    source(ctx, "#2a1000")
    ctx.fill()
    ctx.rectangle(126, 166, 4, 14)
    ctx.fill()
    sparkle(ctx, 128, 62, 26)
    sparkle(ctx, 200, 90, 14)


def wild2(ctx):
    # emerald-green jewelled shield with a crown: the treasure machine's own wild
    ctx.move_to(128, 236)
    ctx.curve_to(60, 210, 26, 170, 26, 110)
    ctx.line_to(26, 66)
    ctx.line_to(230, 66)
    ctx.line_to(230, 110)
    ctx.curve_to(230, 170, 196, 210, 128, 236)
    ctx.close_path()
    ctx.set_source(lin(0, 66, 0, 236, [(0, "#2ae07a"), (0.5, "#0a8a3e"), (1, "#03401c")]))
    ctx.fill_preserve()
    ctx.set_line_width(10)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source(lin(26, 66, 230, 236, GOLD_METAL))
    ctx.stroke()
    crown_shape(ctx, 128, 44, 0.42, jewels=False)
    label(ctx, "WILD", 128, 138, 74, GOLD_TEXT, stroke="#022a10", stroke_w=9, max_w=180)
    shiny_ball(ctx, 128, 196, 12, "#ffb0c0", "#e0142c", "#6e0014")


def scatter2(ctx):
    # a sunburst medallion of rays: different silhouette from the fruit machine's star burst
    cx, cy = 128, 128
    for i in range(24):
        a = 2 * math.pi * i / 24
        r = 124 if i % 2 == 0 else 104
        ctx.move_to(cx + 60 * math.cos(a - 0.09), cy + 60 * math.sin(a - 0.09))
        ctx.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
        ctx.line_to(cx + 60 * math.cos(a + 0.09), cy + 60 * math.sin(a + 0.09))
        ctx.close_path()
    ctx.set_source(rad(cx, cy, 124, [(0, "#fff3a0"), (0.6, "#ffb000"), (1, "#ff5a00")]))
    ctx.fill_preserve()
    source(ctx, "#6a2a00")
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.arc(cx, cy, 84, 0, 2 * math.pi)
    ctx.set_source(rad(cx, cy, 84, [(0, "#1a6ad0"), (1, "#0a1a5a")]))
    ctx.fill_preserve()
    ctx.set_line_width(9)
    ctx.set_source(lin(40, 40, 210, 210, GOLD_METAL))
    ctx.stroke()
    brilliant(ctx, cx, 100, 64, 52, "#e8fdff", "#5fd8ff", "#0a5aa8")
    label(ctx, "SCATTER", cx, 160, 40, GOLD_TEXT, stroke="#02103a", stroke_w=6, max_w=146)


MACHINE2 = [("coin", coin2), ("ring", ring), ("crown", crown), ("ruby", ruby),
            ("emerald", emerald), ("sapphire", sapphire), ("gold_bar", gold_bar),
            ("horseshoe", horseshoe), ("clover", clover), ("treasure", treasure),
            ("wild", wild2), ("scatter", scatter2)]


# --------------------------------------------------------------------------------------------
# Bonus reel: the fruit symbols mounted in a golden frame on ruby velvet


def framed(draw):
    def f(ctx):
        rrect(ctx, 14, 14, 228, 228, 36)
        ctx.set_source(rad(128, 110, 170, [(0, "#c4143a"), (0.7, "#5a0520"), (1, "#2a0010")]))
        ctx.fill_preserve()
        ctx.set_line_width(14)
        ctx.set_source(lin(14, 14, 242, 242, GOLD_METAL))
        ctx.stroke_preserve()
        ctx.set_line_width(3)
        ctx.set_source_rgba(1, 0.95, 0.75, 0.8)
        ctx.stroke()
        for (x, y) in ((30, 30), (226, 30), (30, 226), (226, 226)):
            ctx.arc(x, y, 7, 0, 2 * math.pi)
            ctx.set_source(rad(x, y, 7, [(0, "#ffffff"), (1, "#e0a000")], fx=x - 2, fy=y - 2))
            ctx.fill()
        ctx.save()
        ctx.translate(128, 130)
        ctx.scale(0.74, 0.74)
        ctx.translate(-128, -128)
        draw(ctx)
        ctx.restore()
        ctx.save()
        rrect(ctx, 21, 21, 214, 214, 30)
        ctx.clip()
        ellipse(ctx, 128, 40, 104, 44)
        ctx.set_source(lin(0, 0, 0, 84, [(0, (1, 1, 1, 0.28)), (1, (1, 1, 1, 0))]))
        ctx.fill()
        ctx.restore()
    return f


BONUS = [("cherry", framed(cherry)), ("bell", framed(bell)), ("bar", framed(bar)),
         ("seven", framed(seven)), ("diamond", framed(diamond)), ("star", framed(star))]


def render_symbol(draw, outline=7):
    art, ctx = new(S, S)
    # leave room inside the 256 px cell for the outline and the shadow below
    ctx.translate(128, 124)
    ctx.scale(0.86, 0.86)
    ctx.translate(-128, -128)
    draw(ctx)
    return finish_sticker(art, outline=outline)


def generate():
    made = []
    for folder, table, outline in (("machine1", MACHINE1, 7), ("machine2", MACHINE2, 7),
                                   ("bonus", BONUS, 5)):
        for name, draw in table:
            img = render_symbol(draw, outline)
            save(img, "symbols/%s/%s.png" % (folder, name))
            save(motion_blur_vertical(img), "symbols/%s/%s_blur.png" % (folder, name))
            made.append(("%s/%s" % (folder, name), img))
    return made
