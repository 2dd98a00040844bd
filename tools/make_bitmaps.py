#!/usr/bin/python3
"""Draws the toolbar, filter and solver-window bitmaps and the frame icon.

Every picture is a 24-bit BMP on the transparent colour (64,128,192), drawn
from simple shapes and DejaVu Sans glyphs. Usage: make_bitmaps.py [out_dir]
(default: data/bitmaps beside this script's parent); iconx.ico goes into the
parent of out_dir (the program's home).
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

KEY = (64, 128, 192)
INK = (20, 20, 30)
GREY = (150, 150, 150)
RED = (200, 30, 30)
GREEN = (20, 140, 40)
BLUE = (30, 60, 200)
GOLD = (230, 180, 30)
PAPER = (250, 248, 236)
SEL = (255, 220, 120)
FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def font(size):
    try:
        return ImageFont.truetype(FONT_PATH, size)
    except OSError:
        return ImageFont.load_default()


def canvas(size=24):
    img = Image.new("RGB", (size, size), KEY)
    return img, ImageDraw.Draw(img)


def text_centre(d, size, text, px, fill, dy=0):
    f = font(px)
    box = d.textbbox((0, 0), text, font=f)
    w, h = box[2] - box[0], box[3] - box[1]
    d.text(((size - w) / 2 - box[0], (size - h) / 2 - box[1] + dy), text, font=f, fill=fill)


def plate(d, size, look, fill=PAPER):
    """A rounded key plate: look 'n' normal, 's' selected, 'd' disabled."""
    face = {"n": fill, "s": SEL, "d": (210, 210, 210)}[look]
    edge = {"n": INK, "s": RED, "d": GREY}[look]
    d.rounded_rectangle([1, 1, size - 2, size - 2], radius=4, fill=face, outline=edge,
                        width=2 if look == "s" else 1)


def ink(look):
    return GREY if look == "d" else INK


def digit(n, look):
    img, d = canvas()
    plate(d, 24, look)
    text_centre(d, 24, str(n), 15, ink(look))
    return img


def mini_grid(d, x0, y0, cell, colour):
    for i in range(4):
        w = 2 if i in (0, 3) else 1
        d.line([x0 + i * cell, y0, x0 + i * cell, y0 + 3 * cell], fill=colour, width=w)
        d.line([x0, y0 + i * cell, x0 + 3 * cell, y0 + i * cell], fill=colour, width=w)


def filt(kind, look):
    """Filter buttons (30 x 30): cell, hatch, candidate, truth, plus a spare."""
    img, d = canvas(30)
    plate(d, 30, look)
    mini_grid(d, 6, 6, 6, INK)
    if kind == "b":  # cell filter: whole cells tinted
        for (c, r) in ((0, 0), (2, 1), (1, 2)):
            d.rectangle([7 + c * 6, 7 + r * 6, 11 + c * 6, 11 + r * 6], fill=BLUE)
    elif kind == "c":  # hatch: lines through an assigned cell
        d.rectangle([13, 13, 17, 17], fill=RED)
        d.line([6, 15, 24, 15], fill=RED)
        d.line([15, 6, 15, 24], fill=RED)
    elif kind == "a":  # candidate dots
        for (c, r) in ((0, 1), (1, 0), (2, 2), (1, 1)):
            d.ellipse([8 + c * 6, 8 + r * 6, 10 + c * 6, 10 + r * 6], fill=GREEN)
    elif kind == "d":  # truth: one set outlined
        d.rounded_rectangle([6, 12, 24, 18], radius=3, outline=RED, width=2)
    else:  # spare filter
        d.line([6, 6, 24, 24], fill=GOLD, width=2)
    return img


def arrow(direction, look, double=False):
    img, d = canvas()
    plate(d, 24, look)
    c = ink(look) if look != "s" else RED
    pts = {
        "l": [(6, 12), (15, 5), (15, 19)],
        "r": [(18, 12), (9, 5), (9, 19)],
        "u": [(12, 5), (5, 15), (19, 15)],
        "d": [(12, 19), (5, 9), (19, 9)],
    }[direction]
    d.polygon(pts, fill=c)
    if double:
        d.line([5, 20, 19, 20], fill=c, width=2)
    return img


def undo_arrow(direction, look):
    """Curved undo (left) and redo (right) arrows."""
    img, d = canvas()
    plate(d, 24, look)
    c = ink(look) if look != "s" else RED
    d.arc([5, 6, 19, 20], start=200, end=340 if direction == "l" else 340, fill=c, width=2)
    if direction == "l":
        d.polygon([(4, 13), (9, 8), (10, 15)], fill=c)
    else:
        d.polygon([(20, 13), (15, 8), (14, 15)], fill=c)
    return img


def letter(text, look, colour=INK, px=14):
    img, d = canvas()
    plate(d, 24, look)
    text_centre(d, 24, text, px, GREY if look == "d" else colour)
    return img


def maker(level_text, look="n"):
    """Puzzle maker: a small grid with the maker level in the corner."""
    img, d = canvas()
    plate(d, 24, look)
    mini_grid(d, 4, 4, 4, INK)
    d.rectangle([12, 12, 22, 22], fill=GOLD, outline=INK)
    f = font(8)
    box = d.textbbox((0, 0), level_text, font=f)
    d.text((17 - (box[2] - box[0]) / 2 - box[0], 17 - (box[3] - box[1]) / 2 - box[1]),
           level_text, font=f, fill=INK)
    return img


def folder(look, extra=None):
    img, d = canvas()
    plate(d, 24, look)
    c = GOLD if look != "d" else GREY
    d.polygon([(4, 8), (9, 8), (11, 10), (20, 10), (20, 19), (4, 19)], fill=c, outline=INK)
    if extra == "up":
        d.polygon([(12, 11), (8, 16), (16, 16)], fill=INK)
    elif extra == "tree":
        d.line([7, 13, 7, 17, 12, 17], fill=INK)
    elif extra == "treeo":
        d.line([7, 13, 7, 17, 12, 17], fill=INK)
        d.line([12, 13, 17, 13], fill=INK)
    return img


def magnifier(look):
    img, d = canvas()
    plate(d, 24, look)
    d.ellipse([5, 5, 15, 15], outline=ink(look), width=2)
    d.line([14, 14, 20, 20], fill=ink(look), width=3)
    return img


def solver(look):
    img, d = canvas()
    plate(d, 24, look)
    mini_grid(d, 4, 4, 5, INK)
    d.line([8, 12, 11, 16, 19, 6], fill=GREEN, width=2)
    return img


def candidates(hidden):
    img, d = canvas()
    plate(d, 24, "n")
    for r in range(3):
        for c in range(3):
            x, y = 6 + c * 5, 6 + r * 5
            d.ellipse([x, y, x + 2, y + 2], fill=GREY if hidden else BLUE)
    if hidden:
        d.line([4, 20, 20, 4], fill=RED, width=2)
    return img


def scissors(kind, look):
    """Apply-logic button: eliminations (x), assignments (a), both (ae)."""
    img, d = canvas()
    plate(d, 24, look)
    c = GREY if look == "d" else None
    if kind in ("x", "ae"):
        d.line([5, 5, 12, 12], fill=c or RED, width=2)
        d.line([12, 5, 5, 12], fill=c or RED, width=2)
    if kind in ("a", "ae"):
        text_centre(d, 24, "=", 11, c or GREEN, dy=4 if kind == "ae" else 0)
    if kind == "x":
        d.line([13, 16, 19, 16], fill=c or INK, width=2)
    return img


def colour_swatch(rgb):
    img, d = canvas()
    plate(d, 24, "n")
    d.rectangle([6, 6, 17, 17], fill=rgb, outline=INK)
    return img


def house(kind):
    img, d = canvas()
    plate(d, 24, "n")
    mini_grid(d, 3, 3, 6, GREY)
    if kind == "row":
        d.rectangle([3, 9, 21, 15], outline=RED, width=2)
    elif kind == "col":
        d.rectangle([9, 3, 15, 21], outline=RED, width=2)
    elif kind == "bit":
        d.ellipse([10, 10, 14, 14], fill=RED)
    else:
        d.rectangle([3, 3, 9, 9], outline=RED, width=2)
    return img


def target(sign, look):
    img, d = canvas()
    plate(d, 24, look)
    d.ellipse([5, 5, 19, 19], outline=ink(look), width=2)
    d.line([8, 12, 16, 12], fill=ink(look), width=2)
    if sign == "+":
        d.line([12, 8, 12, 16], fill=ink(look), width=2)
    return img


def tres(n):
    """Truth-size buttons of the solver window: n bars."""
    img, d = canvas()
    plate(d, 24, "n")
    for i in range(n):
        d.rectangle([4 + i * 2, 18 - i * 2, 5 + i * 2, 19], fill=BLUE)
    if n == 0:
        d.ellipse([9, 9, 15, 15], outline=INK)
    return img


def cursor_bitmap():
    """Board cursor: a cross-hair on the transparent colour."""
    img, d = canvas(32)
    d.line([16, 2, 16, 30], fill=INK, width=1)
    d.line([2, 16, 30, 16], fill=INK, width=1)
    d.ellipse([11, 11, 21, 21], outline=RED, width=2)
    return img


def blank():
    img, _ = canvas()
    return img


def pictures():
    p = {}
    p["none"] = blank()
    p["accept"] = letter("\u2713", "n", GREEN, 16)
    p["open"] = folder("n")
    p["open_s"] = folder("s")
    p["open2$"] = folder("n", "up")
    p["opentr$"] = folder("n", "tree")
    p["opentro$"] = folder("n", "treeo")
    p["save"] = letter("S", "n", BLUE)
    p["shs$"] = solver("n")
    p["shs$s"] = solver("s")
    p["game_s"] = maker("+", "s")
    p["game8$"] = maker("8")
    for lv in ("0", "1", "2", "3", "4", "5", "7", "9"):
        p["game%s$" % lv] = maker(lv)
    p["gamepp$"] = maker("++")
    p["cursor1$"] = cursor_bitmap()
    for dname in ("l", "r", "u", "d"):
        p["lbut%s$" % dname] = arrow(dname, "n")
        p["lbut%s$s" % dname] = arrow(dname, "s")
    p["xx_row"], p["xx_col"], p["xx_bit"], p["xx_box"] = (house(k) for k in ("row", "col", "bit", "box"))
    p["expo2$"] = magnifier("n")
    p["exp$m"] = magnifier("s")
    p["find2$"] = letter("F", "n", BLUE)
    for n in range(1, 10):
        p["n%d$" % n] = digit(n, "n")
        p["n%d$s" % n] = digit(n, "s")
        p["n%d$d" % n] = digit(n, "d")
    # Undo uses the left-curving arrow, redo the right-curving one.
    p["arr2$r"] = undo_arrow("l", "n")
    p["arr2r$s"] = undo_arrow("l", "s")
    p["arr2r$d"] = undo_arrow("l", "d")
    p["arr2$l"] = undo_arrow("r", "n")
    p["arr2l$s"] = undo_arrow("r", "s")
    p["arr2l$d"] = undo_arrow("r", "d")
    p["cand$a"] = candidates(False)
    p["cand$b"] = candidates(True)
    for k in ("b", "c", "a", "d", "e"):
        p["filt$%s" % k] = filt(k, "n")
        p["filt$%ss" % k] = filt(k, "s")
    p["dead2$"] = letter("\u2020", "n", INK)
    p["help2$"] = letter("?", "n", BLUE)
    for m, col in (("a", GREEN), ("c", BLUE), ("t", RED)):
        for look in ("n", "s", "d"):
            p["mode%s$%s" % (m, "" if look == "n" else look)] = letter(m.upper(), look, col)
    p["cutex$"] = scissors("x", "n")
    p["cutax$"] = scissors("a", "n")
    p["cutaex$"] = scissors("ae", "n")
    p["cutax$d"] = scissors("ae", "d")
    for i, rgb in enumerate(((220, 40, 40), (40, 170, 60), (150, 60, 170), (230, 210, 40), (40, 90, 220)), 1):
        p["color%d$" % i] = colour_swatch(rgb)
    p["cm_del$"] = letter("\u2212", "n", RED, 16)
    p["tarplus$"] = target("+", "n")
    p["tarplus$s"] = target("+", "s")
    p["tarmin$"] = target("-", "n")
    p["tarmin$s"] = target("-", "s")
    for n in range(8):
        p["tres%d$" % n] = tres(n)
    return p


def icon():
    img = Image.new("RGB", (32, 32), PAPER)
    d = ImageDraw.Draw(img)
    for i in range(4):
        w = 2 if i in (0, 3) else 1
        d.line([2 + i * 9, 2, 2 + i * 9, 29], fill=INK, width=w)
        d.line([2, 2 + i * 9, 29, 2 + i * 9], fill=INK, width=w)
    f = font(9)
    for (c, r, t) in ((0, 0, "5"), (1, 1, "3"), (2, 2, "9")):
        d.text((5 + c * 9, 3 + r * 9), t, font=f, fill=BLUE)
    return img


def tree_icon(state, branch):
    """Selector tree icons (16 x 16): a dot for a method, a box for a branch,
    coloured by state: grey off, blue find, red priority, gold the fourth."""
    colours = {0: (160, 160, 160), 1: BLUE, 2: RED, 3: GOLD}
    img = Image.new("RGB", (16, 16), KEY)
    d = ImageDraw.Draw(img)
    if not branch:
        d.ellipse([3, 3, 12, 12], fill=colours[state], outline=INK)
    elif state == 4:  # mixed with priority: red and blue halves
        d.rectangle([2, 2, 13, 13], fill=BLUE, outline=INK)
        d.polygon([(3, 13), (13, 3), (13, 13)], fill=RED)
    elif state == 3:  # mixed: grey and blue halves
        d.rectangle([2, 2, 13, 13], fill=BLUE, outline=INK)
        d.polygon([(3, 13), (13, 3), (13, 13)], fill=colours[0])
    else:
        d.rectangle([2, 2, 13, 13], fill=colours[state], outline=INK)
    return img


def yield_icon():
    img = Image.new("RGB", (16, 16), KEY)
    d = ImageDraw.Draw(img)
    d.polygon([(1, 2), (14, 2), (7, 14)], fill=(250, 250, 250), outline=RED)
    return img


def smile(n):
    """Rating faces 1 (easy, green and smiling) to 6 (hard, red and frowning)."""
    shades = [(60, 180, 60), (140, 200, 60), (230, 210, 40), (240, 160, 40), (230, 90, 40), (200, 30, 30)]
    img = Image.new("RGB", (16, 16), KEY)
    d = ImageDraw.Draw(img)
    d.ellipse([0, 0, 15, 15], fill=shades[n - 1], outline=INK)
    d.rectangle([4, 4, 5, 5], fill=INK)
    d.rectangle([10, 4, 11, 5], fill=INK)
    if n <= 2:
        d.arc([4, 6, 11, 12], 20, 160, fill=INK)
    elif n <= 4:
        d.line([(4, 11), (11, 11)], fill=INK)
    else:
        d.arc([4, 10, 11, 16], 200, 340, fill=INK)
    return img


def solver_icon():
    img = Image.new("RGB", (32, 32), PAPER)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 31, 31], outline=INK)
    for i in range(4):
        d.line([4, 6 + i * 7, 27, 6 + i * 7], fill=GREY)
    d.line([6, 20, 12, 26, 26, 6], fill=GREEN, width=3)
    return img


def icons():
    """The solver window's icon files."""
    p = {}
    for s in range(4):
        p["tree%d" % s] = tree_icon(s, False)
    for s in range(5):
        p["rtree%d" % s] = tree_icon(s, True)
    p["yield"] = yield_icon()
    for n in range(1, 7):
        p["smile%d" % n] = smile(n)
    return p


def save_icon(img, path):
    """A 16 x 16 or 32 x 32 icon with the key colour transparent."""
    rgba = img.convert("RGBA")
    rgba.putdata([(r, g, b, 0) if (r, g, b) == KEY else (r, g, b, 255) for (r, g, b, _) in rgba.getdata()])
    rgba.save(path, "ICO", sizes=[img.size])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "bitmaps")
    os.makedirs(out, exist_ok=True)
    pics = pictures()
    for name, img in sorted(pics.items()):
        img.save(os.path.join(out, name + ".bmp"), "BMP")
    icon().save(os.path.join(out, "..", "iconx.ico"), "ICO", sizes=[(32, 32)])
    ics = icons()
    for name, img in sorted(ics.items()):
        save_icon(img, os.path.join(out, name + ".ico"))
    save_icon(solver_icon(), os.path.join(out, "shs.ico"))
    print("%d bitmaps, %d icons and iconx.ico written to %s" % (len(pics), len(ics) + 1, out))


if __name__ == "__main__":
    main()
