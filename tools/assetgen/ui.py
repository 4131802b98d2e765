"""Buttons, panel corners and the full-screen pictures."""

import math
import random

from PIL import Image, ImageDraw, ImageFilter

from common import (AssetError, heart_points, check_black, font, mix, outlined_text,
                    snap_key, supersampled, vertical_gradient)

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


def round_button(icon, top, bottom, pressed):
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

    return snap_key(supersampled((50, 50), 4, paint))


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

    drop(25, 8, 31, 8.5, CREAM)
    drop(25, 11, 29.5, 6.5, (40, 52, 150))
    draw.ellipse(((21 + 0.0) * f + off, 21 * f + off, 24 * f + off,
                  25 * f + off), fill=(170, 190, 255))
    fnt = font("DejaVuSans-Bold.ttf", 10 * f)
    draw.text((25 * f + off, 38 * f + off), "INK", font=fnt, fill=CREAM,
              anchor="mm", stroke_width=f, stroke_fill=(20, 24, 70))


def buttons50():
    out = {}
    for normal, pressed, icon, top, bottom in (
            (153, 154, _drop, (110, 130, 240), (40, 44, 130)),
            (159, 160, _tick, (110, 210, 100), (30, 120, 40)),
            (158, 157, _cross, (240, 100, 80), (140, 26, 26))):
        out[normal] = round_button(icon, top, bottom, False)
        out[pressed] = round_button(icon, top, bottom, True)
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
        for cx in (19, 131):
            star(draw, ((cx + (1 if pressed else 0)) * f,
                        (25 + (1 if pressed else 0)) * f), 6 * f, 2.6 * f,
                 GOLD_LIT if not pressed else GOLD_SHADE)

    img = supersampled((150, 50), 4, paint)
    d = 1 if pressed else 0
    fill = (lambda t: mix((255, 250, 170), (255, 210, 80), t)) if pressed \
        else (lambda t: mix((255, 252, 236), (250, 220, 170), t))
    # the label must stay clear of the stars at both ends
    size = 23
    while font("DejaVuSans-Bold.ttf", size).getlength(label) > 98:
        size -= 1
    outlined_text(img, label, font("DejaVuSans-Bold.ttf", size),
                  (75 + d, 24 + d), fill, (60, 10, 12), 2,
                  shadow=(1, 2, (70, 12, 16)))
    return snap_key(img)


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

def banner(draw, f, cx, cy, w, h, fill, edge):
    """A ribbon with folded tails, flash style."""
    hw = w / 2
    tail = h * 0.9
    for side in (-1, 1):
        x_in = cx + side * (hw - 6)
        x_out = cx + side * (hw + tail)
        pts = [(x_in, cy - h / 2 + 6), (x_out, cy - h / 2 + 6),
               (x_out - side * tail * 0.45, cy + 6), (x_out, cy + h / 2 + 6),
               (x_in, cy + h / 2 + 6)]
        draw.polygon([(x * f, y * f) for x, y in pts], fill=edge)
        inner = [(x_in, cy - h / 2 + 8), (x_out - side * 2, cy - h / 2 + 8),
                 (x_out - side * tail * 0.45 - side * 2, cy + 6),
                 (x_out - side * 2, cy + h / 2 + 4), (x_in, cy + h / 2 + 4)]
        draw.polygon([(x * f, y * f) for x, y in inner],
                     fill=mix(fill, (120, 90, 60), 0.35))
    draw.rectangle(((cx - hw) * f, (cy - h / 2) * f, (cx + hw) * f,
                    (cy + h / 2) * f), fill=edge)
    draw.rectangle(((cx - hw + 2) * f, (cy - h / 2 + 2) * f,
                    (cx + hw - 2) * f, (cy + h / 2 - 2) * f), fill=fill)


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


TROUGH = (19, 150, 199, 26)


def loading_picture():
    img = vertical_gradient((240, 320), [(0.0, (58, 26, 36)),
                                         (0.5, (34, 16, 26)),
                                         (1.0, (16, 10, 16))])
    vignette(img, 0.5, (120, 110))

    def emblem(layer, draw, f):
        pts = heart_points(120, 78, 3.1, n=120)
        draw.polygon([(x * f, y * f) for x, y in pts], fill=(60, 10, 14))
        pts = heart_points(120, 78, 2.75, n=120)
        draw.polygon([(x * f, y * f) for x, y in pts], fill=(206, 38, 52))
        pts = heart_points(112, 70, 1.1, n=120)
        draw.polygon([(x * f, y * f) for x, y in pts], fill=(238, 110, 110))
        banner(draw, f, 120, 92, 150, 26, (244, 228, 190), (70, 40, 24))
        for cx, cy, r in ((42, 40, 7), (200, 34, 9), (214, 124, 5),
                          (30, 128, 5)):
            star(draw, (cx * f, cy * f), r * f, r * 0.42 * f, GOLD_LIT)

    layer = supersampled((240, 320), 4, emblem)
    mask = layer.convert("L").point(lambda v: 255 if v else 0)
    img.paste(layer, (0, 0), mask)
    outlined_text(img, "TATTOO", font("DejaVuSerif-Bold.ttf", 22), (120, 92),
                  (120, 24, 30), (244, 228, 190), 0)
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
    outlined_text(img, "loading", font("DejaVuSans-Bold.ttf", 17), (120, 198),
                  lambda t: mix(CREAM, (250, 200, 120), t), (70, 20, 24), 1)
    outlined_text(img, "hold still, this won't hurt a bit",
                  font("DejaVuSans-Oblique.ttf", 11), (120, 292),
                  (200, 170, 150), (30, 14, 18), 0)
    return grain(img, 178, 2)


# Where the result screen writes its values, in picture rows (the panel is
# drawn 30 rows up): x0, y0, x1, y1 inclusive.
RESULT_VALUES = {
    "speed": (100, 34, 239, 53),
    "accuracy": (152, 81, 239, 100),
    "mark": (118, 129, 239, 148),
    "points": (66, 215, 194, 254),
}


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

    img = supersampled((240, 320), 4, oval)
    fnt = font("DejaVuSans-Bold.ttf", 17)
    fill = lambda t: mix((255, 240, 190), (240, 170, 60), t)
    for text, right, mid in (("Time", 92, 44), ("Precision", 144, 91),
                             ("Result", 110, 139)):
        outlined_text(img, text, fnt, (right, mid), fill, (110, 30, 20), 1,
                      anchor="rm")
    img = snap_key(img)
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


def game_over_picture():
    img = vertical_gradient((240, 320), [(0.0, (22, 16, 40)),
                                         (0.45, (40, 22, 48)),
                                         (1.0, (70, 18, 22))])
    vignette(img, 0.45, (120, 200))

    def scene(layer, draw, f):
        # crossed needles behind the skull
        for sx in (-1, 1):
            a = (120 - sx * 70, 250)
            b = (120 + sx * 70, 140)
            draw.line([(a[0] * f, a[1] * f), (b[0] * f, b[1] * f)],
                      fill=(30, 20, 24), width=9 * f)
            draw.line([(a[0] * f, a[1] * f), (b[0] * f, b[1] * f)],
                      fill=(170, 170, 185), width=5 * f)
            draw.ellipse(((a[0] - 9) * f, (a[1] - 9) * f, (a[0] + 9) * f,
                          (a[1] + 9) * f), fill=(30, 20, 24))
            draw.ellipse(((a[0] - 6) * f, (a[1] - 6) * f, (a[0] + 6) * f,
                          (a[1] + 6) * f), fill=(120, 30, 36))
        skull(draw, f, 120, 192, 1.35, (236, 226, 200), (36, 22, 26))
        banner(draw, f, 120, 280, 170, 28, (236, 220, 184), (60, 20, 20))

    layer = supersampled((240, 320), 4, scene)
    mask = layer.convert("L").point(lambda v: 255 if v else 0)
    img.paste(layer, (0, 0), mask)
    outlined_text(img, "GAME OVER", font("DejaVuSerif-Bold.ttf", 20),
                  (120, 280), (150, 24, 28), (236, 220, 184), 0)
    return grain(img, 189, 2)


def victory_picture():
    img = Image.new("RGB", (240, 320))
    px = img.load()
    cx, cy = 120, 112
    for y in range(320):
        for x in range(240):
            a = math.atan2(y - cy, x - cx)
            ray = (math.floor((a + math.pi) / (2 * math.pi) * 24)) % 2
            r = math.hypot(x - cx, y - cy)
            fade = max(0.0, 1.0 - r / 260.0)
            base = (250, 176, 60) if ray else (230, 120, 40)
            dark = (60, 20, 30)
            px[x, y] = mix(dark, base, fade ** 1.3)
    # calm, darker ground where the score panel opens
    for y in range(206, 320):
        t = min(1.0, (y - 206) / 16.0)
        for x in range(240):
            px[x, y] = mix(px[x, y], (44, 18, 28), t)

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
        banner(draw, f, 120, 186, 160, 28, (244, 232, 200), (70, 30, 20))
        for sx, sy, r in ((30, 30, 8), (210, 40, 10), (24, 170, 6),
                          (218, 160, 7), (60, 200, 4), (180, 210, 5)):
            star(draw, (sx * f, sy * f), r * f, r * 0.42 * f, CREAM)

    layer = supersampled((240, 320), 4, scene)
    mask = layer.convert("L").point(lambda v: 255 if v else 0)
    img.paste(layer, (0, 0), mask)
    outlined_text(img, "MASTER", font("DejaVuSerif-Bold.ttf", 20), (120, 186),
                  (150, 30, 36), (244, 232, 200), 0)
    return grain(img, 191, 2)
