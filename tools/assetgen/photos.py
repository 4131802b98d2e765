"""Customer photographs: three people seen from behind under a soft studio
light, over a blurred shop wall.

Each body is a height field: the torso, the neck and the arms are rounded
shapes joined with a smooth maximum, so the arms grow out of the shoulders
without an edge, and the muscles are soft bumps on top. The field is lit
by a large key light from the upper left and a weaker fill from the
right; hollows (armpits, the spine) are darkened by how far they lie
below their blurred surroundings."""

import math
import random

from PIL import Image, ImageDraw, ImageFilter

from common import AssetError, mix

W, H = 240, 320
GRID = (73, 139, 167, 303)   # where the design lies: x0, y0, x1, y1

# shoulder: half-width of the torso at the shoulders; waist: at its
# narrowest; arm: radius of the upper arm; muscle: relief of the back;
# hair: "pony" (long, tied), "crop" (short) or "buzz" (clipped close);
# hang: how far out the arms hang, in arm radii past the flank;
# marks: what this person carries outside the design's place.
CUSTOMERS = {
    149: dict(skin=(240, 200, 176), hair=(150, 62, 26), hair_style="pony",
              wall=(66, 98, 108), pants=(40, 56, 92), shoulder=82, waist=62,
              hips=70, arm=15, hang=0.3, neck=19, muscle=0.55, sway=1.2, seed=11,
              marks="freckles", head=(31, 38)),
    150: dict(skin=(136, 88, 58), hair=(20, 16, 16), hair_style="crop",
              wall=(126, 92, 66), pants=(38, 38, 42), shoulder=98, waist=76,
              hips=80, arm=19, hang=0.45, neck=23, muscle=1.0, sway=-0.8, seed=22,
              marks="tattoo", head=(34, 41)),
    151: dict(skin=(206, 154, 112), hair=(58, 40, 28), hair_style="buzz",
              wall=(88, 72, 100), pants=(66, 50, 38), shoulder=112, waist=92,
              hips=94, arm=23, hang=0.4, neck=27, muscle=1.35, sway=0.4, seed=33,
              marks="moles", head=(36, 43)),
}

SHOULDER_Y = 100     # row of the shoulder joints
ARM_LIFT = 12        # how far the arms stand out of the body's side
HEAD_Y = 4           # centre row of the head (its top is out of the frame)


def _smax(a, b, k):
    """A smooth maximum: max(a, b) where the two differ by more than k,
    rounded where they meet, so a join shows no edge."""
    h = max(k - abs(a - b), 0.0) / k
    return max(a, b) + h * h * k * 0.25


NECK_BASE = 60       # row where the neck meets the trapezius


def _acromion(cfg):
    """Half-width of the shoulder's bony point, where the deltoid starts."""
    return cfg["shoulder"] - cfg["arm"] * 0.4


def _shoulder_line(cfg, a):
    """Top edge of the body at |dx| = a: the neck rises out of the frame;
    beside it the trapezius curves out of the neck and runs down to the
    shoulder's point."""
    n, A = cfg["neck"], _acromion(cfg)
    if a <= n:
        return -1000.0
    t = min(1.0, (a - n) / (A - n))
    return NECK_BASE + (SHOULDER_Y - 8 - NECK_BASE) * t ** 1.6 - \
        22 * math.exp(-(a - n) / 6.0) - 60 * math.exp(-(a - n) / 1.2)


def _torso_half_width(cfg, y):
    """Half-width of the torso below the shoulders (the arms excluded)."""
    A = _acromion(cfg)
    s, w, hp = A - cfg["arm"] * 0.4, cfg["waist"], cfg["hips"]
    if y < 130:
        # under the arms the torso narrows from the shoulders' width
        t = max(0.0, (y - SHOULDER_Y + 8) / (130 - SHOULDER_Y + 8))
        return A + (s - A) * t * t * (3 - 2 * t)
    if y < 250:
        t = (y - 130) / 120.0
        return s + (w - s) * (1 - math.cos(t * math.pi)) / 2
    t = (y - 250) / 70.0
    return w + (hp - w) * t * t


def _arms(cfg):
    """Each arm: (side, x of the shoulder joint, its row, the arm's radius
    there, its centre line and radius per row below). The round top at
    the joint is the deltoid; below it the arm hangs along the flank,
    following the waist in, and leaves the frame at the bottom."""
    r = cfg["arm"]
    A = _acromion(cfg)
    # the deltoid's circle touches the shoulder line at the shoulder point
    m = (SHOULDER_Y - 8 - NECK_BASE) * 1.6 / (A - cfg["neck"])
    R = r * 1.05 + _arm_relief(0, r)
    q = math.sqrt(1 + m * m)
    jy = _shoulder_line(cfg, A) + R / q
    out = []
    for side in (-1, 1):
        jx = 120 + side * (A - m * R / q)
        rows = []
        for y in range(H):
            t = max(0.0, min(1.0, (y - jy) / (H - jy)))
            rr = r * (1.05 - 0.35 * t) + _arm_relief(y - jy, r)
            hang = 120 + side * (_torso_half_width(cfg, y) + rr * cfg["hang"])
            g = max(0.0, min(1.0, (y - jy) / 90.0))
            g = g * g * (3 - 2 * g)
            rows.append((jx + (hang - jx) * g, rr))
        out.append((side, jx, jy, R, rows))
    return out


def _arm_relief(dy_j, r):
    """The deltoid and the triceps, as extra radius along the upper arm."""
    return r * (0.16 * math.exp(-(dy_j / 24.0) ** 2) +
                0.08 * math.exp(-((dy_j - 70) / 30.0) ** 2))


def _bump(dx, dy, sx, sy, h, rot=0.0):
    if rot:
        c, s = math.cos(rot), math.sin(rot)
        dx, dy = c * dx + s * dy, -s * dx + c * dy
    e = (dx / sx) ** 2 + (dy / sy) ** 2
    return h * math.exp(-e) if e < 9 else 0.0


def _relief(cfg, dx, y):
    """The back's muscles and the spine, as a height in pixels."""
    m = cfg["muscle"]
    s = cfg["shoulder"]
    z = 0.0
    # the spine: a groove between two long ridges, deepest at the waist
    depth = (0.6 + 2.6 * max(0.0, min(1.0, (y - 80) / 170.0))) * \
        (0.6 + 0.4 * m)
    if y > 58:
        fade = min(1.0, (y - 58) / 30.0)
        z -= depth * math.exp(-(dx / 6.5) ** 2) * fade
        z += 0.7 * depth * (math.exp(-((dx - 12) / 8.0) ** 2) +
                            math.exp(-((dx + 12) / 8.0) ** 2)) * \
            max(0.0, min(1.0, (y - 140) / 50.0))
    # the bump of the seventh vertebra at the base of the neck
    z += _bump(dx, y - 64, 4.5, 4.0, 1.4)
    sc = s / 100.0
    for side in (-1, 1):
        # shoulder blades: plates whose inner edges show
        z += _bump(dx - side * 44 * sc, y - 128, 20 * sc, 24, 4.5 * m,
                   side * 0.3)
        z -= _bump(dx - side * 24 * sc, y - 134, 4, 18, 1.2 * m, side * 0.2)
        # trapezius toward the neck, lats along the flanks
        z += _bump(dx - side * 26 * sc, y - 84, 26 * sc, 16, 3.0 * m,
                   side * -0.5)
        z += _bump(dx - side * 68 * sc, y - 196, 15 * sc, 38, 2.6 * m,
                   side * -0.25)
        # dimples of the lower back
        z -= _bump(dx - side * 20 * sc, y - 296, 5, 4, 1.6)
    return z


def _value_noise(rnd, w, h, cell, blur):
    small = Image.new("L", (w // cell + 2, h // cell + 2))
    small.putdata([rnd.randint(0, 255) for _ in
                   range(small.size[0] * small.size[1])])
    big = small.resize((small.size[0] * cell, small.size[1] * cell),
                       Image.BICUBIC).crop((0, 0, w, h))
    return big.filter(ImageFilter.GaussianBlur(blur)) if blur else big


def _heights(cfg):
    """Height and body coverage, per pixel."""
    sway = cfg["sway"]
    arms = _arms(cfg)
    A = _acromion(cfg)
    # the torso and neck: their outline, then a smooth dome over it
    torso = [0.0] * (W * H)
    for y in range(H):
        cx = 120 + sway * math.sin(y / 60.0)
        hw = _torso_half_width(cfg, y)
        for x in range(W):
            dx = abs(x + 0.5 - cx)
            top = _shoulder_line(cfg, dx) if dx < A else 1000.0
            torso[y * W + x] = max(0.0, min(1.0, hw - dx + 0.5,
                                            y + 1.0 - top))
    dome = _inflate(torso, 24)
    depth = 0.45 * cfg["shoulder"]
    height = [0.0] * (W * H)
    cover = [0.0] * (W * H)
    for y in range(H):
        cx = 120 + sway * math.sin(y / 60.0)
        for x in range(W):
            i = y * W + x
            dx = x + 0.5 - cx
            cov = torso[i]
            # the muscles fade out toward the outline
            zt = dome[i] * depth - 12 + _relief(cfg, dx, y) * \
                min(1.0, dome[i] * 2.5)
            za = -99.0
            for side, jx, jy, R, rows in arms:
                if y + 0.5 < jy:
                    d, r = math.hypot(x + 0.5 - jx, y + 0.5 - jy), R
                else:
                    ax, r = rows[y]
                    d = abs(x + 0.5 - ax)
                # the deltoid rises out of the shoulder; lower down the arm
                # stands clear of the flank
                g = max(0.0, min(1.0, (y - jy + 30) / 110.0))
                lift = ARM_LIFT * (0.35 + 0.65 * g * g * (3 - 2 * g))
                # a parabola across the arm: no crease at its edge
                za = max(za, r * 0.8 * (1 - (d / r) ** 2) + lift if d < r
                         else lift - (d - r) * 1.6)
                cov = max(cov, min(1.0, max(0.0, r - d + 0.5)))
            height[i] = _smax(zt, za, 10.0)
            cover[i] = cov
    return height, cover


def _inflate(mask, radius):
    """A smooth dome over a coverage mask, 0 outside to 1 deep inside.
    Blurred in floats at a quarter of the size: an 8-bit blur would leave
    steps that show in the shading."""
    sw, sh = W // 4, H // 4
    img = Image.new("F", (W, H))
    img.putdata(mask)
    small = list(img.resize((sw, sh), Image.BOX).getdata())
    soft = Image.new("F", (sw, sh))
    soft.putdata(_blur(small, sw, sh, radius / 4.0))
    soft = soft.resize((W, H), Image.BICUBIC)
    return [math.sqrt(max(0.0, v)) for v in soft.getdata()]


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


def _cavity(height, cover, sigma):
    """How far each pixel lies below its blurred surroundings, computed at
    a quarter of the size (a hollow is a broad thing)."""
    sw, sh = W // 4, H // 4
    img = Image.new("F", (W, H))
    img.putdata([max(0.0, h) if c > 0 else 0.0
                 for h, c in zip(height, cover)])
    small = list(img.resize((sw, sh), Image.BOX).getdata())
    soft = Image.new("F", (sw, sh))
    soft.putdata(_blur(small, sw, sh, sigma / 4.0))
    soft = list(soft.resize((W, H), Image.BICUBIC).getdata())
    return [max(0.0, s - max(0.0, h)) for s, h in zip(soft, height)]


def shop_wall(cfg, rnd):
    """The shop's wall behind the customer: flash sheets pinned up, well
    out of focus. The title pictures stand in front of it too."""
    img = Image.new("RGB", (W, H))
    px = img.load()
    base = cfg["wall"]
    for y in range(H):
        for x in range(W):
            k = 0.78 + 0.4 * (1.0 - math.hypot(x - 70, y - 30) / 330.0)
            px[x, y] = tuple(min(255, int(c * k)) for c in base)
    d = ImageDraw.Draw(img)
    # flash sheets pinned to the wall, well out of focus
    for _ in range(7):
        x0 = rnd.randint(-20, 220)
        y0 = rnd.randint(-10, 230)
        w, h = rnd.randint(30, 60), rnd.randint(40, 70)
        paper = mix((236, 226, 204), base, rnd.uniform(0.2, 0.4))
        d.rectangle((x0, y0, x0 + w, y0 + h), fill=paper)
        for _ in range(4):
            cx, cy = x0 + rnd.randint(5, w - 5), y0 + rnd.randint(5, h - 5)
            r = rnd.randint(4, 9)
            col = rnd.choice([(190, 40, 40), (40, 110, 60), (40, 60, 140),
                              (220, 170, 40), (30, 30, 30)])
            d.ellipse((cx - r, cy - r, cx + r, cy + r),
                      fill=mix(col, paper, 0.3))
    return img.filter(ImageFilter.GaussianBlur(5))


def _light_vectors():
    def norm(v):
        n = math.sqrt(sum(c * c for c in v))
        return tuple(c / n for c in v)
    key = norm((-0.55, -0.5, 0.67))
    fill = norm((0.8, 0.1, 0.6))
    half = norm((key[0], key[1], key[2] + 1.0))
    return key, fill, half


def _shade(cfg, height, cover, wall, rnd):
    key, fill, half = _light_vectors()
    skin = cfg["skin"]
    cav = _cavity(height, cover, 14)
    blotch = _value_noise(rnd, W, H, 8, 5).load()
    pores = _value_noise(rnd, W, H, 1, 0.6).load()
    # shadows of skin turn warmer and deeper, not grey
    deep = (skin[0] * 0.62, skin[1] * 0.38, skin[2] * 0.30)
    out = Image.new("RGB", (W, H))
    op = out.load()
    wp = wall.load()
    for y in range(H):
        for x in range(W):
            i = y * W + x
            c = cover[i]
            if c <= 0.0:
                op[x, y] = wp[x, y]
                continue
            xl, xr = max(0, x - 1), min(W - 1, x + 1)
            yu, yd = max(0, y - 1), min(H - 1, y + 1)
            hl, hr = height[y * W + xl], height[y * W + xr]
            hu, hd = height[yu * W + x], height[yd * W + x]
            gx = max(-2.5, min(2.5, (hr - hl) / (xr - xl)))
            gy = max(-2.5, min(2.5, (hd - hu) / (yd - yu)))
            nl = math.sqrt(gx * gx + gy * gy + 1.0)
            nx, ny, nz = -gx / nl, -gy / nl, 1.0 / nl
            d_key = nx * key[0] + ny * key[1] + nz * key[2]
            d_key = max(0.0, (d_key + 0.7) / 1.7)       # a large, soft key
            d_fill = max(0.0, nx * fill[0] + ny * fill[1] + nz * fill[2])
            spec = max(0.0, nx * half[0] + ny * half[1] + nz * half[2]) ** 16
            ao = max(0.35, 1.0 - cav[i] * 0.045)
            fall = 1.0 - 0.18 * (y / H)
            k = (0.1 + 0.86 * d_key + 0.14 * d_fill) * ao * fall
            k = min(1.08, k)
            b = (blotch[x, y] - 128) / 128.0 * 0.04 + \
                (pores[x, y] - 128) / 128.0 * 0.012
            t = max(0.0, min(1.0, k))
            lift = 1.0 + max(0.0, k - 1.0)
            tone = (1 + b, 1 + b * 0.8, 1 + b * 0.6)
            col = [(deep[j] + (skin[j] - deep[j]) * t ** 0.8) *
                   (0.32 + 0.68 * t) * lift * tone[j] for j in range(3)]
            sheen = 26 * spec * (0.7 + 0.3 * ao)
            col = [col[0] + sheen, col[1] + sheen * 0.95, col[2] + sheen * 0.9]
            if c < 1.0:
                w0 = wp[x, y]
                col = [w0[j] + (col[j] - w0[j]) * c for j in range(3)]
            op[x, y] = tuple(max(0, min(255, int(v))) for v in col)
    return out


def _shadow_on_wall(wall, cover):
    sil = Image.new("L", (W, H))
    sil.putdata([int(255 * c) for c in cover])
    sil = sil.transform((W, H), Image.AFFINE, (1, 0, -9, 0, 1, -5))
    shadow = sil.filter(ImageFilter.GaussianBlur(10))
    return Image.composite(Image.eval(wall, lambda v: int(v * 0.6)), wall,
                           shadow)


# --- head and hair --------------------------------------------------------

def _head(img, cfg, rnd):
    """Ears, the back of the head and the hair, lit like the body."""
    rx, ry = cfg["head"]
    cx, cy = 120 + cfg["sway"] * math.sin(HEAD_Y / 60.0), HEAD_Y
    skin = cfg["skin"]
    hair = cfg["hair"]
    style = cfg["hair_style"]
    px = img.load()
    key, _, half = _light_vectors()
    # ears, seen from behind: a rim standing off the head
    for side in (-1, 1):
        ex, ey = cx + side * (rx - 2), cy + ry * 0.42
        for y in range(int(ey - 13), int(ey + 13)):
            for x in range(int(ex - 9), int(ex + 9)):
                if not (0 <= x < W and 0 <= y < H):
                    continue
                u = (x + 0.5 - ex - side * 2) / 4.5
                v = (y + 0.5 - ey) / 10.0
                e = u * u + v * v
                if e >= 1.0:
                    continue
                a = min(1.0, (1.0 - e) * 8)
                # the rim catches light, the hollow inside does not
                rim = 1.0 if e > 0.45 else 0.78
                lit = (0.64 + 0.25 * (-u * side * 0.5 - v * 0.4)) * rim
                if side > 0:
                    lit *= 0.8
                # ears let light through: warmer than the skin around
                c = (skin[0] * lit * 1.08, skin[1] * lit * 0.9,
                     skin[2] * lit * 0.82)
                o = px[x, y]
                px[x, y] = tuple(int(o[j] + (c[j] - o[j]) * a)
                                 for j in range(3))
    # strands bend a little: their direction wanders with a slow noise
    warp = _value_noise(rnd, W, H, 10, 3).load()
    raw = [rnd.uniform(-1.0, 1.0) for _ in range(512)]
    strands = [(raw[i - 1] + 2 * raw[i] + raw[(i + 1) % 512]) / 2.6
               for i in range(512)]

    def strand(v):
        i = int(v) % 512
        f = v - int(v)
        return strands[i] * (1 - f) + strands[(i + 1) % 512] * f

    hairline = cy + ry * (0.92 if style == "pony" else
                          0.82 if style == "crop" else 0.86)
    for y in range(0, int(cy + ry + 2)):
        for x in range(int(cx - rx - 2), int(cx + rx + 3)):
            if not (0 <= x < W and 0 <= y < H):
                continue
            u = (x + 0.5 - cx) / rx
            v = (y + 0.5 - cy) / ry
            e = u * u + v * v
            if e >= 1.0:
                continue
            a = min(1.0, (1.0 - e) * ry * 0.6)
            nz = math.sqrt(max(0.0, 1 - e))
            d = max(0.0, (u * key[0] + v * key[1] + nz * key[2] + 0.4) / 1.4)
            scalp = tuple(ch * (0.25 + 0.7 * d) for ch in skin)
            # how much hair covers the scalp: all of it above the hairline,
            # thinning out over a few rows at the nape
            if style == "buzz":
                fade = max(0.0, min(1.0, (hairline - y) / 6.0 + 0.5))
                dens = 0.72 * fade
            else:
                # a slightly uneven hairline, higher at the sides
                hl = hairline - 6 * u * u + 1.5 * strand(x * 0.7)
                dens = max(0.0, min(1.0, (hl - y) / 3.0 + 0.5))
            if style == "pony":
                # combed back toward the tie at the nape
                flow = math.atan2(x - cx, cy + ry * 0.9 - y + 4) * 50
            else:
                # falling from the crown, above the frame
                flow = math.atan2(x - cx, y - cy + 70) * 70
            flow += (warp[x, y] - 128) / 128.0 * 5.0
            s = strand(flow) * 0.6 + strand(flow * 0.15 + 200) * 0.8
            fine = strand(flow * 2.7 + 100)
            sheen = max(0.0, u * half[0] + v * half[1] + nz * half[2]) ** 10
            k = (0.22 + 0.85 * d) * (0.9 + 0.12 * s + 0.05 * fine)
            hc = tuple(ch * k + 70 * sheen * (0.6 + 0.4 * s) for ch in hair)
            if style == "buzz":
                # clipped hair: dark stubble over the scalp, a fine grain
                grain = 0.75 + 0.25 * fine
                hc = tuple(ch * grain for ch in hc)
            c = tuple(scalp[j] + (hc[j] - scalp[j]) * dens for j in range(3))
            o = px[x, y]
            px[x, y] = tuple(max(0, min(255, int(o[j] + (c[j] - o[j]) * a)))
                             for j in range(3))
    # soften the strands a little, as a lens would at this distance
    m = Image.new("L", (W, H), 0)
    ImageDraw.Draw(m).ellipse((cx - rx + 1.5, cy - ry + 1.5, cx + rx - 1.5,
                               cy + ry - 1.5), fill=255)
    img.paste(img.filter(ImageFilter.GaussianBlur(0.8)), (0, 0),
              m.filter(ImageFilter.GaussianBlur(1)))
    if style == "pony":
        _ponytail(img, cfg, cx, cy + ry * 0.86, strand)


def _ponytail(img, cfg, cx, top, strand):
    """Long hair tied at the nape, hanging between the shoulders and
    ending well above the design."""
    hair = cfg["hair"]
    bottom = 116
    # the hair's own shadow on the neck and back, a little to the right
    shadow = Image.new("L", (W, H))
    ImageDraw.Draw(shadow).polygon([(cx - 4, top + 4), (cx + 12, top + 4),
                                    (cx + 8, bottom + 4), (cx + 4, bottom + 4)],
                                   fill=90)
    shadow = shadow.filter(ImageFilter.GaussianBlur(3))
    img.paste(Image.composite(Image.eval(img, lambda v: int(v * 0.7)), img,
                              shadow))
    layer = img.copy()
    px = layer.load()
    cover = Image.new("L", (W, H))
    cp = cover.load()
    for y in range(int(top) - 4, bottom + 1):
        t = (y - top + 4) / (bottom - top + 4)
        # full below the tie, then thinning to a soft, rounded end
        w = 4.5 + 7.5 * math.sin(min(1.0, t * 3.0) * math.pi / 2) * \
            (1 - t) ** 0.6
        mid = cx + 4 * math.sin(t * 3.0)
        for x in range(int(mid - w - 2), int(mid + w + 3)):
            u = (x + 0.5 - mid) / w
            if abs(u) >= 1.0:
                continue
            a = min(1.0, (1 - abs(u)) * w * 0.7) * min(1.0, (1 - t) * 10)
            # strands run down the tail; a band of sheen on the lit side
            s = strand((x - mid) * 4.0 + 300)
            nz = math.sqrt(1 - u * u)
            sheen = 0.3 * math.exp(-((u + 0.35) / 0.22) ** 2)
            k = (0.3 + 0.7 * nz * (0.85 - 0.35 * u)) * (0.86 + 0.2 * s) + \
                sheen
            c = tuple(ch * k for ch in hair)
            if 0.03 < t < 0.08:
                c = tuple(ch * 0.45 for ch in hair)    # the tie
            px[x, y] = tuple(max(0, min(255, int(v))) for v in c)
            cp[x, y] = int(255 * a)
    layer = layer.filter(ImageFilter.GaussianBlur(0.6))
    img.paste(layer, (0, 0), cover)


# --- marks on the skin ------------------------------------------------------

def _outside_grid(x, y, margin=3):
    x0, y0, x1, y1 = GRID
    return not (x0 - margin <= x <= x1 + margin and
                y0 - margin <= y <= y1 + margin)


def _on_skin(img, x, y, cover):
    return 0 <= x < W and 0 <= y < H and cover[y * W + x] >= 1.0


def _marks(img, cfg, cover, rnd):
    px = img.load()
    kind = cfg["marks"]
    if kind == "freckles":
        # freckles across the shoulders, thinning out down the back
        n = 0
        while n < 90:
            x = rnd.gauss(120, 60)
            y = abs(rnd.gauss(0, 36)) + 72
            xi, yi = int(x), int(y)
            if not (_outside_grid(xi, yi) and _on_skin(img, xi, yi, cover)):
                continue
            r = rnd.uniform(0.5, 1.2)
            depth = rnd.uniform(0.10, 0.22)
            _spot(px, x, y, r, (150, 80, 50), depth)
            n += 1
    elif kind == "moles":
        for x, y, r in ((52, 118, 1.5), (184, 96, 1.2), (60, 210, 1.1),
                        (178, 232, 1.6), (96, 78, 1.0)):
            if _outside_grid(x, y) and _on_skin(img, x, y, cover):
                _spot(px, x, y, r, (70, 40, 30), 0.55)
    elif kind == "tattoo":
        _old_tattoo(img, 44, 112, cover)


def _spot(px, x, y, r, col, depth):
    for yy in range(int(y - r - 2), int(y + r + 3)):
        for xx in range(int(x - r - 2), int(x + r + 3)):
            if not (0 <= xx < W and 0 <= yy < H):
                continue
            d = math.hypot(xx + 0.5 - x, yy + 0.5 - y)
            a = max(0.0, min(1.0, r + 0.5 - d)) * depth
            if a <= 0:
                continue
            o = px[xx, yy]
            px[xx, yy] = tuple(int(o[j] * (1 - a * (1 - col[j] / 255.0)))
                               for j in range(3))


def _old_tattoo(img, cx, cy, cover):
    """A small swallow gone soft and blue-green with the years, on the
    left shoulder blade."""
    f = 4
    size = 36
    m = Image.new("L", (size * f, size * f), 0)
    d = ImageDraw.Draw(m)

    def P(x, y):
        return (x * f, y * f)

    # wings, body and forked tail of a little bird in flight
    d.line([P(3, 14), P(10, 12), P(16, 16), P(22, 12), P(32, 8)], fill=255,
           width=2 * f, joint="curve")
    d.line([P(3, 14), P(11, 17), P(16, 16)], fill=255, width=2 * f)
    d.line([P(32, 8), P(24, 16), P(16, 16)], fill=255, width=2 * f)
    d.ellipse((*P(13, 13), *P(20, 20)), fill=255)
    d.line([P(17, 19), P(14, 30)], fill=255, width=2 * f)
    d.line([P(17, 19), P(21, 29)], fill=255, width=2 * f)
    d.ellipse((*P(18, 11), *P(22, 15)), fill=255)
    m = m.resize((size, size), Image.BOX).filter(ImageFilter.GaussianBlur(0.7))
    ink = (34, 58, 70)
    px = img.load()
    mp = m.load()
    for y in range(size):
        for x in range(size):
            xx, yy = cx - size // 2 + x, cy - size // 2 + y
            if not (_on_skin(img, xx, yy, cover) and _outside_grid(xx, yy)):
                continue
            a = mp[x, y] / 255.0 * 0.45
            o = px[xx, yy]
            c = tuple(ink[j] * o[j] / 150.0 for j in range(3))
            px[xx, yy] = tuple(max(0, min(255, int(o[j] + (c[j] - o[j]) * a)))
                               for j in range(3))


def _waistband(img, cfg, rnd):
    """Trousers at the bottom edge, below the design, with soft folds."""
    px = img.load()
    pants = cfg["pants"]
    top = 307
    folds = [rnd.uniform(-1, 1) for _ in range(40)]
    for y in range(top - 1, H):
        for x in range(W):
            fx = x / 12.0
            i = int(fx)
            f = fx - i
            fold = folds[i % 40] * (1 - f) + folds[(i + 1) % 40] * f
            k = 0.7 + 0.3 * (1 - abs(x - 100) / 140.0) + 0.08 * fold
            if y < top + 2:
                k *= 0.55 + 0.2 * (y - top + 1)
            c = tuple(ch * k for ch in pants)
            if y == top - 1:
                o = px[x, y]
                c = tuple(o[j] * 0.6 for j in range(3))
            px[x, y] = tuple(max(0, min(255, int(v))) for v in c)


def photograph(res_id):
    cfg = CUSTOMERS[res_id]
    rnd = random.Random(cfg["seed"])
    height, cover = _heights(cfg)
    wall = _shadow_on_wall(shop_wall(cfg, rnd), cover)
    out = _shade(cfg, height, cover, wall, rnd)
    _head(out, cfg, rnd)
    _marks(out, cfg, cover, rnd)
    _waistband(out, cfg, rnd)
    out = out.filter(ImageFilter.GaussianBlur(0.45))
    px = out.load()
    for y in range(H):
        for x in range(W):
            n = rnd.randint(-2, 2)
            r, g, b = px[x, y]
            px[x, y] = (min(255, max(0, r + n)), min(255, max(0, g + n)),
                        min(255, max(0, b + n)))
    check_photo(res_id, out)
    return out


def check_photo(res_id, img):
    x0, y0, x1, y1 = GRID
    px = img.load()
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if px[x, y][1] & 0xF8 == 0:
                raise AssetError(f"{res_id}: skin at ({x},{y}) has no green")
