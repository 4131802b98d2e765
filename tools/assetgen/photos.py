"""Customer photographs: a back lit like a studio photo, over a blurred
shop wall. The body is an inflated silhouette with muscles added as soft
bumps; its normals are lit by a key light from the upper left and a cool
rim light from the right."""

import math
import random

from PIL import Image, ImageDraw, ImageFilter

from common import AssetError, mix

W, H = 240, 320
GRID = (73, 139, 167, 303)   # where the design lies: x0, y0, x1, y1

CUSTOMERS = {
    149: dict(skin=(238, 196, 168), hair=(46, 30, 22), wall=(70, 96, 104),
              pants=(44, 60, 96), sway=1.5, build=1.0, seed=11),
    150: dict(skin=(132, 86, 58), hair=(18, 14, 14), wall=(120, 84, 62),
              pants=(40, 40, 44), sway=-1.0, build=1.08, seed=22),
    151: dict(skin=(204, 150, 108), hair=(120, 60, 28), wall=(86, 70, 96),
              pants=(70, 52, 40), sway=0.5, build=0.94, seed=33),
}


def _mask(draw_fn, f=4):
    big = Image.new("L", (W * f, H * f), 0)
    draw_fn(ImageDraw.Draw(big), f)
    return big.resize((W, H), Image.BOX)


def _torso_outline(build, sway):
    """Points of the neck, shoulders and torso, clockwise."""
    right = []
    for y in range(30, 331, 5):
        if y < 54:
            hw = 27
        elif y < 108:
            t = (y - 54) / 54.0
            t = t * t * (3 - 2 * t)
            hw = 27 + 76 * t
        elif y < 250:
            t = (y - 104) / 146.0
            hw = 103 - 27 * math.sin(t * math.pi / 2)
        else:
            t = (y - 250) / 80.0
            hw = 76 + 10 * t * t
        hw *= build if y >= 58 else 1.0
        cx = 120 + sway * math.sin(y / 60.0)
        right.append((cx + hw, y))
    left = [(2 * (120 + sway * math.sin(y / 60.0)) - x, y)
            for x, y in reversed(right)]
    return right + left


def _arm(side, build):
    """A hanging arm as a polygon, slightly apart from the torso below."""
    pts, back = [], []
    for y in range(86, 331, 4):
        cx = 120 + side * (100 * build + 8 - 0.03 * (y - 86))
        hw = 21 - 0.02 * (y - 86)
        if y < 106:
            # round shoulder cap
            t = (106 - y) / 20.0
            hw *= math.sqrt(max(0.0, 1 - t * t))
        pts.append((cx - hw, y))
        back.append((cx + hw, y))
    return pts + back[::-1]


def _blur(values, w, h, sigma):
    r = int(3 * sigma) + 1
    k = [math.exp(-0.5 * (i / sigma) ** 2) for i in range(-r, r + 1)]
    s = sum(k)
    k = [v / s for v in k]
    tmp = [0.0] * (w * h)
    for y in range(h):
        row = values[y * w:(y + 1) * w]
        for x in range(w):
            acc = 0.0
            for j, kv in enumerate(k):
                xx = min(w - 1, max(0, x + j - r))
                acc += row[xx] * kv
            tmp[y * w + x] = acc
    out = [0.0] * (w * h)
    for x in range(w):
        for y in range(h):
            acc = 0.0
            for j, kv in enumerate(k):
                yy = min(h - 1, max(0, y + j - r))
                acc += tmp[yy * w + x] * kv
            out[y * w + x] = acc
    return out


def _inflate(mask, radius):
    """A smooth dome over the mask. Blurred in floats at a quarter of the
    size: an 8-bit blur would leave steps that show up in the shading."""
    sw, sh = W // 4, H // 4
    small = [v / 255.0 for v in mask.resize((sw, sh), Image.BOX).getdata()]
    soft = Image.new("F", (sw, sh))
    soft.putdata(_blur(small, sw, sh, radius / 4.0))
    soft = soft.resize((W, H), Image.BICUBIC)
    return [math.sqrt(max(0.0, v)) for v in soft.getdata()]


def _bump(x, y, cx, cy, sx, sy, h, rot=0.0):
    dx, dy = x - cx, y - cy
    if rot:
        c, s = math.cos(rot), math.sin(rot)
        dx, dy = c * dx + s * dy, -s * dx + c * dy
    e = (dx / sx) ** 2 + (dy / sy) ** 2
    return h * math.exp(-e) if e < 9 else 0.0


def _detail(x, y, sway):
    """Muscles and the spine, as a height offset in pixels."""
    cx = 120 + sway * math.sin(y / 60.0)
    dx = x - cx
    z = 0.0
    # spine groove between two ridges of back muscle, deeper lower down
    depth = 0.8 + 3.0 * max(0.0, min(1.0, (y - 90) / 170.0))
    if 60 < y < 330:
        z -= depth * math.exp(-(dx / 8.0) ** 2) * min(1.0, (y - 60) / 30.0)
        z += 0.6 * depth * (math.exp(-((dx - 13) / 8.0) ** 2)
                            + math.exp(-((dx + 13) / 8.0) ** 2)) \
            * max(0.0, min(1.0, (y - 150) / 60.0))
    for side in (-1, 1):
        # shoulder blades: a raised plate with a sharper inner edge
        z += _bump(dx, y, side * 50, 132, 22, 24, 6.0, side * 0.25)
        z += _bump(dx, y, side * 42, 160, 15, 16, 3.0)
        # back of the shoulder and the lats along the sides
        z += _bump(dx, y, side * 96, 112, 20, 18, 8.0)
        z += _bump(dx, y, side * 70, 200, 16, 40, 3.0, side * -0.3)
        # trapezius running up to the neck
        z += _bump(dx, y, side * 22, 86, 26, 18, 4.0, side * -0.5)
        # dimples of the lower back
        z -= _bump(dx, y, side * 22, 298, 5, 4, 2.0)
    return z


def _wall(cfg, rnd):
    img = Image.new("RGB", (W, H))
    px = img.load()
    base = cfg["wall"]
    for y in range(H):
        for x in range(W):
            k = 0.8 + 0.35 * (1.0 - math.hypot(x - 80, y - 40) / 320.0)
            px[x, y] = tuple(min(255, int(c * k)) for c in base)
    d = ImageDraw.Draw(img)
    # flash sheets pinned to the wall, well out of focus
    for _ in range(7):
        x0 = rnd.randint(-20, 220)
        y0 = rnd.randint(-10, 230)
        w, h = rnd.randint(30, 60), rnd.randint(40, 70)
        paper = mix((236, 226, 204), base, rnd.uniform(0.1, 0.3))
        d.rectangle((x0, y0, x0 + w, y0 + h), fill=paper)
        for _ in range(4):
            cx, cy = x0 + rnd.randint(5, w - 5), y0 + rnd.randint(5, h - 5)
            r = rnd.randint(4, 9)
            col = rnd.choice([(190, 40, 40), (40, 110, 60), (40, 60, 140),
                              (220, 170, 40), (30, 30, 30)])
            d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=col)
    # a shelf line and a lamp glow
    d.rectangle((0, 250, 240, 256), fill=mix(base, (20, 14, 10), 0.6))
    return img.filter(ImageFilter.GaussianBlur(4))


def photograph(res_id):
    cfg = CUSTOMERS[res_id]
    rnd = random.Random(cfg["seed"])
    build, sway = cfg["build"], cfg["sway"]
    outline = _torso_outline(build, sway)
    torso = _mask(lambda d, f: d.polygon([(x * f, y * f) for x, y in outline],
                                         fill=255))
    arms = _mask(lambda d, f: [d.polygon([(x * f, y * f) for x, y in
                                          _arm(s, build)], fill=255)
                               for s in (-1, 1)])
    head = _mask(lambda d, f: d.ellipse((84 * f, -40 * f, 156 * f, 52 * f),
                                        fill=255))
    body = Image.eval(Image.merge("RGB", (torso, arms, head)).convert("L"),
                      lambda v: v)
    t_h = _inflate(torso, 26)
    a_h = _inflate(arms, 9)
    tm, am, hm = list(torso.getdata()), list(arms.getdata()), \
        list(head.getdata())

    height = [0.0] * (W * H)
    for y in range(H):
        for x in range(W):
            i = y * W + x
            zt = t_h[i] * 70.0 + (_detail(x, y, sway) if tm[i] else 0.0)
            za = a_h[i] * 34.0 + 10.0
            height[i] = max(zt, za if am[i] > 0 else 0.0)

    wall = _wall(cfg, rnd)
    # the body's soft shadow on the wall behind it
    sil = Image.composite(Image.new("L", (W, H), 255), torso, torso)
    sil = Image.eval(torso, lambda v: v).transform(
        (W, H), Image.AFFINE, (1, 0, -10, 0, 1, -4))
    sil = Image.composite(sil, arms.transform((W, H), Image.AFFINE,
                                              (1, 0, -10, 0, 1, -4)), sil)
    shadow = sil.filter(ImageFilter.GaussianBlur(12))
    wall = Image.composite(Image.eval(wall, lambda v: int(v * 0.55)), wall,
                           shadow)

    L1 = (-0.66, -0.48, 0.58)
    n1 = math.sqrt(sum(c * c for c in L1))
    L1 = tuple(c / n1 for c in L1)
    L2 = (0.85, -0.15, 0.35)
    n2 = math.sqrt(sum(c * c for c in L2))
    L2 = tuple(c / n2 for c in L2)
    Hh = (L1[0], L1[1], L1[2] + 1.0)
    nh = math.sqrt(sum(c * c for c in Hh))
    Hh = tuple(c / nh for c in Hh)
    skin = cfg["skin"]

    out = Image.new("RGB", (W, H))
    op = out.load()
    wp = wall.load()
    blotch = Image.new("L", (W // 8, H // 8))
    blotch.putdata([rnd.randint(0, 255) for _ in range(blotch.size[0] *
                                                       blotch.size[1])])
    blotch = blotch.resize((W, H), Image.BICUBIC).filter(
        ImageFilter.GaussianBlur(6))
    bp = blotch.load()
    for y in range(H):
        for x in range(W):
            i = y * W + x
            cover = max(tm[i], am[i]) / 255.0
            if cover <= 0.0:
                op[x, y] = wp[x, y]
                continue
            xl, xr = max(0, x - 1), min(W - 1, x + 1)
            yu, yd = max(0, y - 1), min(H - 1, y + 1)
            gx = (height[y * W + xr] - height[y * W + xl]) / (xr - xl)
            gy = (height[yd * W + x] - height[yu * W + x]) / (yd - yu)
            gx = max(-6.0, min(6.0, gx))
            gy = max(-6.0, min(6.0, gy))
            nl = math.sqrt(gx * gx + gy * gy + 1.0)
            nx, ny, nz = -gx / nl, -gy / nl, 1.0 / nl
            diff = nx * L1[0] + ny * L1[1] + nz * L1[2]
            diff = max(0.0, (diff + 0.12) / 1.12)
            rim = max(0.0, nx * L2[0] + ny * L2[1] + nz * L2[2]) ** 3
            spec = max(0.0, nx * Hh[0] + ny * Hh[1] + nz * Hh[2]) ** 24
            # light falls off toward the bottom of the frame
            fall = 1.0 - 0.22 * (y / H)
            ao = 0.45 + 0.55 * (t_h[i] if tm[i] >= am[i] else a_h[i])
            k = (0.10 + 0.95 * diff) * fall * ao
            b = (bp[x, y] - 128) / 128.0 * 0.035
            r = skin[0] * (k ** 0.82) * (1 + b) + 40 * rim + 34 * spec
            g = skin[1] * (k ** 1.0) * (1 + b * 0.6) + 44 * rim + 30 * spec
            bl = skin[2] * (k ** 1.18) * (1 - b * 0.3) + 52 * rim + 28 * spec
            c = (r, g, bl)
            if cover < 1.0:
                w0 = wp[x, y]
                c = tuple(w0[j] + (c[j] - w0[j]) * cover for j in range(3))
            op[x, y] = tuple(max(0, min(255, int(v))) for v in c)

    _hair(out, head, cfg, rnd)
    _waistband(out, cfg, rnd)
    out = out.filter(ImageFilter.GaussianBlur(0.6))
    px = out.load()
    for y in range(H):
        for x in range(W):
            n = rnd.randint(-2, 2)
            r, g, b = px[x, y]
            px[x, y] = (min(255, max(0, r + n)), min(255, max(0, g + n)),
                        min(255, max(0, b + n)))
    check_photo(res_id, out)
    return out


def _hair(img, head, cfg, rnd):
    """Back of the head: hair strands, lit from the same side."""
    px = img.load()
    hp = head.load()
    hair = cfg["hair"]
    strands = [rnd.uniform(-1, 1) for _ in range(W)]
    for y in range(0, 52):
        for x in range(84, 157):
            a = hp[x, y] / 255.0
            if a <= 0:
                continue
            dx = (x - 120) / 36.0
            lit = 0.75 - 0.45 * dx - 0.3 * (y / 52.0)
            s = strands[(x + y // 3) % W] * 0.18
            k = max(0.25, lit + s)
            c = tuple(min(255, int(ch * k + 18 * max(0, lit - 0.6)))
                      for ch in hair)
            o = px[x, y]
            px[x, y] = tuple(int(o[j] + (c[j] - o[j]) * a) for j in range(3))


def _waistband(img, cfg, rnd):
    px = img.load()
    pants = cfg["pants"]
    for y in range(306, H):
        for x in range(W):
            o = px[x, y]
            if o == (0, 0, 0):
                continue
            k = 0.75 + 0.25 * (1 - abs(x - 110) / 130.0) - 0.1 * (y - 306) / 14
            if y in (306, 307):
                k *= 0.6
            c = tuple(int(ch * k) for ch in pants)
            px[x, y] = c
    # stitching line on the band
    for x in range(0, W, 3):
        r, g, b = px[x, 311]
        px[x, 311] = (min(255, r + 60), min(255, g + 50), min(255, b + 20))


def check_photo(res_id, img):
    x0, y0, x1, y1 = GRID
    px = img.load()
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if px[x, y][1] & 0xF8 == 0:
                raise AssetError(f"{res_id}: skin at ({x},{y}) has no green")
