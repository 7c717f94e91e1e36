"""The chest of the chest mini game: closed and opened (the opened one is the treasure symbol's drawing)."""

import math

from common import GOLD_METAL, lin, rrect, save, source, sparkle
import symbols


def closed_chest(ctx):
    # domed lid over the same front box as the open chest, with its lock shut
    ctx.move_to(28, 132)
    ctx.line_to(28, 96)
    ctx.curve_to(28, 40, 228, 40, 228, 96)
    ctx.line_to(228, 132)
    ctx.close_path()
    ctx.set_source(lin(0, 48, 0, 132, [(0, "#c87a30"), (1, "#6a300a")]))
    ctx.fill_preserve()
    source(ctx, "#2a1000")
    ctx.set_line_width(4)
    ctx.stroke()
    for x in (48, 196):
        ctx.move_to(x + 7, 132)
        ctx.line_to(x + 7, 62 if x == 48 else 62)
        ctx.set_line_width(14)
        ctx.set_source(lin(x, 0, x + 14, 0, GOLD_METAL))
        ctx.stroke()
    rrect(ctx, 28, 128, 200, 100, 12)
    ctx.set_source(lin(0, 128, 0, 228, [(0, "#b0601e"), (1, "#4a1e04")]))
    ctx.fill_preserve()
    source(ctx, "#2a1000")
    ctx.stroke()
    for y in (160, 200):
        ctx.move_to(32, y)
        ctx.line_to(224, y)
        ctx.set_source_rgba(0.2, 0.08, 0, 0.5)
        ctx.set_line_width(3)
        ctx.stroke()
    for x in (48, 196):
        rrect(ctx, x, 128, 14, 100, 3)
        ctx.set_source(lin(x, 0, x + 14, 0, GOLD_METAL))
        ctx.fill()
    rrect(ctx, 24, 122, 208, 16, 5)
    ctx.set_source(lin(0, 122, 0, 138, GOLD_METAL))
    ctx.fill()
    rrect(ctx, 106, 112, 44, 56, 8)
    ctx.set_source(lin(106, 0, 150, 0, GOLD_METAL))
    ctx.fill_preserve()
    source(ctx, "#4a2c00")
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.arc(128, 134, 6, 0, 2 * math.pi)
    source(ctx, "#2a1000")
    ctx.fill()
    ctx.rectangle(125, 134, 6, 18)
    ctx.fill()
    sparkle(ctx, 70, 70, 16)


def generate():
    made = []
    for name, draw in (("chest_closed", closed_chest), ("chest_open", symbols.treasure)):
        img = symbols.render_symbol(draw)
        save(img, "icons/%s.png" % name)
        made.append((name, img))
    return made
