"""Shared drawing helpers and the checks every picture must pass."""

import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"

# The game turns any colour whose red, green and blue are all below 8 into
# its transparent key, so in colour-keyed pictures anything that dark is
# either made pure black on purpose or must be lifted.
KEY_LIMIT = 8


# Every word in every picture is set in one face, coloured as the game's
# own glyph strips are: cream at the top of the capitals running to gold at
# the baseline, with a dark red outline.
LETTER_FONT = "DejaVuSans-Bold.ttf"
LETTER_NARROW = "DejaVuSansCondensed-Bold.ttf"
LETTER_TOP = (255, 252, 226)
LETTER_BOTTOM = (255, 196, 72)
LETTER_OUTLINE = (128, 36, 16)


class AssetError(Exception):
    pass


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c1, c2))


def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(v)


def supersampled(size, factor, draw_fn, mode="RGB", background=(0, 0, 0)):
    """Draw at factor times the size and shrink with a box filter, which
    gives smooth edges from Pillow's aliased primitives."""
    w, h = size
    big = Image.new(mode, (w * factor, h * factor), background)
    draw_fn(big, ImageDraw.Draw(big), factor)
    return big.resize((w, h), Image.BOX)


def lettering(img, text, size, xy, anchor="ms", outline=2,
              outline_colour=LETTER_OUTLINE, shadow=None, top=LETTER_TOP,
              bottom=LETTER_BOTTOM, face=LETTER_FONT):
    """Paints text onto img (RGB) in place, in the pictures' one style.
    anchor is a Pillow anchor on the baseline ("ls", "ms", "rs"), so
    words placed on one row share their baseline; the colour runs over
    the height of the capitals. shadow: (dx, dy, colour) under the outline.
    Drawn at four times the size so the outline comes out round."""
    f = 4
    fnt = font(face, size * f)
    x, y = xy
    w, h = img.size
    m = Image.new("L", (w * f, h * f), 0)
    ImageDraw.Draw(m).text((x * f, y * f), text, font=fnt, fill=255,
                           anchor=anchor)
    if outline:
        # a blur cut low grows every stroke by about the outline's width
        o = m.filter(ImageFilter.GaussianBlur(outline * f / 1.9)).point(
            lambda v: 255 if v > 8 else 0)
        o = Image.composite(Image.new("L", m.size, 255), o, m)
    else:
        o = m
    small = {k: v.resize((w, h), Image.BOX) for k, v in (("m", m), ("o", o))}
    if shadow:
        dx, dy, col = shadow
        s = small["o"].transform((w, h), Image.AFFINE, (1, 0, -dx, 0, 1, -dy))
        img.paste(Image.new("RGB", img.size, col), (0, 0), s)
    if outline:
        img.paste(Image.new("RGB", img.size, outline_colour), (0, 0),
                  small["o"])
    cap_top = y + font(face, size).getbbox("H", anchor="ls")[1]
    layer = Image.new("RGB", img.size)
    lp = layer.load()
    box = small["m"].getbbox()
    if box:
        for yy in range(box[1], box[3]):
            t = min(1.0, max(0.0, (yy + 0.5 - cap_top) / max(1, y - cap_top)))
            c = mix(top, bottom, t)
            for xx in range(box[0], box[2]):
                lp[xx, yy] = c
    img.paste(layer, (0, 0), small["m"])
    return img


def snap_key(img):
    """Makes every pixel the game would take as transparent pure black."""
    px = img.load()
    w, h = img.size
    for y in range(h):
        for x in range(w):
            r, g, b = px[x, y]
            if r < KEY_LIMIT and g < KEY_LIMIT and b < KEY_LIMIT:
                px[x, y] = (0, 0, 0)
    return img


def native(c):
    """The 16-bit pixel the game's loader makes of an 8-bit colour."""
    r, g, b = c
    return (r & 0xF8) << 8 | (g & 0xF8) << 3 | b >> 3


# --- checks -----------------------------------------------------------

def check_size(name, img, size):
    if img.size != tuple(size):
        raise AssetError(f"{name}: size {img.size}, expected {size}")


def check_opaque(name, img):
    if img.mode != "RGB":
        raise AssetError(f"{name}: mode {img.mode}, expected RGB")


def check_keyed(name, img):
    """Pure black is transparent; nothing else may fall to the key."""
    check_opaque(name, img)
    for c in set(img.getdata()):
        if c != (0, 0, 0) and native(c) == 0:
            raise AssetError(f"{name}: colour {c} would turn transparent")


def check_black(name, img, box):
    """box: x0, y0, x1, y1 inclusive; every pixel there must be black."""
    x0, y0, x1, y1 = box
    px = img.load()
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if native(px[x, y]) != 0:
                raise AssetError(f"{name}: pixel ({x},{y}) = {px[x, y]} "
                                 f"inside the area {box} that must stay clear")


def heart_points(cx, cy, s, n):
    """The classic heart curve, n points around (cx, cy) at scale s."""
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t)
              - math.cos(4 * t))
        pts.append((cx + x * s, cy + y * s))
    return pts
