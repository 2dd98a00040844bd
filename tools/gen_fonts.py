#!/usr/bin/python3
"""Makes the seven bitmap fonts of data/gfonts/ from Debian's DejaVu fonts.

Each .sfo file is a 128-byte header (a text signature, not read by the
program) followed by glyphs x rows x cell_width pixel codes: 7 ink, 0
background, 8 end of the glyph row (its column is the glyph's width).

Usage: tools/gen_fonts.py [--out DIR] [--preview DIR]
Needs python3-pil and fonts-dejavu-core (Debian).
"""
import argparse
import os
import sys

from PIL import Image, ImageDraw, ImageFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/"

# file, line_height, cell_width, rows, glyphs: the engine's font table.
# Then the source face, its pixel size, the fixed advance of monospaced
# faces (None: proportional, each glyph as wide as its advance) and, where the
# face is too tall for the rows, the baseline row (descenders then lose rows).
FONTS = [
    ("pc6x8.sfo", 8, 8, 8, 256, "DejaVuSansMono.ttf", 9, 6, 7),
    ("pc8x16.sfo", 16, 8, 16, 256, "DejaVuSansMono.ttf", 13, 8),
    ("helv15.sfo", 15, 16, 16, 128, "DejaVuSans.ttf", 14, None),
    ("xm8x16b.sfo", 16, 8, 16, 256, "DejaVuSansMono-Bold.ttf", 13, 8),
    ("helv29b.sfo", 29, 22, 29, 128, "DejaVuSans-Bold.ttf", 26, None),
    ("helv22b.sfo", 22, 16, 22, 128, "DejaVuSans-Bold.ttf", 20, None),
    ("cour20b.sfo", 20, 16, 20, 128, "DejaVuSansMono-Bold.ttf", 18, 11),
]

INK, BACK, ROW_END = 7, 0, 8
HEADER_SIZE = 128


def char_of(code):
    """The character shown for a glyph code: ASCII and Latin-1, else none."""
    if 32 <= code < 127 or 160 <= code < 256:
        return chr(code)
    return None


def ink_box(font, ch):
    """Ink bounds (left, top, right, bottom) relative to the pen at the baseline."""
    box = font.getbbox(ch, anchor="ls")
    return box


def layout(font, glyph_count):
    """Baseline row that keeps the printable glyphs' ink inside the rows."""
    top, bottom = 0, 0
    for code in range(32, min(glyph_count, 127)):
        ch = chr(code)
        l, t, r, b = ink_box(font, ch)
        if r > l:
            top = min(top, t)
            bottom = max(bottom, b)
    return top, bottom


def digit_bearing(font):
    """Smallest left bearing of the digits: proportional glyphs move left by it,
    so that a digit's ink starts in column 0 as the board's shapes expect."""
    left = None
    for d in "0123456789":
        img = Image.new("L", (64, 64), 0)
        draw = ImageDraw.Draw(img)
        draw.fontmode = "1"
        draw.text((0, 40), d, fill=255, font=font, anchor="ls")
        box = img.getbbox()
        if box and (left is None or box[0] < left):
            left = box[0]
    return left or 0


def render_glyph(font, ch, cell_width, rows, baseline, fixed, shift):
    """Pixel codes of one glyph, rows x cell_width, row by row."""
    if ch is None:
        width = fixed if fixed else max(1, cell_width // 3)
        return bitmap_codes([[False] * cell_width for _ in range(rows)], width, cell_width)
    advance = round(font.getlength(ch))
    if fixed:
        width = fixed
        l, _, r, _ = ink_box(font, ch)
        # Centre the ink in the fixed advance.
        pen_x = (fixed - (r - l)) // 2 - l if r > l else 0
    else:
        width = max(1, min(advance - shift, cell_width))
        pen_x = -shift
    # Drawn with room above the rows: a glyph whose ink would start above row 0
    # (the dot of an i in the small font) moves down to it, losing its bottom rows.
    margin = rows
    img = Image.new("L", (cell_width, rows + margin), 0)
    draw = ImageDraw.Draw(img)
    draw.fontmode = "1"
    draw.text((pen_x, baseline + margin), ch, fill=255, font=font, anchor="ls")
    box = img.getbbox()
    first = min(margin, box[1]) if box else margin
    px = img.load()
    ink = [[px[x, first + y] > 127 for x in range(cell_width)] for y in range(rows)]
    return bitmap_codes(ink, width, cell_width)


def bitmap_codes(ink, width, cell_width):
    out = bytearray()
    for row in ink:
        for x in range(cell_width):
            if x < width:
                out.append(INK if row[x] else BACK)
            elif x == width:
                out.append(ROW_END)
            else:
                out.append(BACK)
    return out


def make_font(entry):
    name, line_height, cell_width, rows, glyphs, face, size, fixed = entry[:8]
    font = ImageFont.truetype(DEJAVU + face, size)
    top, bottom = layout(font, glyphs)
    # Put the baseline so that the descenders end on the last row.
    baseline = rows - bottom
    if baseline + top < 0:
        baseline = -top
    if len(entry) > 8:
        baseline = entry[8]
    header = bytearray(HEADER_SIZE)
    sig = ("QUELT bitmap font %s: %d glyphs of %dx%d, from %s at %d px"
           % (name, glyphs, cell_width, rows, face, size)).encode("ascii")
    header[: len(sig)] = sig
    shift = 0 if fixed else max(0, digit_bearing(font))
    body = bytearray()
    for code in range(glyphs):
        body += render_glyph(font, char_of(code), cell_width, rows, baseline, fixed, shift)
    assert len(body) == glyphs * rows * cell_width
    return bytes(header + body)


def preview(data, entry, path):
    """PNG of the printable glyphs, 16 to a line, drawn as the engine would."""
    name, line_height, cell_width, rows, glyphs = entry[:5]
    scale = 3
    first, last = 32, min(glyphs, 127)
    count = last - first
    cols = 16
    lines = (count + cols - 1) // cols
    img = Image.new("RGB", ((cell_width + 2) * cols * scale, (rows + 2) * lines * scale),
                    (236, 234, 216))
    px = img.load()
    for i in range(count):
        code = first + i
        base = HEADER_SIZE + code * rows * cell_width
        ox = (i % cols) * (cell_width + 2)
        oy = (i // cols) * (rows + 2)
        for r in range(rows):
            for c in range(cell_width):
                v = data[base + r * cell_width + c]
                if v == ROW_END:
                    break
                colour = (0, 0, 3) if v == INK else (255, 255, 255)
                for sy in range(scale):
                    for sx in range(scale):
                        px[(ox + c) * scale + sx, (oy + r) * scale + sy] = colour
    img.save(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(here, "..", "data", "gfonts"))
    ap.add_argument("--preview", default=None)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for entry in FONTS:
        data = make_font(entry)
        with open(os.path.join(args.out, entry[0]), "wb") as f:
            f.write(data)
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            preview(data, entry, os.path.join(args.preview, entry[0] + ".png"))
        print("%s: %d bytes" % (entry[0], len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
