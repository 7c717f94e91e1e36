"""Currency icons (128x128): coins, dollars, vouchers and a gem, plus the small particle sprites."""

import math

from common import (GOLD_METAL, GOLD_TEXT, ellipse, finish_sticker, label, lin, new, poly, rad,
                    rrect, save, source, sparkle)


def coin_face(ctx, cx, cy, r, glyph="C", dark="#7a4400", face=("#ffe27a", "#d08a00"),
              rim=GOLD_METAL, text=GOLD_TEXT, text_stroke="#6a3a00"):
    ctx.arc(cx, cy + r * 0.08, r, 0, 2 * math.pi)
    source(ctx, dark)
    ctx.fill()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(lin(cx - r, cy - r, cx + r, cy + r, rim))
    ctx.fill()
    ctx.arc(cx, cy, r * 0.8, 0, 2 * math.pi)
    ctx.set_source(rad(cx, cy, r * 0.8, [(0, face[0]), (1, face[1])], fx=cx - r * 0.3,
                       fy=cy - r * 0.3))
    ctx.fill_preserve()
    source(ctx, dark)
    ctx.set_line_width(max(1.5, r * 0.04))
    ctx.stroke()
    if glyph:
        label(ctx, glyph, cx, cy, r * 1.0, text, stroke=text_stroke, stroke_w=r * 0.1,
              shadow=False)
    ellipse(ctx, cx - r * 0.38, cy - r * 0.5, r * 0.3, r * 0.12, -0.6)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.fill()


def coin(ctx):
    coin_face(ctx, 64, 62, 50, glyph="\u2605")


def dollar(ctx):
    coin_face(ctx, 64, 62, 50, glyph="$", dark="#064a1c", face=("#9dffb0", "#17a844"),
              rim=[(0, "#0a5a22"), (0.25, "#a8ffbe"), (0.5, "#2ad060"), (0.8, "#0a6a2a"),
                   (1, "#7af09a")],
              text=[(0, "#ffffff"), (1, "#d8ffe0")], text_stroke="#04401a")


def voucher(ctx):
    # a ticket with punched half-circle notches and a perforation line
    x, y, w, h = 10, 30, 108, 70
    ctx.save()
    ctx.translate(64, 64)
    ctx.rotate(-0.18)
    ctx.translate(-64, -64)
    rrect(ctx, x, y, w, h, 10)
    ctx.new_sub_path()
    ctx.arc(x, y + h / 2, 11, 0, 2 * math.pi)
    ctx.new_sub_path()
    ctx.arc(x + w, y + h / 2, 11, 0, 2 * math.pi)
    ctx.set_fill_rule(1)  # even-odd: the notches punch holes in the ticket
    ctx.set_source(lin(0, y, 0, y + h, [(0, "#ff7ad0"), (1, "#b0148a")]))
    ctx.fill_preserve()
    source(ctx, "#4a0438")
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.set_fill_rule(0)
    ctx.set_dash([5, 5])
    ctx.move_to(x + w * 0.68, y + 6)
    ctx.line_to(x + w * 0.68, y + h - 6)
    ctx.set_source_rgba(1, 1, 1, 0.75)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.set_dash([])
    label(ctx, "$", x + w * 0.34, y + h / 2, 46, GOLD_TEXT, stroke="#4a0438", stroke_w=5,
          shadow=False)
    label(ctx, "\u2605", x + w * 0.84, y + h / 2, 22, "#fff0a0", stroke=None, shadow=False)
    rrect(ctx, x + 4, y + 4, w - 8, h * 0.35, 8)
    ctx.set_source(lin(0, y, 0, y + h * 0.4, [(0, (1, 1, 1, 0.4)), (1, (1, 1, 1, 0))]))
    ctx.fill()
    ctx.restore()


def gem(ctx):
    from symbols import brilliant
    brilliant(ctx, 64, 66, 104, 84, "#ffe0ff", "#c04cff", "#4a0a8a")
    sparkle(ctx, 40, 34, 12)


def star_particle():
    s, ctx = new(64, 64)
    ctx.set_source(rad(32, 32, 32, [(0, (1, 1, 0.9, 0.9)), (0.3, (1, 0.85, 0.4, 0.35)),
                                    (1, (1, 0.8, 0.3, 0))]))
    ctx.paint()
    sparkle(ctx, 32, 32, 30)
    sparkle(ctx, 32, 32, 18)
    return s


def coin_particle():
    art, ctx = new(64, 64)
    coin_face(ctx, 32, 31, 25, glyph="\u2605")
    return finish_sticker(art, outline=2, shadow=None)


def glow():
    s, ctx = new(256, 256)
    ctx.set_source(rad(128, 128, 128, [(0, (1, 1, 1, 1)), (0.25, (1, 1, 1, 0.6)),
                                       (0.6, (1, 1, 1, 0.18)), (1, (1, 1, 1, 0))]))
    ctx.paint()
    return s


def generate():
    made = []
    for name, draw in (("coin", coin), ("dollar", dollar), ("voucher", voucher), ("gem", gem)):
        art, ctx = new(128, 128)
        draw(ctx)
        img = finish_sticker(art, outline=4, shadow=(0, 4), shadow_blur=4)
        save(img, "icons/%s.png" % name)
        made.append((name, img))
    for name, fn in (("star_particle", star_particle), ("coin_particle", coin_particle),
                     ("glow", glow)):
        img = fn()
        save(img, "ui/%s.png" % name)
        made.append((name, img))
    return made


# poly is re-exported for scenes that draw tickets and gems the same way
__all__ = ["coin_face", "generate", "poly"]
