"""Full-screen backgrounds (1080x1920, opaque): the boot screen and one per machine.

They are deliberately quiet (low-contrast patterns, dark centre) so the reels, labels and popups
drawn over them stay legible; detail lives near the edges.
"""

import math
import random

import cairo

from common import lin, poly, rad, rgb, save, sparkle

W, H = 1080, 1920


def canvas():
    s = cairo.ImageSurface(cairo.FORMAT_RGB24, W, H)
    return s, cairo.Context(s)


def vignette(ctx, strength=0.6):
    """Darkened edges from straight gradients: a radial vignette over the whole frame would
    triple the file size for no visible gain."""
    for x0, x1 in ((0, 220), (W, W - 220)):
        ctx.rectangle(min(x0, x1), 0, 220, H)
        ctx.set_source(lin(x0, 0, x1, 0, [(0, (0, 0, 0, strength)), (1, (0, 0, 0, 0))]))
        ctx.fill()
    for y0, y1 in ((0, 260), (H, H - 260)):
        ctx.rectangle(0, min(y0, y1), W, 260)
        ctx.set_source(lin(0, y0, 0, y1, [(0, (0, 0, 0, strength)), (1, (0, 0, 0, 0))]))
        ctx.fill()


def rays(ctx, cx, cy, n, alpha, color=(1, 0.85, 0.5)):
    for i in range(n):
        a0 = 2 * math.pi * i / n
        a1 = a0 + math.pi / n
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, H * 1.2, a0, a1)
        ctx.close_path()
    ctx.set_source(rad(cx, cy, H * 0.9, [(0, (*color, alpha)), (1, (*color, 0))]))
    ctx.fill()


def bokeh(ctx, rng, count, colors, rmin, rmax, amin, amax, region=(0, 0, W, H)):
    x0, y0, x1, y1 = region
    for _ in range(count):
        x = rng.uniform(x0, x1)
        y = rng.uniform(y0, y1)
        r = rng.uniform(rmin, rmax)
        c = rgb(rng.choice(colors))
        a = rng.uniform(amin, amax)
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source(rad(x, y, r, [(0, (c[0], c[1], c[2], a)), (0.7, (c[0], c[1], c[2], a * 0.7)),
                                     (1, (c[0], c[1], c[2], 0))]))
        ctx.fill()


def stars(ctx, rng, count, region=(0, 0, W, H), rmax=14):
    x0, y0, x1, y1 = region
    for _ in range(count):
        sparkle(ctx, rng.uniform(x0, x1), rng.uniform(y0, y1), rng.uniform(4, rmax),
                rng.uniform(0.3, 0.8))


def boot():
    s, ctx = canvas()
    rng = random.Random(21)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(lin(0, 0, 0, H, [(0, "#12062e"), (0.5, "#3b1670"), (1, "#0a0420")]))
    ctx.fill()
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(rad(W / 2, H * 0.4, 900, [(0, (0.75, 0.35, 1, 0.55)), (1, (0.4, 0.1, 0.7, 0))]))
    ctx.fill()
    rays(ctx, W / 2, H * 0.4, 18, 0.07)
    bokeh(ctx, rng, 40, ["#ffd24a", "#ff6ac8", "#8a6aff"], 20, 70, 0.05, 0.16)
    stars(ctx, rng, 40)
    vignette(ctx, 0.7)
    return s


def lattice(ctx, step, color, alpha, line=2.0):
    """Art-deco diamond lattice, faint enough to read as texture."""
    ctx.save()
    ctx.set_line_width(line)
    ctx.set_source_rgba(color[0], color[1], color[2], alpha)
    for k in range(-H // step - 2, W // step + H // step + 2):
        x = k * step
        ctx.move_to(x, 0)
        ctx.line_to(x + H * 0.58, H)
        ctx.move_to(x, 0)
        ctx.line_to(x - H * 0.58, H)
    ctx.stroke()
    ctx.restore()


def machine1():
    s, ctx = canvas()
    rng = random.Random(22)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(lin(0, 0, 0, H, [(0, "#1a0838"), (0.35, "#3b1670"), (0.7, "#2a0e5a"),
                                    (1, "#0c0424")]))
    ctx.fill()
    lattice(ctx, 120, (1, 0.8, 0.4), 0.05)
    # stage lights from the top corners and a warm floor glow
    ctx.rectangle(0, 0, W, 900)
    ctx.set_source(rad(W / 2, -200, 1100, [(0, (1, 0.55, 0.9, 0.35)), (1, (1, 0.4, 0.8, 0))]))
    ctx.fill()
    ctx.rectangle(0, H - 700, W, 700)
    ctx.set_source(rad(W / 2, H + 200, 900, [(0, (1, 0.75, 0.3, 0.35)), (1, (1, 0.6, 0.2, 0))]))
    ctx.fill()
    bokeh(ctx, rng, 26, ["#ffd24a", "#ff6ac8"], 20, 60, 0.05, 0.14, (0, 0, W, 380))
    bokeh(ctx, rng, 26, ["#ffd24a", "#ff6ac8"], 20, 60, 0.05, 0.14, (0, 1540, W, H))
    stars(ctx, rng, 24, (0, 0, W, 360))
    vignette(ctx, 0.65)
    return s


def machine2():
    s, ctx = canvas()
    rng = random.Random(23)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(lin(0, 0, 0, H, [(0, "#041a3a"), (0.35, "#0a3a6a"), (0.7, "#08284e"),
                                    (1, "#020a1e")]))
    ctx.fill()
    # faint gem facets: a tiling of hexagons
    ctx.save()
    ctx.set_line_width(2)
    ctx.set_source_rgba(0.5, 0.9, 1.0, 0.06)
    r = 90
    dy = r * math.sqrt(3)
    for row in range(int(H / dy) + 2):
        for col in range(int(W / (1.5 * r)) + 2):
            cx = col * 1.5 * r
            cy = row * dy + (dy / 2 if col % 2 else 0)
            pts = [(cx + r * math.cos(a * math.pi / 3), cy + r * math.sin(a * math.pi / 3))
                   for a in range(6)]
            poly(ctx, pts)
    ctx.stroke()
    ctx.restore()
    ctx.rectangle(0, 0, W, 1050)
    ctx.set_source(rad(W / 2, -150, 1200, [(0, (0.3, 0.9, 1, 0.35)), (1, (0.2, 0.6, 1, 0))]))
    ctx.fill()
    ctx.rectangle(0, H - 700, W, 700)
    ctx.set_source(rad(W / 2, H + 200, 900, [(0, (1, 0.8, 0.3, 0.4)), (1, (1, 0.6, 0.2, 0))]))
    ctx.fill()
    bokeh(ctx, rng, 24, ["#35d6ff", "#ffd24a", "#2ad060"], 20, 60, 0.05, 0.15, (0, 0, W, 380))
    bokeh(ctx, rng, 30, ["#ffd24a", "#ffb000"], 16, 50, 0.06, 0.18, (0, 1560, W, H))
    stars(ctx, rng, 24, (0, 0, W, 360))
    vignette(ctx, 0.65)
    return s


def generate():
    items = [("boot", boot()), ("machine1", machine1()), ("machine2", machine2())]
    for name, img in items:
        save(img, "backgrounds/%s.png" % name)
    return items
