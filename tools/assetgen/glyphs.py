"""The two glyph strips: 58 cells, '!' to 'Z', each glyph left-aligned."""

from PIL import Image, ImageDraw

from common import (AssetError, LETTER_BOTTOM, LETTER_FONT, LETTER_NARROW,
                    LETTER_OUTLINE, LETTER_TOP, font, mix)

FIRST, LAST = 33, 90
CELLS = LAST - FIRST + 1

# size name: cell width, cell height, font size, outline radius, baseline
STRIPS = {
    102: (19, 20, 15, 1, 1),
    167: (38, 40, 31, 2, 3),
}

TOP_FILL = LETTER_TOP
BOTTOM_FILL = LETTER_BOTTOM
OUTLINE = LETTER_OUTLINE


def dilate(mask, radius):
    """Binary dilation with a round brush."""
    w, h = mask.size
    src = mask.load()
    out = Image.new("L", mask.size, 0)
    dst = out.load()
    offsets = [(dx, dy) for dy in range(-radius, radius + 1)
               for dx in range(-radius, radius + 1)
               if dx * dx + dy * dy <= radius * radius + radius]
    for y in range(h):
        for x in range(w):
            if src[x, y]:
                for dx, dy in offsets:
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < w and 0 <= yy < h:
                        dst[xx, yy] = 255
    return out


def render_glyph(ch, cw, chh, size, radius, lift):
    pad = 8
    fnt = font(LETTER_FONT, size)
    if fnt.getbbox(ch)[2] - fnt.getbbox(ch)[0] + 2 * radius > cw:
        fnt = font(LETTER_NARROW, size)
    big = (cw + 2 * pad, chh + 2 * pad)
    cov = Image.new("L", big, 0)
    ImageDraw.Draw(cov).text((pad, pad - lift), ch, font=fnt, fill=255)
    core = cov.point(lambda v: 255 if v >= 96 else 0)
    ink = dilate(core, radius)
    bbox = ink.getbbox()
    if bbox is None:
        raise AssetError(f"glyph {ch!r} has no ink")
    x0, y0, x1, y1 = bbox
    if x1 - x0 > cw:
        raise AssetError(f"glyph {ch!r} is {x1 - x0} wide, cell is {cw}")
    if y0 < pad or y1 > pad + chh:
        raise AssetError(f"glyph {ch!r} leaves its cell vertically")
    # Cap height decides the gradient so every letter shades alike.
    cap_top = pad - lift + fnt.getbbox("H")[1]
    cap_bottom = pad - lift + fnt.getbbox("H")[3]
    cell = Image.new("RGB", (cw, chh), (0, 0, 0))
    cp = cell.load()
    ip, vp = ink.load(), cov.load()
    for y in range(y0, y1):
        t = min(1.0, max(0.0, (y - cap_top) / max(1, cap_bottom - cap_top)))
        fill = mix(TOP_FILL, BOTTOM_FILL, t)
        for x in range(x0, x1):
            if ip[x, y]:
                a = vp[x, y] / 255.0 if vp[x, y] >= 96 else 0.0
                cp[x - x0, y - pad] = mix(OUTLINE, fill, a)
    return cell


def make_strip(res_id):
    cw, chh, size, radius, lift = STRIPS[res_id]
    strip = Image.new("RGB", (cw, chh * CELLS), (0, 0, 0))
    for n in range(CELLS):
        strip.paste(render_glyph(chr(FIRST + n), cw, chh, size, radius, lift),
                    (0, n * chh))
    return strip


def glyph_widths(strip, cell_h):
    """What the game measures: the rightmost inked column of each cell."""
    px = strip.load()
    widths = []
    for n in range(CELLS):
        right = -1
        for x in range(strip.size[0]):
            for y in range(n * cell_h, (n + 1) * cell_h):
                if px[x, y] != (0, 0, 0):
                    right = x
                    break
        widths.append(right)
    return widths


def check_strip(res_id, strip):
    cw, chh = STRIPS[res_id][:2]
    for n, right in enumerate(glyph_widths(strip, chh)):
        if right < 0:
            raise AssetError(f"{res_id}: glyph {chr(FIRST + n)!r} is empty")
    px = strip.load()
    for n in range(CELLS):
        left = min(x for x in range(cw) for y in range(n * chh, (n + 1) * chh)
                   if px[x, y] != (0, 0, 0))
        if left > 1:
            raise AssetError(f"{res_id}: glyph {chr(FIRST + n)!r} starts "
                             f"at column {left}")


_strips = {}


def strip(res_id):
    if res_id not in _strips:
        _strips[res_id] = make_strip(res_id)
    return _strips[res_id]


def text_width(text, res_id=102):
    """The game's measure of a line: each glyph's last inked column + 2,
    a space as wide as 'A'."""
    chh = STRIPS[res_id][1]
    widths = glyph_widths(strip(res_id), chh)
    w = 0
    for ch in text.upper():
        if ch == " ":
            w += widths[ord("A") - FIRST]
        elif FIRST <= ord(ch) <= LAST:
            w += widths[ord(ch) - FIRST] + 2
    return w


def draw_text(img, text, x, y, res_id=102):
    """Pastes text into img in the game's own glyph cells, where the game
    would draw it at (x, y): so a label drawn here sits on exactly the
    baseline of a value the game draws on the same row."""
    cw, chh = STRIPS[res_id][:2]
    src = strip(res_id)
    widths = glyph_widths(src, chh)
    sp, dp = src.load(), img.load()
    pen = x
    for ch in text.upper():
        if ch == " ":
            pen += widths[ord("A") - FIRST]
            continue
        if not FIRST <= ord(ch) <= LAST:
            continue
        n = ord(ch) - FIRST
        for j in range(chh):
            for i in range(cw):
                c = sp[i, n * chh + j]
                if c != (0, 0, 0) and 0 <= pen + i < img.size[0] and \
                        0 <= y + j < img.size[1]:
                    dp[pen + i, y + j] = c
        pen += widths[n] + 2
    return pen
