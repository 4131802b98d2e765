"""The twelve tattoo designs: black line drawings on white, 95 x 165.

Drawn at four times the size with round-ended strokes, shrunk and then
thresholded, so every pixel is pure black or pure white and lines come
out 2 to 3 pixels wide."""

import math

from PIL import Image, ImageDraw

from common import AssetError, heart_points

W, H = 95, 165
F = 4


class Pen:
    """Strokes in design coordinates; scale shrinks the drawing about the
    centre of the picture without thinning the lines."""

    def __init__(self, scale=1.0):
        self.img = Image.new("L", (W * F, H * F), 255)
        self.d = ImageDraw.Draw(self.img)
        self.s = scale

    def _xy(self, x, y):
        return ((W / 2 + (x - W / 2) * self.s) * F,
                (H / 2 + (y - H / 2) * self.s) * F)

    def line(self, pts, w=2.0, closed=False):
        pts = [self._xy(x, y) for x, y in pts]
        if closed:
            pts = pts + [pts[0]]
        r = w * F / 2.0
        self.d.line(pts, fill=0, width=int(round(w * F)))
        for x, y in pts:
            self.d.ellipse((x - r, y - r, x + r, y + r), fill=0)

    def dot(self, x, y, r):
        x, y = self._xy(x, y)
        self.d.ellipse((x - r * F, y - r * F, x + r * F, y + r * F), fill=0)

    def result(self):
        small = self.img.resize((W, H), Image.BOX)
        bw = small.point(lambda v: 0 if v < 128 else 255)
        return Image.merge("RGB", (bw, bw, bw))


def bez(p0, p1, p2, p3, n=24):
    pts = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        pts.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0]
                    + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1]
                    + t ** 3 * p3[1]))
    return pts


def arc(cx, cy, rx, ry, a0, a1, n=None):
    n = n or max(8, int(abs(a1 - a0) / 6))
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n)))
            for i in range(n + 1)]


def mirror(pts, cx=W / 2):
    return [(2 * cx - x, y) for x, y in pts]


def heart(cx, cy, s, n=90):
    return heart_points(cx, cy, s, n)


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    return [(cx + (ro if i % 2 == 0 else ri) * math.cos(math.radians(rot + i * 180 / n)),
             cy + (ro if i % 2 == 0 else ri) * math.sin(math.radians(rot + i * 180 / n)))
            for i in range(2 * n)]


# --- the motifs, easiest first ---------------------------------------------

def circle_part(cx, cy, r, keep, step=3):
    """The arc of a circle whose points satisfy keep, as one polyline."""
    angles = list(range(0, 360, step))
    inside = [keep(cx + r * math.cos(math.radians(a)),
                   cy + r * math.sin(math.radians(a))) for a in angles]
    first = next(i for i, k in enumerate(inside) if not k)
    pts = []
    for j in range(len(angles)):
        i = (first + j) % len(angles)
        if inside[i]:
            a = math.radians(angles[i])
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def ring(cx, cy, r, w=2, ry=None):
    return arc(cx, cy, r, ry or r, 0, 360, max(12, int(r * 4)))


def d_heart(p):
    p.line(heart(47.5, 72, 2.6), 2, closed=True)


def d_moon(p):
    (ox, oy, orr), (ix, iy, ir) = (48, 74, 40), (66, 64, 32)
    outer = circle_part(ox, oy, orr,
                        lambda x, y: math.hypot(x - ix, y - iy) > ir)
    inner = circle_part(ix, iy, ir,
                        lambda x, y: math.hypot(x - ox, y - oy) < orr)
    p.line(outer + inner[::-1], 2, closed=True)
    p.line(star_pts(76, 30, 9, 4), 2, closed=True)


def d_star(p):
    cx, cy = 47.5, 82
    p.line(star_pts(cx, cy, 45, 19), 2, closed=True)
    # facets: the centre joined to every inner corner
    for i in range(5):
        a = math.radians(-90 + 36 + i * 72)
        p.line([(cx, cy), (cx + 19 * math.cos(a), cy + 19 * math.sin(a))], 2)


def d_lightning(p):
    bolt = [(58, 8), (22, 80), (44, 80), (22, 156), (78, 62), (54, 62),
            (76, 8)]
    p.line(bolt, 2, closed=True)
    for x, y in ((80, 112), (14, 122)):
        p.line([(x - 6, y), (x + 6, y)], 2)
        p.line([(x, y - 6), (x, y + 6)], 2)


def d_swallow(p):
    """A swallow seen from below, wings spread: one outline of the long,
    swept-back wings and the deeply forked tail that everyone knows it by."""
    cx = 47.5
    half = bez((cx, 20), (cx + 5, 23), (cx + 8, 32), (cx + 8, 44)) + \
        bez((cx + 8, 44), (cx + 14, 38), (cx + 22, 34), (cx + 28, 36)) + \
        bez((cx + 28, 36), (cx + 38, 42), (cx + 44, 60), (cx + 46, 84)) + \
        bez((cx + 46, 84), (cx + 32, 68), (cx + 16, 66), (cx + 9, 80)) + \
        bez((cx + 9, 80), (cx + 8, 86), (cx + 7, 92), (cx + 5, 98)) + \
        [(cx + 24, 158), (cx, 118)]
    p.line(half + mirror(half)[::-1], 2, closed=True)



def d_anchor(p):
    cx = 47.5
    p.line(ring(cx, 16, 8), 2, closed=True)
    p.line([(cx, 25), (cx, 140)], 2)
    p.line([(cx - 24, 40), (cx + 24, 40), (cx + 24, 47), (cx - 24, 47)], 2,
           closed=True)
    p.line(arc(cx, 104, 36, 42, 12, 168, 36), 2)
    for s in (-1, 1):
        bx, by = cx + s * 35, 112
        p.line([(bx, by), (bx + s * 6, by - 16), (bx - s * 9, by - 6)], 2,
               closed=True)
    p.line([(cx - 7, 140), (cx, 153), (cx + 7, 140)], 2)
    rope = bez((cx + 8, 26), (cx + 34, 56), (cx - 30, 76), (cx + 2, 96), 30) + \
        bez((cx + 2, 96), (cx + 26, 108), (cx + 18, 126), (cx + 32, 134), 20)
    p.line(rope, 2)


def d_dagger(p):
    cx = 47.5
    p.line(ring(cx, 12, 7), 2, closed=True)
    p.line([(cx - 8, 20), (cx + 8, 20), (cx + 7, 46), (cx - 7, 46)], 2,
           closed=True)
    for y in (26, 36):
        p.line([(cx - 7, y), (cx + 7, y + 5)], 2)
    p.line([(cx - 28, 48), (cx + 28, 48), (cx + 28, 55), (cx - 28, 55)], 2,
           closed=True)
    p.line([(cx - 8, 56), (cx + 8, 56), (cx + 7, 120), (cx, 158),
            (cx - 7, 120)], 2, closed=True)
    p.line([(cx, 60), (cx, 146)], 2)
    for x, y in ((cx - 18, 136), (cx + 18, 144)):
        p.line(bez((x, y - 10), (x - 6, y), (x + 6, y), (x, y - 10)), 2)


def d_rose(p):
    cx, cy = 47.5, 52
    pts = []
    for i in range(0, 190):
        a = i * 0.09
        r = 2 + a * 1.4
        pts.append((cx + r * math.cos(a), cy - 4 + r * 0.85 * math.sin(a)))
    p.line(pts, 2)
    p.line(arc(cx, cy + 2, 33, 27, 185, 355), 2)
    p.line(arc(cx, cy + 2, 36, 30, -10, 170), 2)
    p.line(bez((12, 52), (8, 78), (30, 92), (47, 88)), 2)
    p.line(bez((83, 52), (88, 78), (66, 92), (47, 88)), 2)
    stem = bez((47, 88), (44, 110), (54, 130), (48, 160))
    p.line(stem, 2)
    for y, s in ((102, -1), (146, -1)):
        p.line([(46, y), (40, y - 4), (46, y + 2)], 2)
    for s, y in ((-1, 114), (1, 132)):
        tip = (47 + s * 38, y - 10)
        leaf = bez((48, y), (48 + s * 10, y - 18), (tip[0] - s * 8, tip[1] - 8),
                   tip) + bez(tip, (tip[0] - s * 6, tip[1] + 14),
                              (48 + s * 10, y + 8), (48, y))
        p.line(leaf, 2, closed=True)
        p.line([(48 + s * 3, y), (tip[0] - s * 8, tip[1] + 1)], 2)


def d_butterfly(p):
    cx = 47.5
    for s in (1, -1):
        up = bez((cx + s * 3, 62), (cx + s * 20, 10), (cx + s * 52, 8),
                 (cx + s * 44, 44)) + bez((cx + s * 44, 44), (cx + s * 40, 66),
                                           (cx + s * 20, 76), (cx + s * 3, 74))
        p.line(up, 2)
        low = bez((cx + s * 3, 78), (cx + s * 34, 78), (cx + s * 46, 102),
                  (cx + s * 36, 122)) + bez((cx + s * 36, 122),
                                            (cx + s * 26, 138),
                                            (cx + s * 8, 124), (cx + s * 3, 96))
        p.line(low, 2)
        p.line(ring(cx + s * 26, 38, 9), 2, closed=True)

        p.line(ring(cx + s * 22, 104, 7, ry=9), 2, closed=True)
        for x, y in ((40, 56), (34, 112), (40, 22)):
            p.dot(cx + s * x, y, 1.5)
    p.line(ring(cx, 96, 4, ry=36), 2, closed=True)
    p.line(ring(cx, 56, 5), 2, closed=True)
    for s in (-1, 1):
        p.line(bez((cx + s * 2, 52), (cx + s * 6, 36), (cx + s * 14, 26),
                   (cx + s * 20, 24)), 2)
        p.dot(cx + s * 21, 24, 1.5)



def d_skull(p):
    cx = 47.5
    cranium = arc(cx, 58, 40, 42, 150, 390, 60)
    p.line(cranium, 2)
    jaw = [cranium[-1], (cx + 30, 92), (cx + 26, 110), (cx + 18, 114),
           (cx + 16, 126), (cx - 16, 126), (cx - 18, 114), (cx - 26, 110),
           (cx - 30, 92), cranium[0]]
    p.line(jaw, 2)
    for s in (-1, 1):
        p.line(ring(cx + s * 16, 74, 11, ry=10), 2, closed=True)

        p.line(bez((cx + s * 30, 88), (cx + s * 24, 94), (cx + s * 18, 92),
                   (cx + s * 12, 98)), 2)
    p.line([(cx, 86), (cx - 6, 100), (cx + 6, 100)], 2, closed=True)
    p.line([(cx - 16, 113), (cx + 16, 113)], 2)
    for i in (-1, 1):
        p.line([(cx + i * 7, 106), (cx + i * 7, 124)], 2)
    p.line([(cx + 8, 20), (cx + 4, 28), (cx + 10, 34), (cx + 6, 44)], 2)
    for s in (-1, 1):
        a, b = (cx - s * 34, 136), (cx + s * 34, 158)
        p.line([a, b], 2)
        # the knuckles: a short bar across each end of the bone
        ux, uy = (b[0] - a[0]) / 40.6, (b[1] - a[1]) / 40.6
        for q in (a, b):
            p.line([(q[0] - uy * 5, q[1] + ux * 5),
                    (q[0] + uy * 5, q[1] - ux * 5)], 2)


def d_koi(p):
    spine = bez((50, 12), (86, 40), (10, 90), (52, 126), 60)
    normals = []
    for i in range(len(spine)):
        j = max(1, min(len(spine) - 2, i))
        dx = spine[j + 1][0] - spine[j - 1][0]
        dy = spine[j + 1][1] - spine[j - 1][1]
        n = math.hypot(dx, dy)
        normals.append((-dy / n, dx / n, math.degrees(math.atan2(dy, dx))))
    left, right = [], []
    for i, (x, y) in enumerate(spine):
        t = i / (len(spine) - 1)
        nx, ny, _ = normals[i]
        r = 16 * math.sin(math.pi * min(1.0, 0.15 + t * 0.95)) + 2
        left.append((x + nx * r, y + ny * r))
        right.append((x - nx * r, y - ny * r))
    p.line(left + right[::-1], 2, closed=True)
    for i in range(10, 52, 6):
        x, y = spine[i]
        nx, ny, ang = normals[i]
        for off in (-5, 5):
            p.line(arc(x + nx * off, y + ny * off, 3.2, 3.2, ang + 90,
                       ang + 270, 8), 2)
    hx, hy = spine[2]
    p.dot(hx + 6, hy + 2, 1.5)
    p.line(bez((hx - 8, hy - 6), (hx - 14, hy - 10), (hx - 16, hy - 2),
               (hx - 22, hy - 4)), 2)
    p.line(bez((hx + 14, hy - 4), (hx + 20, hy - 10), (hx + 26, hy - 4),
               (hx + 30, hy - 10)), 2)
    fx, fy = spine[16]
    p.line([(fx + 12, fy), (fx + 30, fy + 8), (fx + 14, fy + 14)], 2)
    fx, fy = spine[30]
    p.line([(fx - 12, fy), (fx - 30, fy - 6), (fx - 14, fy + 10)], 2)
    tx, ty = spine[-1]
    p.line(bez((tx, ty), (tx + 30, ty + 4), (tx + 34, ty + 26),
               (tx + 22, ty + 32)), 2)
    p.line(bez((tx, ty), (tx - 26, ty + 6), (tx - 30, ty + 26),
               (tx - 14, ty + 32)), 2)
    p.line(bez((tx + 22, ty + 32), (tx + 10, ty + 20), (tx - 4, ty + 20),
               (tx - 14, ty + 32)), 2)
    for k in (-12, 0, 12):
        p.line([(tx, ty + 2), (tx + k, ty + 24)], 2)
    for x, y, r in ((16, 14, 4), (24, 28, 2.5), (80, 104, 3.5)):
        p.line(ring(x, y, r), 2, closed=True)


def d_snake(p):
    """A snake in an S down the back, seen from above: a spade-shaped
    head with its tongue out, a banded body thinning to the tail."""
    hx, hy = 40, 28
    spine = bez((hx, hy + 11), (hx + 2, hy + 60), (74, 38), (84, 70), 24) + \
        bez((84, 70), (92, 96), (10, 84), (47, 108), 24)[1:] + \
        bez((47, 108), (98, 122), (88, 158), (18, 154), 36)[1:]
    left, right, normals = [], [], []
    for i in range(len(spine)):
        j = max(1, min(len(spine) - 2, i))
        dx = spine[j + 1][0] - spine[j - 1][0]
        dy = spine[j + 1][1] - spine[j - 1][1]
        n = math.hypot(dx, dy)
        normals.append((-dy / n, dx / n))
    for i, (x, y) in enumerate(spine):
        t = i / (len(spine) - 1)
        r = 9.5 * (1 - t) ** 0.55 + 0.9
        nx, ny = normals[i]
        left.append((x + nx * r, y + ny * r))
        right.append((x - nx * r, y - ny * r))
    # open at the neck, which goes in under the head
    p.line(left + right[::-1], 2)
    # bands across the body, the first one clear of the head
    for i in range(6, len(spine) - 8, 4):
        p.line([left[i], right[i]], 2)
    # the head: a spade, broad behind the eyes and pointed at the snout
    head = bez((hx, hy - 14), (hx + 9, hy - 10), (hx + 13, hy), (hx + 10, hy + 8)) + \
        bez((hx + 10, hy + 8), (hx + 6, hy + 13), (hx - 6, hy + 13),
            (hx - 10, hy + 8)) + \
        bez((hx - 10, hy + 8), (hx - 13, hy), (hx - 9, hy - 10), (hx, hy - 14))
    p.line(head, 2, closed=True)
    for s in (-1, 1):
        p.dot(hx + s * 6.5, hy - 1, 1.5)
    p.line([(hx, hy - 14), (hx, hy - 19), (hx - 4, hy - 23)], 2)
    p.line([(hx, hy - 19), (hx + 4, hy - 23)], 2)


# level order: (resource id, motif, drawing)
DESIGNS = [
    (170, "heart", d_heart), (171, "moon", d_moon), (172, "star", d_star),
    (173, "lightning", d_lightning), (174, "swallow", d_swallow),
    (175, "anchor", d_anchor), (193, "dagger", d_dagger),
    (194, "rose", d_rose), (195, "butterfly", d_butterfly),
    (196, "skull", d_skull), (197, "koi", d_koi),
    (198, "snake", d_snake),
]


def line_pixels(img):
    return sum(1 for r, g, b in img.getdata() if r < 8 and g < 8 and b < 8)


def target(level):
    """Line pixels wanted at a level: 500 rising evenly to 1500."""
    return 500 + level * 1000 // 11


def design(fn, scale=1.0):
    p = Pen(scale)
    fn(p)
    return p.result()


def fitted(level, fn):
    """The drawing at the size whose line count comes nearest the level's
    target; drawings are made a little too large and shrunk to fit."""
    want = target(level)
    full = design(fn)
    if line_pixels(full) <= want:
        return full, 1.0
    lo, hi = 0.5, 1.0
    for _ in range(14):
        mid = (lo + hi) / 2
        if line_pixels(design(fn, mid)) > want:
            hi = mid
        else:
            lo = mid
    best = min((design(fn, s) for s in (lo, hi)),
               key=lambda im: abs(line_pixels(im) - want))
    scale = lo if best.tobytes() == design(fn, lo).tobytes() else hi
    return best, round(scale, 3)


def check_design(res_id, img):
    for c in set(img.getdata()):
        if c not in ((0, 0, 0), (255, 255, 255)):
            raise AssetError(f"{res_id}: colour {c} is neither line nor paper")
    px = img.load()
    # Stay clear of the frame so no line is cut off at the edge.
    for x in range(W):
        if px[x, 0] != (255, 255, 255) or px[x, H - 1] != (255, 255, 255):
            raise AssetError(f"{res_id}: a line touches the top or bottom")
    for y in range(H):
        if px[0, y] != (255, 255, 255) or px[W - 1, y] != (255, 255, 255):
            raise AssetError(f"{res_id}: a line touches a side")


def check_line_width(res_id, img, limit=5):
    """Lines are 2 or 3 pixels wide: a solid black square of limit pixels
    would mean a blot (where two lines cross a 4 x 4 square may occur)."""
    px = img.load()
    black = [[px[x, y] == (0, 0, 0) for x in range(W)] for y in range(H)]
    for y in range(H - limit + 1):
        for x in range(W - limit + 1):
            if all(black[y + j][x + i] for j in range(limit)
                   for i in range(limit)):
                raise AssetError(f"{res_id}: a blot of {limit}x{limit} at "
                                 f"({x},{y})")
