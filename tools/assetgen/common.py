"""Shared drawing helpers and the checks every picture must pass."""

import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"

# The game turns any colour whose red, green and blue are all below 8 into
# its transparent key, so in colour-keyed pictures anything that dark is
# either made pure black on purpose or must be lifted.
KEY_LIMIT = 8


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


def vertical_gradient(size, stops):
    """stops: list of (position 0..1, colour)."""
    w, h = size
    img = Image.new("RGB", size)
    px = img.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for i in range(len(stops) - 1):
            p0, c0 = stops[i]
            p1, c1 = stops[i + 1]
            if p0 <= t <= p1:
                c = mix(c0, c1, (t - p0) / max(1e-9, p1 - p0))
                break
        else:
            c = stops[-1][1]
        for x in range(w):
            px[x, y] = c
    return img


def text_mask(text, fnt, size, xy, anchor="mm", factor=1):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).text(xy, text, font=fnt, fill=255, anchor=anchor)
    return m


def outlined_text(img, text, fnt, xy, fill, outline, width, anchor="mm",
                  shadow=None):
    """Paints lettering with a solid outline onto img (RGB), in place.
    fill may be a colour or a function row -> colour for a gradient."""
    m = text_mask(text, fnt, img.size, xy, anchor)
    o = m.filter(ImageFilter.MaxFilter(2 * width + 1)) if width else m
    if shadow:
        dx, dy, col = shadow
        s = o.transform(o.size, Image.AFFINE, (1, 0, -dx, 0, 1, -dy))
        img.paste(Image.new("RGB", img.size, col), (0, 0), s)
    img.paste(Image.new("RGB", img.size, outline), (0, 0), o)
    if callable(fill):
        bbox = m.getbbox()
        layer = Image.new("RGB", img.size)
        lp = layer.load()
        if bbox:
            for y in range(bbox[1], bbox[3]):
                c = fill((y - bbox[1]) / max(1, bbox[3] - bbox[1] - 1))
                for x in range(bbox[0], bbox[2]):
                    lp[x, y] = c
        img.paste(layer, (0, 0), m)
    else:
        img.paste(Image.new("RGB", img.size, fill), (0, 0), m)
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
