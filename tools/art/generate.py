#!/usr/bin/python3
"""Draws every picture of the game into assets/art/ (run with Debian's python3: it needs cairo).

    /usr/bin/python3 tools/art/generate.py            # everything
    /usr/bin/python3 tools/art/generate.py symbols ui # only some groups
    /usr/bin/python3 tools/art/generate.py --sheet /tmp/sheet.png  # also a contact sheet to review

Groups: symbols, icons, ui, scenes (piggy, wheel, logo), backgrounds, chests.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cairo  # noqa: E402

import backgrounds  # noqa: E402
import chests  # noqa: E402
import icons  # noqa: E402
import scenes  # noqa: E402
import symbols  # noqa: E402
import ui  # noqa: E402

GROUPS = {
    "symbols": symbols.generate,
    "icons": icons.generate,
    "ui": ui.generate,
    "scenes": scenes.generate,
    "backgrounds": backgrounds.generate,
    "chests": chests.generate,
}


def contact_sheet(path, images, cell=160, cols=8):
    """A review sheet on a checkerboard, so transparency and outlines are easy to judge."""
    rows = (len(images) + cols - 1) // cols
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, cols * cell, rows * cell)
    ctx = cairo.Context(surf)
    for y in range(0, rows * cell, 16):
        for x in range(0, cols * cell, 16):
            v = 0.35 if (x // 16 + y // 16) % 2 else 0.45
            ctx.set_source_rgb(v, v * 0.9, v * 1.1)
            ctx.rectangle(x, y, 16, 16)
            ctx.fill()
    for i, (_, img) in enumerate(images):
        x, y = (i % cols) * cell, (i // cols) * cell
        k = min(1.0, (cell - 8) / max(img.get_width(), img.get_height()))
        ctx.save()
        ctx.translate(x + (cell - img.get_width() * k) / 2, y + (cell - img.get_height() * k) / 2)
        ctx.scale(k, k)
        ctx.set_source_surface(img, 0, 0)
        ctx.paint()
        ctx.restore()
    surf.write_to_png(path)


def main(argv):
    sheet = None
    if "--sheet" in argv:
        i = argv.index("--sheet")
        sheet = argv[i + 1]
        argv = argv[:i] + argv[i + 2:]
    wanted = argv or list(GROUPS)
    made = []
    for name in wanted:
        made += GROUPS[name]() or []
    if sheet:
        contact_sheet(sheet, made)


if __name__ == "__main__":
    main(sys.argv[1:])
