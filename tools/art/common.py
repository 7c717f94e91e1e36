"""Shared drawing helpers and the palette of the game's art.

Everything is drawn with pycairo; blurs, outlines and shadows are built from repeated cairo paints
(no pixel loops in Python), so a full run takes seconds and gives the same bytes every time.
"""

import math
import os

import cairo

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "art")
FONT = "DejaVu Sans"

# The palette: deep night purples and blues behind, gold for anything precious or pressable.
PAL = {
    "ink": "#1a0930",         # outlines and text strokes
    "night": "#12082a",       # deepest background
    "purple": "#3b1670",
    "violet": "#6a2bb8",
    "indigo": "#1e2a78",
    "blue": "#2e5bd6",
    "gold_dark": "#9a5b00",
    "gold": "#f5b400",
    "gold_light": "#ffe58a",
    "cream": "#fff6d8",
    "red": "#e0182d",
    "red_dark": "#7a0016",
    "green": "#27c24a",
    "green_dark": "#0d6b24",
    "magenta": "#e2249b",
    "cyan": "#35d6ff",
}


def rgb(c, a=1.0):
    if isinstance(c, tuple):
        return c if len(c) == 4 else (c[0], c[1], c[2], a)
    c = PAL.get(c, c).lstrip("#")
    return (int(c[0:2], 16) / 255.0, int(c[2:4], 16) / 255.0, int(c[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    a = rgb(c1)
    b = rgb(c2)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def new(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    return s, cairo.Context(s)


def save(surface, rel):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.write_to_png(path)
    print("art:", os.path.relpath(path, ROOT))


def source(ctx, c, a=None):
    r = rgb(c)
    ctx.set_source_rgba(r[0], r[1], r[2], r[3] if a is None else a)


def lin(x0, y0, x1, y1, stops):
    p = cairo.LinearGradient(x0, y0, x1, y1)
    for off, c in stops:
        p.add_color_stop_rgba(off, *rgb(c))
    return p


def rad(cx, cy, r, stops, fx=None, fy=None, r0=0.0):
    p = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r)
    for off, c in stops:
        p.add_color_stop_rgba(off, *rgb(c))
    return p


# --------------------------------------------------------------------------------------------
# Paths


def rrect(ctx, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def star_pts(cx, cy, r_out, r_in, n, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def poly(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry, rot=0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(rot)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


# --------------------------------------------------------------------------------------------
# Surface effects


def blur(surface, radius, passes=2):
    """Approximately Gaussian blur: repeated separable box blurs made of additive shifted paints."""
    w, h = surface.get_width(), surface.get_height()
    src = surface
    step = max(1, int(radius // 8))
    taps = list(range(-int(radius), int(radius) + 1, step))
    for _ in range(passes):
        for axis in (0, 1):
            dst, ctx = new(w, h)
            ctx.set_operator(cairo.OPERATOR_ADD)
            for k in taps:
                dx, dy = (k, 0) if axis == 0 else (0, k)
                ctx.set_source_surface(src, dx, dy)
                ctx.paint_with_alpha(1.0 / len(taps))
            src = dst
    return src


def motion_blur_vertical(surface, length=44):
    """The streaked look of a symbol whizzing past on a spinning reel."""
    w, h = surface.get_width(), surface.get_height()
    dst, ctx = new(w, h)
    ctx.set_operator(cairo.OPERATOR_ADD)
    n = 23
    for i in range(n):
        dy = -length / 2.0 + length * i / (n - 1)
        ctx.set_source_surface(surface, 0, dy)
        ctx.paint_with_alpha(1.0 / n)
    return dst


def dilate(surface, radius):
    """Alpha silhouette grown by `radius` px: the base of the sticker outline."""
    w, h = surface.get_width(), surface.get_height()
    dst, ctx = new(w, h)
    rings = [radius * f for f in (0.34, 0.67, 1.0)]
    for r in rings:
        n = max(8, int(r * 3))
        for i in range(n):
            a = 2 * math.pi * i / n
            ctx.set_source_surface(surface, r * math.cos(a), r * math.sin(a))
            ctx.paint()
    return dst


def finish_sticker(art, outline=7, outline_color="ink", shadow=(0, 7), shadow_blur=7,
                   shadow_alpha=0.55):
    """Wraps art in a thick dark outline and a soft drop shadow so it reads at phone size on any
    background."""
    w, h = art.get_width(), art.get_height()
    out, ctx = new(w, h)
    if shadow:
        sil = dilate(art, outline) if outline else art
        soft = blur(sil, shadow_blur)
        ctx.set_source_rgba(0.02, 0.0, 0.06, shadow_alpha)
        ctx.mask_surface(soft, shadow[0], shadow[1])
    if outline:
        ring = dilate(art, outline)
        source(ctx, outline_color)
        ctx.mask_surface(ring, 0, 0)
    ctx.set_source_surface(art, 0, 0)
    ctx.paint()
    return out


def gloss(ctx, x, y, w, h, strength=0.55):
    """A soft white sheen over the top half of whatever the current clip is."""
    ctx.save()
    g = lin(0, y, 0, y + h * 0.55, [(0, (1, 1, 1, strength)), (1, (1, 1, 1, 0.0))])
    ellipse(ctx, x + w / 2, y + h * 0.18, w * 0.46, h * 0.3)
    ctx.set_source(g)
    ctx.fill()
    ctx.restore()


def sparkle(ctx, cx, cy, r, alpha=1.0):
    """Four-pointed glint."""
    ctx.save()
    g = rad(cx, cy, r, [(0, (1, 1, 1, alpha)), (0.35, (1, 1, 0.9, alpha * 0.6)),
                        (1, (1, 1, 0.8, 0))])
    ctx.set_source(g)
    ctx.move_to(cx, cy - r)
    for a in range(4):
        ang = -math.pi / 2 + a * math.pi / 2
        nxt = ang + math.pi / 2
        mid = ang + math.pi / 4
        ctx.curve_to(cx + r * 0.12 * math.cos(mid), cy + r * 0.12 * math.sin(mid),
                     cx + r * 0.12 * math.cos(mid), cy + r * 0.12 * math.sin(mid),
                     cx + r * math.cos(nxt), cy + r * math.sin(nxt))
    ctx.close_path()
    ctx.fill()
    ctx.restore()


def text_extents(ctx, text, size, bold=True):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    return ctx.text_extents(text)


def fit_size(ctx, text, size, max_w, bold=True):
    ext = text_extents(ctx, text, size, bold)
    if ext.width > max_w:
        size = size * max_w / ext.width
    return size


def text_path(ctx, text, cx, cy, size, bold=True):
    """Adds the text's outline centred on (cx, cy) to the path."""
    ext = text_extents(ctx, text, size, bold)
    ctx.move_to(cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing)
    ctx.text_path(text)
    return ext


def label(ctx, text, cx, cy, size, fill, stroke="ink", stroke_w=None, bold=True, max_w=None,
          shadow=True):
    """Casino lettering: dark stroke, gradient fill, a little drop beneath."""
    if max_w:
        size = fit_size(ctx, text, size, max_w, bold)
    stroke_w = stroke_w if stroke_w is not None else max(2.0, size * 0.16)
    ctx.save()
    ctx.new_path()
    ext = text_extents(ctx, text, size, bold)
    top = cy - ext.height / 2
    if shadow:
        text_path(ctx, text, cx, cy + size * 0.06, size, bold)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_width(stroke_w)
        ctx.set_source_rgba(0, 0, 0, 0.45)
        ctx.stroke_preserve()
        ctx.fill()
    text_path(ctx, text, cx, cy, size, bold)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    if stroke:
        ctx.set_line_width(stroke_w)
        source(ctx, stroke)
        ctx.stroke_preserve()
    if isinstance(fill, list):
        ctx.set_source(lin(0, top, 0, top + ext.height, fill))
    else:
        source(ctx, fill)
    ctx.fill()
    ctx.restore()


GOLD_TEXT = [(0, "#fff8c8"), (0.45, "#ffd230"), (0.55, "#f0a000"), (1, "#ffdf6a")]
GOLD_METAL = [(0, "#8a5200"), (0.22, "#ffe27a"), (0.5, "#f5b400"), (0.78, "#b87400"),
              (1, "#ffd45a")]


def gold_stroke(ctx, x0, y0, x1, y1, width):
    """Strokes the current path as a bevelled gold rim."""
    ctx.set_line_width(width)
    ctx.set_source(lin(x0, y0, x1, y1, GOLD_METAL))
    ctx.stroke_preserve()
    ctx.set_line_width(max(1.0, width * 0.18))
    ctx.set_source_rgba(1, 0.97, 0.8, 0.55)
    ctx.stroke()
