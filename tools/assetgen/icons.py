#!/usr/bin/python3
"""The desktop icons: the heart design inked on a crop of a customer's
back, read from the committed pictures, so the icon always matches the
game's own art.

    /usr/bin/python3 tools/assetgen/icons.py           # write assets/icons/
    /usr/bin/python3 tools/assetgen/icons.py --check   # compare, write nothing

Writes assets/icons/hicolor/NxN/apps/tattoo.png (rounded, with alpha) for
the desktop, assets/icons/tattoo.ico (the same pictures) for the Windows
.exe, assets/icons/tattoo-64.png (opaque) for the window, and for
the page assets/icons/web/: 192 and 512 px rounded ones for the manifest,
a maskable 512 px one (opaque to its edges, the heart inside the round
safe zone a launcher may cut it to) and a 180 px opaque one for iOS's home
screen, which rounds the corners itself. Needs
Debian's python3-pil. The output depends on the two source pictures and
this code only: running it twice gives the same bytes."""

import io
import math
import os
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

SIZES = (16, 24, 32, 48, 64, 128, 256)
WINDOW_ICON = "icons/tattoo-64.png"
WINDOWS_ICON = "icons/tattoo.ico"    # the .exe's icon
WEB_ICONS = {                 # file: (size, kind)
    "icons/web/tattoo-192.png": (192, "rounded"),
    "icons/web/tattoo-512.png": (512, "rounded"),
    "icons/web/tattoo-maskable-512.png": (512, "maskable"),
    "icons/web/apple-touch-icon.png": (180, "square"),
}
MASKABLE_SPAN = 0.52    # the heart inside the maskable icon's safe circle (80%)

PHOTO_ID = 151          # the third customer: a mid skin tone reads at 16 px
DESIGN_ID = 170         # the heart: the one motif that survives 16 px
SKIN_CROP = (66, 104, 174, 212)   # between the shoulder blades, spine centred

MASTER = 512            # every size is drawn here and shrunk
HEART_SPAN = 0.70       # the design's larger side, as a share of the icon
MIN_LINE = 1.4          # thinnest outline in output pixels, so 16 px keeps it
LINE_INK = (22, 24, 44)       # blue-black, a touch lighter than the key
FILL_INK = (206, 28, 44)      # tattoo red
CORNER = 0.19           # corner radius, as a share of the icon

# The window's copy is drawn through the game's own picture route, which
# keeps no alpha and treats colours whose channels are all below 8 as its
# transparent key: its corners are that key and nothing else may be.
KEY_LIMIT = 8


class IconError(Exception):
    pass


def resource_file(res_id):
    """The file the build embeds under picture id res_id."""
    with open(os.path.join(ASSETS, "resources.txt")) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and parts[0] == "GIF" and parts[1] == str(res_id):
                return os.path.join(ASSETS, parts[2])
    raise IconError(f"picture {res_id} is not in assets/resources.txt")


def load_sources():
    photo = Image.open(resource_file(PHOTO_ID)).convert("RGB")
    design = Image.open(resource_file(DESIGN_ID)).convert("RGB")
    return photo, design


def design_masks(design):
    """Line and fill masks of the design (L, 255 = ink), cropped to the
    lines with a margin so the flood fill can go round the outside."""
    lines = design.convert("L").point(lambda v: 255 if v < KEY_LIMIT else 0)
    box = lines.getbbox()
    if box is None:
        raise IconError(f"picture {DESIGN_ID} has no lines")
    pad = 2
    box = (box[0] - pad, box[1] - pad, box[2] + pad, box[3] + pad)
    lines = lines.crop(box)
    # What the outline encloses: everything the outside fill cannot reach.
    outside = lines.copy()
    ImageDraw.floodfill(outside, (0, 0), 128)
    fill = outside.point(lambda v: 255 if v == 0 else 0)
    if fill.getbbox() is None:
        raise IconError(f"picture {DESIGN_ID} encloses nothing to fill")
    return lines, fill


def master_masks(lines, fill, size, span=HEART_SPAN):
    """Both masks at MASTER resolution, centred, the outline thickened so
    it is at least MIN_LINE pixels wide once shrunk to size."""
    w, h = lines.size
    scale = span * MASTER / max(w, h)
    mw, mh = int(round(w * scale)), int(round(h * scale))
    ox, oy = (MASTER - mw) // 2, (MASTER - mh) // 2

    def place(mask):
        # Enlarged and blurred, then a hard edge again: the drawing's pixel
        # steps melt into round curves instead of growing into stairs.
        big = mask.resize((mw, mh), Image.BICUBIC)
        big = big.filter(ImageFilter.GaussianBlur(scale * 0.6))
        big = big.point(lambda v: 255 if v >= 96 else 0)
        canvas = Image.new("L", (MASTER, MASTER), 0)
        canvas.paste(big, (ox, oy))
        return canvas

    line_m, fill_m = place(lines), place(fill)
    design_width = 2.0 * scale              # the designs' lines are 2 px
    wanted = MIN_LINE * MASTER / size
    if wanted > design_width:
        grow = int(math.ceil((wanted - design_width) / 2))
        line_m = line_m.filter(ImageFilter.MaxFilter(2 * grow + 1))
    return line_m, fill_m


def rounded_mask(size):
    factor = 8
    big = Image.new("L", (size * factor, size * factor), 0)
    r = CORNER * size * factor
    ImageDraw.Draw(big).rounded_rectangle(
        (0, 0, size * factor - 1, size * factor - 1), radius=r, fill=255)
    return big.resize((size, size), Image.BOX)


def inked(skin, ink, coverage, strength):
    """Ink under the skin: the skin's light multiplied by the ink colour,
    blended in by coverage (L mask) times strength."""
    tinted = ImageChops.multiply(skin, Image.new("RGB", skin.size, ink))
    # Deep ink hides the skin's shading a little more than multiply alone.
    tinted = Image.blend(tinted, Image.new("RGB", skin.size, ink), 0.35)
    amount = coverage.point(lambda v: int(round(v * strength)))
    return Image.composite(tinted, skin, amount)


def draw_icon(photo, masks, size, span=HEART_SPAN):
    """The opaque square picture of one size (RGB)."""
    lines, fill = masks
    line_m, fill_m = master_masks(lines, fill, size, span)
    line_s = line_m.resize((size, size), Image.BOX)
    fill_s = fill_m.resize((size, size), Image.BOX)
    skin = photo.crop(SKIN_CROP).resize((size, size), Image.LANCZOS)
    img = inked(skin, FILL_INK, fill_s, 0.92)
    img = inked(img, LINE_INK, line_s, 0.96)
    return img


def desktop_icon(square):
    """RGBA with rounded corners, for the desktop's icon theme."""
    rgba = square.convert("RGBA")
    rgba.putalpha(rounded_mask(square.size[0]))
    return rgba


def window_icon(square):
    """Opaque RGB: the rounded corners are the game's transparent key,
    every other pixel is kept clear of it."""
    mask = rounded_mask(square.size[0]).point(lambda v: 255 if v >= 128 else 0)
    lifted = square.point(lambda v: max(v, KEY_LIMIT))
    out = Image.new("RGB", square.size, (0, 0, 0))
    out.paste(lifted, (0, 0), mask)
    return out


def png_bytes(img):
    # No text chunks, no time stamp: the bytes depend on the pixels only.
    buf = io.BytesIO()
    img.save(buf, "PNG", compress_level=9)
    return buf.getvalue()


def ico_bytes(pngs):
    """A Windows icon holding the desktop PNGs as they are (every Windows
    since Vista reads PNG entries), largest last."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries = b""
    for size, data in pngs:
        side = 0 if size >= 256 else size   # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32,
                               len(data), offset)
        offset += len(data)
    return header + entries + b"".join(data for _, data in pngs)


def make_icons():
    """{path relative to assets/: PNG bytes (and the Windows icon)}"""
    photo, design = load_sources()
    masks = design_masks(design)
    out = {}
    pngs = []
    for size in SIZES:
        square = draw_icon(photo, masks, size)
        out[f"icons/hicolor/{size}x{size}/apps/tattoo.png"] = \
            png_bytes(desktop_icon(square))
        pngs.append((size, out[f"icons/hicolor/{size}x{size}/apps/tattoo.png"]))
        if size == 64:
            out[WINDOW_ICON] = png_bytes(window_icon(square))
    out[WINDOWS_ICON] = ico_bytes(pngs)
    for rel, (size, kind) in WEB_ICONS.items():
        if kind == "maskable":
            out[rel] = png_bytes(draw_icon(photo, masks, size, MASKABLE_SPAN))
        elif kind == "square":
            out[rel] = png_bytes(draw_icon(photo, masks, size))
        else:
            out[rel] = png_bytes(desktop_icon(draw_icon(photo, masks, size)))
    return out


def check_icons(files):
    for rel, data in files.items():
        if rel == WINDOWS_ICON:
            count = struct.unpack_from("<H", data, 4)[0]
            if data[:4] != b"\0\0\1\0" or count != len(SIZES):
                raise IconError(f"{rel}: {count} entries")
            continue
        img = Image.open(io.BytesIO(data))
        size = img.size[0]
        if rel in WEB_ICONS:
            wanted, kind = WEB_ICONS[rel]
            mode = "RGBA" if kind == "rounded" else "RGB"
            if img.size != (wanted, wanted) or img.mode != mode:
                raise IconError(f"{rel}: {img.size} {img.mode}, expected "
                                f"{wanted} px {mode}")
            continue
        if img.size != (size, size) or size not in SIZES:
            raise IconError(f"{rel}: size {img.size}")
        if rel == WINDOW_ICON:
            if img.mode != "RGB":
                raise IconError(f"{rel}: mode {img.mode}, expected RGB")
            corner = img.getpixel((0, 0))
            centre = img.getpixel((size // 2, size // 2))
            if corner != (0, 0, 0) or max(centre) < KEY_LIMIT:
                raise IconError(f"{rel}: corner {corner}, centre {centre}")
            for c in set(img.getdata()):
                if c != (0, 0, 0) and max(c) < KEY_LIMIT:
                    raise IconError(f"{rel}: {c} would turn transparent")
        elif img.mode != "RGBA":
            raise IconError(f"{rel}: mode {img.mode}, expected RGBA")


def main(argv):
    check_only = "--check" in argv[1:]
    files = make_icons()
    check_icons(files)
    stale = []
    for rel, data in sorted(files.items()):
        path = os.path.join(ASSETS, rel)
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old == data:
            continue
        stale.append(rel)
        if not check_only:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    for rel in sorted(files):
        print(f"{'stale ' if check_only and rel in stale else ''}"
              f"assets/{rel} {len(files[rel])} bytes")
    if check_only and stale:
        return 1
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (IconError, OSError) as e:
        sys.exit(f"icons: {e}")
