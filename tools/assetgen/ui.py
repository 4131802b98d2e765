"""Buttons, panel corners and the full-screen pictures."""

import math
import random

from PIL import Image, ImageDraw, ImageFilter

import glyphs
import photos
from common import (LETTER_FONT, LETTER_NARROW, check_black, font, heart_points, lettering,
                    mix, snap_key, supersampled)

GOLD_LIT = (250, 214, 120)
GOLD_SHADE = (176, 118, 40)
RIM_DARK = (70, 44, 16)
INNER_LINE = (44, 30, 22)
PANEL_FILL = (28, 54, 88)
CREAM = (255, 246, 222)

# --- panel corners ----------------------------------------------------

def corner(flip_x, flip_y):
    """An 8x8 quarter of a rounded panel. Every ring lies at a fixed depth
    from the edge, so the bands copied from its last row and column match
    the curve. Light comes from the top left."""
    img = Image.new("RGB", (8, 8), (0, 0, 0))
    px = img.load()
    for y in range(8):
        for x in range(8):
            fx = x + 0.5 - 8.0      # vector from the arc's centre
            fy = y + 0.5 - 8.0
            dist = math.hypot(fx, fy)
            depth = 8.0 - dist
            if depth < 0.0:
                continue
            nx, ny = fx / dist, fy / dist
            if flip_x:
                nx = -nx
            if flip_y:
                ny = -ny
            lit = max(0.0, min(1.0, 0.5 - 0.5 * (nx + ny) / math.sqrt(2)))
            d = int(depth)
            if d == 0:
                c = RIM_DARK
            elif d in (1, 2):
                c = mix(GOLD_SHADE, GOLD_LIT, lit if d == 1 else lit * 0.7)
            elif d == 3:
                c = INNER_LINE
            else:
                c = PANEL_FILL
            px[x, y] = c
    if flip_x:
        img = img.transpose(Image.FLIP_LEFT_RIGHT)
    if flip_y:
        img = img.transpose(Image.FLIP_TOP_BOTTOM)
    return img


def corners():
    return {162: corner(False, False), 163: corner(True, False),
            164: corner(False, True), 165: corner(True, True)}


def draw_panel(dst, pieces, x, y, w, h):
    """The game's panel routine, used here for previews only."""
    c = 8
    w, h = max(w, 16), max(h, 16)
    tl, tr, bl, br = (pieces[i] for i in (162, 163, 164, 165))
    d = dst.load()
    for piece, px, py in ((tl, x, y), (bl, x, y + h - c), (tr, x + w - c, y),
                          (br, x + w - c, y + h - c)):
        p = piece.load()
        for j in range(c):
            for i in range(c):
                if p[i, j] != (0, 0, 0):
                    d[px + i, py + j] = p[i, j]
    a, b, r_ = tl.load(), bl.load(), tr.load()
    for r in range(c):
        for xx in range(x + c, x + w - c):
            d[xx, y + r] = a[c - 1, r]
            d[xx, y + h - c + r] = b[c - 1, r]
    for k in range(c):
        for yy in range(y + c, y + h - c):
            d[x + k, yy] = a[k, c - 1]
            d[x + w - c + k, yy] = r_[k, c - 1]
    for yy in range(y + c, y + h - c):
        for xx in range(x + c, x + w - c):
            d[xx, yy] = a[c - 1, c - 1]


# --- buttons ------------------------------------------------------------

def _ring_body(draw, f, box, radius, top, bottom, pressed):
    """Gold-rimmed rounded body (radius None: an ellipse), drawn at f x."""
    x0, y0, x1, y1 = (v * f for v in box)

    def shape(inset, fill):
        b = (x0 + inset, y0 + inset, x1 - inset, y1 - inset)
        if radius is None:
            draw.ellipse(b, fill=fill)
        else:
            draw.rounded_rectangle(b, max(1, radius * f - inset), fill=fill)

    shape(0, RIM_DARK)
    shape(1 * f, GOLD_SHADE if pressed else GOLD_LIT)
    shape(2 * f, GOLD_SHADE)
    shape(int(3.5 * f), INNER_LINE)
    # Body gradient in horizontal slices clipped by the inner shape.
    inner = int(4.5 * f)
    mask = Image.new("L", draw.im.size, 0)
    md = ImageDraw.Draw(mask)
    b = (x0 + inner, y0 + inner, x1 - inner, y1 - inner)
    if radius is None:
        md.ellipse(b, fill=255)
    else:
        md.rounded_rectangle(b, max(1, radius * f - inner), fill=255)
    grad = Image.new("RGB", draw.im.size)
    gd = ImageDraw.Draw(grad)
    h = b[3] - b[1]
    for yy in range(b[1], b[3] + 1):
        t = (yy - b[1]) / max(1, h)
        if pressed:
            t = 1.0 - t
        gd.line([(b[0], yy), (b[2], yy)], fill=mix(top, bottom, t))
    return grad, mask


def round_button(icon, top, bottom, pressed, label=None):
    def paint(img, draw, f):
        grad, mask = _ring_body(draw, f, (1, 1, 49, 49), None, top, bottom,
                                pressed)
        img.paste(grad, (0, 0), mask)
        # a soft gloss on the upper half when not pressed
        if not pressed:
            gl = Image.new("L", img.size, 0)
            ImageDraw.Draw(gl).ellipse((12 * f, 7 * f, 38 * f, 22 * f),
                                       fill=60)
            gl = gl.filter(ImageFilter.GaussianBlur(3 * f))
            img.paste(Image.new("RGB", img.size, (255, 255, 255)), (0, 0),
                      Image.composite(gl, Image.new("L", img.size, 0), mask))
        off = f if pressed else 0
        icon(img, ImageDraw.Draw(img), f, off)

    img = supersampled((50, 50), 4, paint)
    if label:
        d = 1 if pressed else 0
        lettering(img, label, 10, (25 + d, 40 + d), outline=1.2)
    return snap_key(img)


def _tick(img, draw, f, off):
    pts = [(14, 26), (21, 34), (36, 16)]
    pts = [(x * f + off, y * f + off) for x, y in pts]
    draw.line(pts, fill=(20, 60, 20), width=9 * f, joint="curve")
    for p in (pts[0], pts[2]):
        draw.ellipse((p[0] - 4.5 * f, p[1] - 4.5 * f, p[0] + 4.5 * f,
                      p[1] + 4.5 * f), fill=(20, 60, 20))
    draw.line(pts, fill=CREAM, width=5 * f, joint="curve")
    for p in (pts[0], pts[2]):
        draw.ellipse((p[0] - 2.5 * f, p[1] - 2.5 * f, p[0] + 2.5 * f,
                      p[1] + 2.5 * f), fill=CREAM)


def _cross(img, draw, f, off):
    for col, w in (((80, 16, 16), 9), (CREAM, 5)):
        for a, b in (((16, 16), (34, 34)), ((34, 16), (16, 34))):
            pa = (a[0] * f + off, a[1] * f + off)
            pb = (b[0] * f + off, b[1] * f + off)
            draw.line([pa, pb], fill=col, width=w * f)
            for p in (pa, pb):
                r = w / 2 * f
                draw.ellipse((p[0] - r, p[1] - r, p[0] + r, p[1] + r),
                             fill=col)


def _drop(img, draw, f, off):
    """An ink drop over the word INK."""
    def drop(cx, top, bottom, r, col):
        pts = []
        cy = bottom - r
        for i in range(0, 181, 10):
            a = math.radians(i)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        pts = [(cx - r, cy)] + pts[::-1]
        pts = [(cx + r, cy)] + [(cx + r * math.cos(math.radians(i)),
                                 cy + r * math.sin(math.radians(i)))
                                for i in range(0, 181, 10)]
        pts.append((cx - r, cy))
        pts.append((cx, top))
        draw.polygon([(x * f + off, y * f + off) for x, y in pts], fill=col)

    drop(25, 7, 30, 8.5, CREAM)
    drop(25, 10, 28.5, 6.5, (40, 52, 150))
    draw.ellipse(((21 + 0.0) * f + off, 20 * f + off, 24 * f + off,
                  24 * f + off), fill=(170, 190, 255))


def buttons50():
    out = {}
    for normal, pressed, icon, top, bottom, label in (
            (153, 154, _drop, (110, 130, 240), (40, 44, 130), "INK"),
            (159, 160, _tick, (110, 210, 100), (30, 120, 40), None),
            (158, 157, _cross, (240, 100, 80), (140, 26, 26), None)):
        out[normal] = round_button(icon, top, bottom, False, label)
        out[pressed] = round_button(icon, top, bottom, True, label)
    return out


MENU = (("start", 186, 187), ("highscore", 184, 185), ("about", 180, 181),
        ("exit", 182, 183))


def menu_button(label, pressed):
    top, bottom = (196, 56, 50), (96, 16, 26)

    def paint(img, draw, f):
        grad, mask = _ring_body(draw, f, (1, 1, 149, 49), 16, top, bottom,
                                pressed)
        img.paste(grad, (0, 0), mask)
        if not pressed:
            gl = Image.new("L", img.size, 0)
            ImageDraw.Draw(gl).rounded_rectangle(
                (12 * f, 7 * f, 138 * f, 22 * f), 7 * f, fill=55)
            gl = gl.filter(ImageFilter.GaussianBlur(2 * f))
            img.paste(Image.new("RGB", img.size, (255, 255, 255)), (0, 0),
                      Image.composite(gl, Image.new("L", img.size, 0), mask))
        # small stars either side of the label
        for cx in STAR_X:
            star(draw, ((cx + (1 if pressed else 0)) * f,
                        (25 + (1 if pressed else 0)) * f), 5 * f, 2.2 * f,
                 GOLD_LIT if not pressed else GOLD_SHADE)

    img = supersampled((150, 50), 4, paint)
    d = 1 if pressed else 0
    lettering(img, label, MENU_LABEL_SIZE, (75 + d, 31 + d),
              outline_colour=LABEL_OUTLINE, shadow=(1, 2, (50, 8, 12)),
              face=LETTER_NARROW)
    return snap_key(img)


STAR_X = (14, 136)
# on the red body the letters' outline is taken darker, or it would vanish
LABEL_OUTLINE = (72, 14, 16)


def _menu_label_size():
    """One size for all four labels: the largest at which the longest
    still clears the stars."""
    room = STAR_X[1] - STAR_X[0] - 2 * 5 - 2 * 6
    size = 26
    while max(font(LETTER_NARROW, size).getlength(label)
              for label, _, _ in MENU) > room:
        size -= 1
    return size


MENU_LABEL_SIZE = _menu_label_size()


def menu_buttons():
    out = {}
    for label, pressed_id, normal_id in MENU:
        out[pressed_id] = menu_button(label, True)
        out[normal_id] = menu_button(label, False)
    return out


def star(draw, centre, r_out, r_in, fill, points=5, rot=-90, outline=None):
    cx, cy = centre
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    draw.polygon(pts, fill=fill, outline=outline)


# --- full-screen pictures -----------------------------------------------

RIBBON = (172, 36, 42)
RIBBON_FOLD = (104, 20, 28)


def banner(draw, f, cx, cy, w, h):
    """A red ribbon with a gold edge and folded tails, flash style."""
    hw = w / 2
    tail = h * 0.9

    def poly(pts, fill):
        draw.polygon([(x * f, y * f) for x, y in pts], fill=fill)

    for side in (-1, 1):
        x_in = cx + side * (hw - 6)
        x_out = cx + side * (hw + tail)
        notch = x_out - side * tail * 0.45
        poly([(x_in, cy - h / 2 + 5), (x_out, cy - h / 2 + 5), (notch, cy + 5),
              (x_out, cy + h / 2 + 5), (x_in, cy + h / 2 + 5)], RIM_DARK)
        poly([(x_in, cy - h / 2 + 7), (x_out - side * 2.5, cy - h / 2 + 7),
              (notch - side * 2.5, cy + 5), (x_out - side * 2.5, cy + h / 2 + 3),
              (x_in, cy + h / 2 + 3)], RIBBON_FOLD)
        # the fold where the tail turns under the band
        poly([(x_in, cy + h / 2), (cx + side * hw, cy + h / 2),
              (x_in, cy + h / 2 + 5)], (50, 10, 14))
    for inset, col in ((0, RIM_DARK), (1, GOLD_LIT), (2, GOLD_SHADE),
                       (3, RIBBON)):
        draw.rectangle(((cx - hw + inset) * f, (cy - h / 2 + inset) * f,
                        (cx + hw - inset) * f, (cy + h / 2 - inset) * f),
                       fill=col)


def banner_text(img, text, cx, cy, size):
    """Lettering centred on a ribbon drawn by banner at (cx, cy)."""
    cap = -font(LETTER_FONT, size).getbbox("H", anchor="ls")[1]
    lettering(img, text, size, (cx, cy + cap // 2), outline=1.5,
              outline_colour=LABEL_OUTLINE, shadow=(1, 1, (40, 6, 10)))


def vignette(img, strength=0.55, centre=None):
    w, h = img.size
    cx, cy = centre or (w / 2, h / 2)
    px = img.load()
    rmax = math.hypot(max(cx, w - cx), max(cy, h - cy))
    for y in range(h):
        for x in range(w):
            r = math.hypot(x - cx, y - cy) / rmax
            k = 1.0 - strength * r * r
            c = px[x, y]
            px[x, y] = (int(c[0] * k), int(c[1] * k), int(c[2] * k))
    return img


def grain(img, seed, amount=3):
    rnd = random.Random(seed)
    px = img.load()
    w, h = img.size
    for y in range(h):
        for x in range(w):
            n = rnd.randint(-amount, amount)
            r, g, b = px[x, y]
            px[x, y] = (min(255, max(0, r + n)), min(255, max(0, g + n)),
                        min(255, max(0, b + n)))
    return img


def backdrop(seed, wall, centre, dim=0.5):
    """The shop's wall, the one behind the customers, dimmed and
    darkening toward the edges, for the pictures that show no customer."""
    img = photos.shop_wall(dict(wall=wall), random.Random(seed))
    img = Image.eval(img, lambda v: int(v * dim))
    return vignette(img, 0.6, centre)


def paste_layer(img, layer):
    """Puts a supersampled drawing (black where nothing was drawn) over img."""
    mask = layer.convert("L").point(lambda v: 255 if v else 0)
    img.paste(layer, (0, 0), mask)
    return img


TROUGH = (19, 150, 199, 26)


def loading_picture():
    img = backdrop(178, (96, 44, 50), (120, 110))

    def emblem(layer, draw, f):
        pts = heart_points(120, 78, 3.1, n=120)
        draw.polygon([(x * f, y * f) for x, y in pts], fill=(60, 10, 14))
        pts = heart_points(120, 78, 2.75, n=120)
        draw.polygon([(x * f, y * f) for x, y in pts], fill=(206, 38, 52))
        # the flash painter's highlight on the left lobe
        draw.arc((88 * f, 52 * f, 114 * f, 78 * f), 185, 250,
                 fill=(246, 150, 146), width=4 * f)
        draw.ellipse((106 * f, 51 * f, 111 * f, 56 * f), fill=(252, 196, 188))
        banner(draw, f, 120, 92, 150, 26)
        for cx, cy, r in ((42, 40, 7), (200, 34, 9), (214, 124, 5),
                          (30, 128, 5)):
            star(draw, (cx * f, cy * f), r * f, r * 0.42 * f, GOLD_LIT)

    paste_layer(img, supersampled((240, 320), 4, emblem))
    banner_text(img, "TATTOO", 120, 92, 19)
    # the trough the bar fills: recessed, a little larger than the bar
    x, y, w, h = TROUGH
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((x - 4, y - 4, x + w + 3, y + h + 3), 9,
                        fill=(150, 110, 70))
    d.rounded_rectangle((x - 4, y - 4, x + w + 2, y + h + 2), 9,
                        fill=(12, 8, 10))
    d.rounded_rectangle((x - 3, y - 3, x + w + 2, y + h + 2), 8,
                        fill=(30, 22, 28))
    d.rounded_rectangle((x - 1, y - 1, x + w, y + h), 7, fill=(22, 16, 20))
    lettering(img, "loading", 17, (120, 206), outline=1.5)
    lettering(img, "hold still, this won't hurt a bit", 10, (120, 296),
              outline=1, top=(236, 222, 200), bottom=(214, 184, 150),
              face=LETTER_NARROW)
    return grain(img, 178, 2)


# Where the result screen writes its values, in picture rows (the panel is
# drawn 30 rows up): x0, y0, x1, y1 inclusive.
RESULT_VALUES = {
    "speed": (100, 34, 239, 53),
    "accuracy": (152, 81, 239, 100),
    "mark": (118, 129, 239, 148),
    "points": (66, 215, 194, 254),
}


LABEL_GAP = 7     # blank columns between a label's last ink and its value


def result_panel():
    def oval(img, draw, f):
        cx, cy = 130, 235
        for (rx, ry), col in (((96, 50), RIM_DARK), ((95, 49), GOLD_LIT),
                              ((93, 47), GOLD_SHADE), ((90, 44), RIM_DARK),
                              ((89, 43), (0, 0, 0))):
            draw.ellipse(((cx - rx) * f, (cy - ry) * f, (cx + rx) * f,
                          (cy + ry) * f), fill=col)
        for sx in (-1, 1):
            star(draw, ((cx + sx * 96) * f, cy * f), 9 * f, 3.8 * f,
                 GOLD_LIT, outline=None)

    img = snap_key(supersampled((240, 320), 4, oval))
    # Each label is set in the game's own small glyphs on the row where the
    # game draws the value, ending a few columns before it: the two then
    # share one baseline whatever the value.
    for text, value in (("time:", "speed"), ("precision:", "accuracy"),
                        ("result:", "mark")):
        x0, y0 = RESULT_VALUES[value][:2]
        glyphs.draw_text(img, text, x0 - LABEL_GAP -
                         glyphs.text_width(text) + 2, y0)
    for name, box in RESULT_VALUES.items():
        check_black("166 " + name, img, box)
    return img


def skull(draw, f, cx, cy, s, bone, line):
    """A flash-style skull, drawn at f x; s scales the whole head."""
    def P(x, y):
        return ((cx + x * s) * f, (cy + y * s) * f)

    def E(x0, y0, x1, y1, col):
        draw.ellipse((*P(x0, y0), *P(x1, y1)), fill=col)

    E(-31, -36, 31, 22, line)
    draw.rounded_rectangle((*P(-17, 8), *P(17, 38)), 8 * s * f, fill=line)
    E(-29, -34, 29, 20, bone)
    draw.rounded_rectangle((*P(-15, 8), *P(15, 36)), 7 * s * f, fill=bone)
    E(-23, -8, -4, 10, line)
    E(4, -8, 23, 10, line)
    draw.polygon([P(0, 12), P(-5, 21), P(5, 21)], fill=line)
    for i in range(-2, 3):
        x = i * 6
        draw.line([P(x, 26), P(x, 36)], fill=line, width=max(1, int(2 * s * f)))
    draw.line([P(-14, 28), P(14, 28)], fill=line, width=max(1, int(2 * s * f)))


def needle(draw, f, a, b):
    """A tattoo needle bar from a (grip end) to b (point), drawn at f x."""
    ax, ay = a
    bx, by = b
    draw.line([(ax * f, ay * f), (bx * f, by * f)], fill=(30, 20, 24),
              width=9 * f)
    draw.line([(ax * f, ay * f), (bx * f, by * f)], fill=(170, 170, 185),
              width=5 * f)
    draw.line([((ax + 1) * f, (ay - 1) * f), ((bx + 1) * f, (by - 1) * f)],
              fill=(225, 225, 235), width=max(1, f))
    for r, col in ((9, (30, 20, 24)), (6, RIBBON)):
        draw.ellipse(((ax - r) * f, (ay - r) * f, (ax + r) * f, (ay + r) * f),
                     fill=col)


def game_over_picture():
    img = backdrop(189, (70, 52, 84), (120, 200), dim=0.42)

    def scene(layer, draw, f):
        # crossed needles behind the skull
        for sx in (-1, 1):
            needle(draw, f, (120 - sx * 70, 250), (120 + sx * 70, 140))
        skull(draw, f, 120, 192, 1.35, (236, 226, 200), (36, 22, 26))
        banner(draw, f, 120, 280, 170, 28)

    paste_layer(img, supersampled((240, 320), 4, scene))
    banner_text(img, "GAME OVER", 120, 280, 18)
    return grain(img, 189, 2)


def victory_picture():
    cx, cy = 120, 112
    img = backdrop(191, (110, 70, 36), (cx, cy), dim=0.55)
    # a warm glow behind the star, with soft rays in it
    px = img.load()
    for y in range(320):
        for x in range(240):
            a = math.atan2(y - cy, x - cx)
            r = math.hypot(x - cx, y - cy)
            glow = max(0.0, 1.0 - r / 150.0) ** 1.6
            ray = 0.5 + 0.5 * math.cos(a * 12)
            k = glow * (0.55 + 0.3 * ray)
            px[x, y] = mix(px[x, y], (250, 190, 90), k)
    # calm, darker ground where the score panel opens
    for y in range(206, 320):
        t = min(1.0, (y - 206) / 16.0)
        for x in range(240):
            px[x, y] = mix(px[x, y], (40, 18, 24), t * 0.85)

    def scene(layer, draw, f):
        star(draw, (cx * f, cy * f), 80 * f, 34 * f, (70, 30, 14))
        star(draw, (cx * f, cy * f), 74 * f, 30 * f, (250, 226, 130))
        # nautical star: alternate dark halves of every point
        for i in range(5):
            a0 = math.radians(-90 + i * 72)
            a1 = math.radians(-90 + i * 72 + 36)
            pts = [(cx, cy), (cx + 74 * math.cos(a0), cy + 74 * math.sin(a0)),
                   (cx + 30 * math.cos(a1), cy + 30 * math.sin(a1))]
            draw.polygon([(x * f, y * f) for x, y in pts], fill=(200, 40, 50))
        banner(draw, f, 120, 186, 160, 28)
        for sx, sy, r in ((30, 30, 8), (210, 40, 10), (24, 170, 6),
                          (218, 160, 7), (36, 214, 4), (190, 214, 5)):
            star(draw, (sx * f, sy * f), r * f, r * 0.42 * f, GOLD_LIT)

    paste_layer(img, supersampled((240, 320), 4, scene))
    banner_text(img, "MASTER", 120, 186, 18)
    return grain(img, 191, 2)
