"""Interface pieces: buttons, panels, bars, the reel frame, toggles, sliders.

Faces are left blank: the game writes its own (localised) labels on them. Stretchable pieces keep
all their detail in the corners and edges so they survive 9-slice scaling; the borders are listed
in docs/assets.md.
"""

import math

import cairo

from common import (GOLD_METAL, blur, ellipse, label, lin, mix, new, rad, rgb, rrect, save,
                    source)

GREEN = ("#7dff8a", "#22c23a", "#0a6a1e", "#064012")
RED = ("#ff8a8a", "#e8202e", "#8a0a16", "#4a0008")
GREY = ("#c8c4d0", "#8a8694", "#55525e", "#2e2c34")
BLUE = ("#8ab8ff", "#3a62e0", "#1a2a8a", "#0c1248")


def push_button(w, h, colors, pressed=False, radius=None, rim=True):
    """A glossy pill with a gold rim and a darker lip below; pressed sinks the face onto the lip."""
    light, mid, dark, lip = colors
    s, ctx = new(w, h)
    r = radius if radius is not None else (h - 12) / 2
    m = 4
    lip_h = 10
    face_y = m + (lip_h - 2 if pressed else 0)
    face_h = h - 2 * m - lip_h
    # soft shadow and the lip
    rrect(ctx, m, m + lip_h, w - 2 * m, face_h, r)
    source(ctx, lip)
    ctx.fill()
    if rim:
        rrect(ctx, m, face_y, w - 2 * m, face_h, r)
        ctx.set_source(lin(0, face_y, 0, face_y + face_h, GOLD_METAL))
        ctx.fill()
    inset = 6 if rim else 0
    fx, fy, fw, fh = m + inset, face_y + inset, w - 2 * m - 2 * inset, face_h - 2 * inset
    rrect(ctx, fx, fy, fw, fh, max(1, r - inset))
    top, bot = (mix(mid, dark, 0.35), dark) if pressed else (light, mid)
    ctx.set_source(lin(0, fy, 0, fy + fh, [(0, top), (0.5, bot), (1, dark)]))
    ctx.fill()
    # gloss on the upper half
    ctx.save()
    rrect(ctx, fx, fy, fw, fh, max(1, r - inset))
    ctx.clip()
    rrect(ctx, fx + fh * 0.12, fy + fh * 0.06, fw - fh * 0.24, fh * 0.44, max(1, r - inset) * 0.8)
    a = 0.28 if pressed else 0.5
    ctx.set_source(lin(0, fy, 0, fy + fh * 0.5, [(0, (1, 1, 1, a)), (1, (1, 1, 1, 0.04))]))
    ctx.fill()
    ctx.restore()
    rrect(ctx, fx, fy, fw, fh, max(1, r - inset))
    source(ctx, mix(dark, "#000000", 0.5))
    ctx.set_line_width(2)
    ctx.stroke()
    return s


def round_button(d, colors, pressed=False, glyph=None, rim_w=None):
    light, mid, dark, lip = colors
    s, ctx = new(d, d + 12)
    cx = d / 2
    r = d / 2 - 4
    lip_h = 10
    cy = r + 4 + (lip_h - 2 if pressed else 0)
    ctx.arc(cx, r + 4 + lip_h, r, 0, 2 * math.pi)
    source(ctx, lip)
    ctx.fill()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(lin(cx - r, cy - r, cx + r, cy + r, GOLD_METAL))
    ctx.fill()
    rim_w = rim_w or max(5, r * 0.09)
    fr = r - rim_w
    ctx.arc(cx, cy, fr, 0, 2 * math.pi)
    top = mix(mid, dark, 0.35) if pressed else light
    ctx.set_source(rad(cx, cy, fr, [(0, top), (0.6, mid), (1, dark)], fx=cx, fy=cy - fr * 0.45))
    ctx.fill()
    ellipse(ctx, cx, cy - fr * 0.45, fr * 0.66, fr * 0.4)
    a = 0.25 if pressed else 0.5
    ctx.set_source(lin(0, cy - fr, 0, cy, [(0, (1, 1, 1, a)), (1, (1, 1, 1, 0.0))]))
    ctx.fill()
    ctx.arc(cx, cy, fr, 0, 2 * math.pi)
    source(ctx, mix(dark, "#000000", 0.5))
    ctx.set_line_width(2)
    ctx.stroke()
    if glyph == "gear":
        # Eight teeth round a ring, with a hole: the settings button.
        outer, inner, hole = fr * 0.62, fr * 0.44, fr * 0.2
        for k in range(16):
            a0 = (k - 0.5) * math.pi / 8
            a1 = (k + 0.5) * math.pi / 8
            rr = outer if k % 2 == 0 else inner
            if k == 0:
                ctx.move_to(cx + rr * math.cos(a0), cy + rr * math.sin(a0))
            else:
                ctx.line_to(cx + rr * math.cos(a0), cy + rr * math.sin(a0))
            ctx.line_to(cx + rr * math.cos(a1), cy + rr * math.sin(a1))
        ctx.close_path()
        ctx.new_sub_path()
        ctx.arc_negative(cx, cy, hole, 2 * math.pi, 0)
        ctx.close_path()
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        ctx.set_line_width(fr * 0.08)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        source(ctx, mix(dark, "#000000", 0.5))
        ctx.stroke_preserve()
        source(ctx, "#ffffff")
        ctx.fill()
    elif glyph:
        t = fr * 0.2
        L = fr * 0.55
        ctx.rectangle(cx - L, cy - t / 2, 2 * L, t)
        if glyph == "+":
            ctx.rectangle(cx - t / 2, cy - L, t, L - t / 2)
            ctx.rectangle(cx - t / 2, cy + t / 2, t, L - t / 2)
        ctx.set_line_width(t * 0.5)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        source(ctx, mix(dark, "#000000", 0.5))
        ctx.stroke_preserve()
        source(ctx, "#ffffff")
        ctx.fill()
    return s


def spin_button(pressed):
    """The big round spin button: a green dome in a thick gold bezel with studs."""
    d = 340
    s, ctx = new(d, d)
    cx = cy = d / 2
    off = 6 if pressed else 0
    # shadow
    sh, sctx = new(d, d)
    sctx.arc(cx, cy + 12, 150, 0, 2 * math.pi)
    sctx.set_source_rgba(0, 0, 0, 0.6)
    sctx.fill()
    ctx.set_source_surface(blur(sh, 8), 0, 0)
    ctx.paint()
    ctx.arc(cx, cy + 10, 156, 0, 2 * math.pi)
    source(ctx, "#4a2a00")
    ctx.fill()
    ctx.arc(cx, cy + off, 156, 0, 2 * math.pi)
    ctx.set_source(lin(cx - 156, cy - 156, cx + 156, cy + 156, GOLD_METAL))
    ctx.fill()
    for i in range(16):
        a = 2 * math.pi * i / 16
        x, y = cx + 142 * math.cos(a), cy + off + 142 * math.sin(a)
        ctx.arc(x, y, 5, 0, 2 * math.pi)
        ctx.set_source(rad(x, y, 5, [(0, "#ffffff"), (1, "#b07000")], fx=x - 1.5, fy=y - 1.5))
        ctx.fill()
    ctx.arc(cx, cy + off, 128, 0, 2 * math.pi)
    source(ctx, "#3a2000")
    ctx.fill()
    fr = 122
    ctx.arc(cx, cy + off, fr, 0, 2 * math.pi)
    light, mid, dark = ("#3ea84a", "#1a8a2e", "#063a12") if pressed else \
        ("#9dff9a", "#22c23a", "#065018")
    ctx.set_source(rad(cx, cy + off, fr, [(0, light), (0.65, mid), (1, dark)], fx=cx,
                       fy=cy + off - 60))
    ctx.fill()
    ellipse(ctx, cx, cy + off - 58, 88, 52)
    ctx.set_source(lin(0, cy + off - 120, 0, cy + off, [(0, (1, 1, 1, 0.3 if pressed else 0.6)),
                                                        (1, (1, 1, 1, 0))]))
    ctx.fill()
    return s


def panel(dark=False):
    """A 240 px square popup panel: gold rim and inner bevel inside a 64 px border, flat centre."""
    n = 240
    s, ctx = new(n, n)
    if dark:
        fill = [(0, rgb("#180a34", 0.94)), (1, rgb("#0c0520", 0.94))]
    else:
        fill = [(0, "#4a1c8a"), (1, "#2a0e5a")]
    rrect(ctx, 6, 8, n - 12, n - 12, 44)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.fill()
    rrect(ctx, 4, 4, n - 8, n - 10, 44)
    ctx.set_source(lin(0, 0, 0, n, GOLD_METAL) if not dark else
                   lin(0, 0, 0, n, [(0, "#8a6ad0"), (0.5, "#4a3a8a"), (1, "#7a5ac0")]))
    ctx.fill()
    rrect(ctx, 14, 14, n - 28, n - 30, 34)
    # the centre stays one flat colour (the 9-slice stretches it), the rim carries the gradient
    flat = fill[1][1] if isinstance(fill[1][1], tuple) else rgb(fill[1][1])
    ctx.set_source_rgba(*flat)
    ctx.fill()
    ctx.save()
    rrect(ctx, 14, 14, n - 28, n - 30, 34)
    ctx.clip()
    for (y0, y1, a) in ((14, 60, 0.22), ):
        ctx.rectangle(0, y0, n, y1 - y0)
        ctx.set_source(lin(0, y0, 0, y1, [(0, (1, 1, 1, a)), (1, (1, 1, 1, 0))]))
        ctx.fill()
    rrect(ctx, 14, 14, n - 28, n - 30, 34)
    ctx.set_line_width(10)
    ctx.set_source_rgba(0, 0, 0, 0.3)
    ctx.stroke()
    ctx.restore()
    rrect(ctx, 14, 14, n - 28, n - 30, 34)
    ctx.set_line_width(2)
    ctx.set_source_rgba(1, 0.95, 0.8, 0.6)
    ctx.stroke()
    return s


def topbar():
    w, h = 1080, 170
    s, ctx = new(w, h)
    ctx.rectangle(0, 0, w, h - 14)
    ctx.set_source(lin(0, 0, 0, h - 14, [(0, "#0c0424"), (0.6, "#2a0e5a"), (1, "#3e1680")]))
    ctx.fill()
    ctx.rectangle(0, h - 16, w, 8)
    ctx.set_source(lin(0, h - 16, 0, h - 8, GOLD_METAL))
    ctx.fill()
    ctx.rectangle(0, h - 8, w, 8)
    ctx.set_source(lin(0, h - 8, 0, h, [(0, (0, 0, 0, 0.5)), (1, (0, 0, 0, 0))]))
    ctx.fill()
    # faint lights along the bar's lower edge, marquee style
    for i in range(27):
        x = 20 + i * 40
        ctx.arc(x, h - 12, 3, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 0.85, 0.9)
        ctx.fill()
    return s


def bar_frame():
    w, h = 600, 64
    s, ctx = new(w, h)
    rrect(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2)
    ctx.set_source(lin(0, 0, 0, h, GOLD_METAL))
    ctx.fill()
    rrect(ctx, 8, 8, w - 16, h - 16, (h - 16) / 2)
    ctx.set_source(lin(0, 8, 0, h - 8, [(0, "#05020e"), (1, "#22104a")]))
    ctx.fill()
    return s


def bar_fill():
    w, h = 584, 48
    s, ctx = new(w, h)
    rrect(ctx, 0, 0, w, h, h / 2)
    ctx.set_source(lin(0, 0, 0, h, [(0, "#b6ff9a"), (0.45, "#3ad84a"), (0.55, "#1eb032"),
                                    (1, "#0a6a1e")]))
    ctx.fill()
    rrect(ctx, h * 0.3, 4, w - h * 0.6, h * 0.32, h * 0.16)
    ctx.set_source_rgba(1, 1, 1, 0.4)
    ctx.fill()
    return s


REEL_W, REEL_H, REEL_BORDER = 960, 576, 40


def reel_frame():
    b = REEL_BORDER
    w, h = REEL_W + 2 * b, REEL_H + 2 * b
    s, ctx = new(w, h)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    rrect(ctx, 0, 0, w, h, 44)
    rrect(ctx, b, b, REEL_W, REEL_H, 10)
    ctx.set_source(lin(0, 0, w, h, GOLD_METAL))
    ctx.fill()
    rrect(ctx, 10, 10, w - 20, h - 20, 36)
    rrect(ctx, b - 8, b - 8, REEL_W + 16, REEL_H + 16, 14)
    ctx.set_source(lin(0, 0, 0, h, [(0, "#6a2bb8"), (0.5, "#3b1670"), (1, "#200a48")]))
    ctx.fill()
    rrect(ctx, b - 8, b - 8, REEL_W + 16, REEL_H + 16, 14)
    rrect(ctx, b, b, REEL_W, REEL_H, 10)
    ctx.set_source(lin(0, b, 0, h - b, GOLD_METAL))
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    # marquee bulbs on the purple band
    per_w, per_h = 16, 10
    for i in range(per_w + 1):
        x = 22 + (w - 44) * i / per_w
        for y in (20, h - 20):
            bulb(ctx, x, y, 7)
    for i in range(1, per_h):
        y = 22 + (h - 44) * i / per_h
        for x in (20, w - 20):
            bulb(ctx, x, y, 7)
    return s


def bulb(ctx, x, y, r):
    ctx.arc(x, y, r * 2.2, 0, 2 * math.pi)
    ctx.set_source(rad(x, y, r * 2.2, [(0, (1, 0.9, 0.5, 0.55)), (1, (1, 0.8, 0.3, 0))]))
    ctx.fill()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source(rad(x, y, r, [(0, "#ffffff"), (0.5, "#fff0a0"), (1, "#e0a000")],
                       fx=x - r * 0.3, fy=y - r * 0.3))
    ctx.fill()


def reel_window_bg():
    """Five ivory drums behind the symbols, shaded dark at top and bottom like turning cylinders."""
    w, h = REEL_W, REEL_H
    s, ctx = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h), None
    ctx = cairo.Context(s)
    col_w = w / 5.0
    for i in range(5):
        x = i * col_w
        ctx.rectangle(x, 0, col_w, h)
        ctx.set_source(lin(0, 0, 0, h, [(0, "#1a0c36"), (0.18, "#4a2a86"), (0.5, "#6a44b0"),
                                        (0.82, "#4a2a86"), (1, "#1a0c36")]))
        ctx.fill()
        ctx.rectangle(x, 0, col_w, h)
        ctx.set_source(lin(x, 0, x + col_w, 0, [(0, (0, 0, 0, 0.35)), (0.2, (0, 0, 0, 0)),
                                                (0.8, (0, 0, 0, 0)), (1, (0, 0, 0, 0.35))]))
        ctx.fill()
    for i in range(1, 5):
        x = i * col_w
        ctx.rectangle(x - 3, 0, 6, h)
        ctx.set_source(lin(0, 0, 0, h, [(0, "#5a3400"), (0.5, "#f5c24a"), (1, "#5a3400")]))
        ctx.fill()
    return s


def line_highlight():
    """A glowing stroke for pay lines: uniform along x so it can be stretched and rotated."""
    w, h = 64, 48
    s, ctx = new(w, h)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(lin(0, 0, 0, h, [(0, (1, 0.8, 0.2, 0)), (0.3, (1, 0.85, 0.3, 0.45)),
                                    (0.42, (1, 0.95, 0.6, 1)), (0.5, (1, 1, 1, 1)),
                                    (0.58, (1, 0.95, 0.6, 1)), (0.7, (1, 0.85, 0.3, 0.45)),
                                    (1, (1, 0.8, 0.2, 0))]))
    ctx.fill()
    return s


def toggle(on):
    w, h = 168, 88
    s, ctx = new(w, h)
    rrect(ctx, 2, 4, w - 4, h - 6, (h - 6) / 2)
    ctx.set_source(lin(0, 0, 0, h, GOLD_METAL))
    ctx.fill()
    rrect(ctx, 8, 10, w - 16, h - 18, (h - 18) / 2)
    c = ("#0a6a1e", "#32d04a") if on else ("#1a0c36", "#3a2a5a")
    ctx.set_source(lin(0, 10, 0, h - 8, [(0, c[0]), (1, c[1])]))
    ctx.fill()
    # The words ON and OFF are labels over the art, so that they follow the language.
    kx = w - 46 if on else 46
    knob(ctx, kx, h / 2 + 1, 32)
    return s


def knob(ctx, x, y, r):
    ctx.arc(x, y + 3, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.4)
    ctx.fill()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source(rad(x, y, r, [(0, "#ffffff"), (0.7, "#e8e0f4"), (1, "#a89ac0")],
                       fx=x - r * 0.3, fy=y - r * 0.4))
    ctx.fill_preserve()
    source(ctx, "#5a4a80")
    ctx.set_line_width(2)
    ctx.stroke()


def slider_track():
    w, h = 600, 36
    s, ctx = new(w, h)
    rrect(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2)
    ctx.set_source(lin(0, 0, 0, h, GOLD_METAL))
    ctx.fill()
    rrect(ctx, 7, 7, w - 14, h - 14, (h - 14) / 2)
    ctx.set_source(lin(0, 7, 0, h - 7, [(0, "#05020e"), (1, "#2a1456")]))
    ctx.fill()
    return s


def slider_knob():
    s, ctx = new(72, 76)
    ctx.arc(36, 39, 32, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.fill()
    ctx.arc(36, 36, 32, 0, 2 * math.pi)
    ctx.set_source(lin(0, 4, 0, 68, GOLD_METAL))
    ctx.fill()
    ctx.arc(36, 36, 24, 0, 2 * math.pi)
    ctx.set_source(rad(36, 36, 24, [(0, "#fff6c0"), (1, "#e8a400")], fx=28, fy=26))
    ctx.fill()
    return s


def close_button():
    s = round_button(96, RED)
    ctx = cairo.Context(s)
    cx, cy = 48, 44
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for w, c in ((16, "#4a0008"), (10, "#ffffff")):
        ctx.move_to(cx - 16, cy - 16)
        ctx.line_to(cx + 16, cy + 16)
        ctx.move_to(cx + 16, cy - 16)
        ctx.line_to(cx - 16, cy + 16)
        ctx.set_line_width(w)
        source(ctx, c)
        ctx.stroke()
    return s


def generate():
    items = [
        ("button_spin", spin_button(False)),
        ("button_spin_pressed", spin_button(True)),
        ("button_green", push_button(400, 150, GREEN)),
        ("button_green_pressed", push_button(400, 150, GREEN, pressed=True)),
        ("button_red", push_button(400, 150, RED)),
        ("button_disabled", push_button(400, 150, GREY)),
        ("button_small", push_button(240, 110, BLUE)),
        ("button_plus", round_button(120, BLUE, glyph="+")),
        ("button_minus", round_button(120, BLUE, glyph="-")),
        ("button_settings", round_button(120, BLUE, glyph="gear")),
        ("panel", panel()),
        ("panel_dark", panel(dark=True)),
        ("topbar", topbar()),
        ("bar_frame", bar_frame()),
        ("bar_fill", bar_fill()),
        ("reel_frame", reel_frame()),
        ("reel_window_bg", reel_window_bg()),
        ("line_highlight", line_highlight()),
        ("toggle_on", toggle(True)),
        ("toggle_off", toggle(False)),
        ("slider_track", slider_track()),
        ("slider_knob", slider_knob()),
        ("close", close_button()),
    ]
    for name, img in items:
        save(img, "ui/%s.png" % name)
    return items
