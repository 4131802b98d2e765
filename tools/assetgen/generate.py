#!/usr/bin/python3
"""Makes every picture and sound of the game, the resource list that
embeds them, and docs/contact-sheet.png.

    /usr/bin/python3 tools/assetgen/generate.py

Needs Debian's python3-pil, festival with festvox-us-slt-hts, sox,
vorbis-tools, fonts-dejavu-core and fonts-dejavu-extra (see
requirements-debian.txt). Every output is a pure function of this code:
running it twice gives the same bytes."""

import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from PIL import Image, ImageDraw  # noqa: E402

import common  # noqa: E402
import designs  # noqa: E402
import glyphs  # noqa: E402
import photos  # noqa: E402
import sounds  # noqa: E402
import ui  # noqa: E402
from common import AssetError  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
SHEET = os.path.join(ROOT, "docs", "contact-sheet.png")


class Picture:
    def __init__(self, res_id, name, img, size, keyed, fmt="png", note=""):
        self.id, self.name, self.img = res_id, name, img
        self.size, self.keyed, self.fmt, self.note = size, keyed, fmt, note
        self.file = f"pictures/{res_id}_{name}.{fmt}"


def make_pictures():
    pics = []
    for res_id in (102, 167):
        cw, ch = glyphs.STRIPS[res_id][:2]
        strip = glyphs.make_strip(res_id)
        glyphs.check_strip(res_id, strip)
        widths = glyphs.glyph_widths(strip, ch)
        pics.append(Picture(res_id, "font_small" if res_id == 102 else
                            "font_large", strip, (cw, ch * glyphs.CELLS), True,
                            note=f"'A' inked to column {widths[32]}"))
    names50 = {153: "ink", 154: "ink_pressed", 159: "tick", 160:
               "tick_pressed", 158: "cross", 157: "cross_pressed"}
    for res_id, img in ui.buttons50().items():
        pics.append(Picture(res_id, "button_" + names50[res_id], img,
                            (50, 50), True))
    for label, pressed_id, normal_id in ui.MENU:
        menu = ui.menu_buttons()
        pics.append(Picture(pressed_id, f"menu_{label}_pressed",
                            menu[pressed_id], (150, 50), True))
        pics.append(Picture(normal_id, f"menu_{label}", menu[normal_id],
                            (150, 50), True))
    corner_names = {162: "top_left", 163: "top_right", 164: "bottom_left",
                    165: "bottom_right"}
    for res_id, img in ui.corners().items():
        # The corners go out as GIF so that route is used by the game too.
        pics.append(Picture(res_id, "corner_" + corner_names[res_id], img,
                            (8, 8), True, fmt="gif"))
    pics.append(Picture(178, "loading", ui.loading_picture(), (240, 320),
                        False))
    pics.append(Picture(166, "result_panel", ui.result_panel(), (240, 320),
                        True))
    pics.append(Picture(189, "game_over", ui.game_over_picture(), (240, 320),
                        False))
    pics.append(Picture(191, "victory", ui.victory_picture(), (240, 320),
                        False))
    for res_id in (149, 150, 151):
        pics.append(Picture(res_id, "customer_" + str(res_id - 148),
                            photos.photograph(res_id), (240, 320), False))
    for level, (res_id, name, fn) in enumerate(designs.DESIGNS):
        img, scale = designs.fitted(level, fn)
        designs.check_design(res_id, img)
        designs.check_line_width(res_id, img)
        pics.append(Picture(res_id, "design_" + name, img, (95, 165), False,
                            note=f"{designs.line_pixels(img)} line pixels"))
    check_design_counts(pics)
    for p in pics:
        common.check_size(str(p.id), p.img, p.size)
        (common.check_keyed if p.keyed else common.check_opaque)(
            str(p.id), p.img)
    return sorted(pics, key=lambda p: p.id)


def check_design_counts(pics):
    counts = [designs.line_pixels(p.img) for p in pics
              if p.name.startswith("design_")]
    if counts != sorted(counts) or len(set(counts)) != len(counts):
        raise AssetError(f"design line counts do not rise: {counts}")
    if counts[0] < 450 or counts[-1] > 1600:
        raise AssetError(f"design line counts out of range: {counts}")


def save_picture(p):
    path = os.path.join(ASSETS, p.file)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if p.fmt == "png":
        # No text chunks, no time stamp: the bytes depend on the pixels only.
        p.img.save(path, "PNG", compress_level=9)
    else:
        colours = sorted(set(p.img.getdata()))
        if len(colours) > 256:
            raise AssetError(f"{p.id}: {len(colours)} colours for a GIF")
        index = {c: i for i, c in enumerate(colours)}
        pal = Image.new("P", p.img.size)
        pal.putpalette([v for c in colours for v in c])
        pal.putdata([index[c] for c in p.img.getdata()])
        pal.save(path, "GIF", optimize=False)
    # What the game will decode must be exactly what was drawn.
    back = Image.open(path)
    if "transparency" in back.info:
        raise AssetError(f"{p.id}: the file carries transparency")
    if p.fmt == "png" and back.mode != "RGB":
        raise AssetError(f"{p.id}: saved as {back.mode}")
    if list(back.convert("RGB").getdata()) != list(p.img.getdata()):
        raise AssetError(f"{p.id}: pixels changed on saving")


def make_sounds():
    out = []
    for res_id, (name, maker, quality, loops, rms_db) in \
            sorted(sounds.SOUNDS.items()):
        samples = maker()
        file = f"sounds/{res_id}_{name}.ogg"
        path = os.path.join(ASSETS, file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        decoded, rate, channels = sounds.encode_levelled(
            samples, path, res_id, quality, loops, rms_db)
        if channels != 1 or rate != sounds.RATE:
            raise AssetError(f"{res_id}: {channels} channels at {rate} Hz")
        if len(decoded) != len(samples):
            raise AssetError(f"{res_id}: {len(samples)} samples in, "
                             f"{len(decoded)} out")
        got = sounds.db(sounds.rms(decoded))
        if rms_db == sounds.LEVEL_DB and abs(got - rms_db) > 0.5:
            raise AssetError(f"{res_id}: RMS {got:.1f} dBFS, not {rms_db}")
        note = f"RMS {got:.1f}, peak {sounds.db(sounds.peak(decoded)):.1f} dBFS"
        if res_id == 148:
            check_buzz(decoded)
        out.append((res_id, file, len(samples) / rate, rate, loops, note))
    return out


def check_buzz(decoded):
    """At the game's needle volume the buzz stays within 12 dB of the
    voices, counted in the band that small speakers play."""
    band = sounds.band_rms(decoded, *sounds.BAND)
    share = (band / sounds.rms(decoded)) ** 2
    heard = sounds.db(band * sounds.NEEDLE_VOLUME)
    if share < 0.6 or heard < sounds.LEVEL_DB - 12.0:
        raise AssetError(f"148: {share:.0%} of the buzz in {sounds.BAND} Hz, "
                         f"{heard:.1f} dBFS there at the needle's volume")


def write_resources(pics, snds):
    path = os.path.join(ASSETS, "resources.txt")
    mine = {"pictures/", "sounds/"}
    kept = []
    if os.path.exists(path):
        for line in open(path):
            parts = line.split()
            if len(parts) == 3 and not line.startswith("#") and \
                    not any(parts[2].startswith(m) for m in mine):
                kept.append((parts[0], int(parts[1]), parts[2]))
    entries = kept + [("GIF", p.id, p.file) for p in pics] + \
        [("AUDIO", s[0], s[1]) for s in snds]
    ids = [(t, i) for t, i, _ in entries]
    if len(set(ids)) != len(ids):
        raise AssetError("a resource id is listed twice")
    entries.sort(key=lambda e: (e[0], e[1]))
    with open(path, "w") as f:
        f.write("# Every picture (type GIF: PNG or GIF data) and sound (type "
                "AUDIO: Ogg Vorbis) the program\n# embeds: TYPE ID FILE, FILE "
                "relative to this folder. Ids 9001 and up are test pictures.\n"
                "# The pictures/ and sounds/ lines are rewritten by "
                "tools/assetgen/generate.py; others are kept.\n")
        for t, i, file in entries:
            f.write(f"{t} {i} {file}\n")


# --- contact sheet ------------------------------------------------------------

def _checker(size, a=(52, 52, 60), b=(70, 70, 80), cell=8):
    img = Image.new("RGB", size, a)
    d = ImageDraw.Draw(img)
    for y in range(0, size[1], cell):
        for x in range((y // cell) % 2 * cell, size[0], 2 * cell):
            d.rectangle((x, y, x + cell - 1, y + cell - 1), fill=b)
    return img


def _tile(p, img=None, scale=2):
    img = img or p.img
    big = img.resize((img.size[0] * scale, img.size[1] * scale),
                     Image.NEAREST)
    if p.keyed:
        mask = big.convert("L").point(lambda v: 255 if v else 0)
        bg = _checker(big.size)
        bg.paste(big, (0, 0), mask)
        big = bg
    return big


# The customer of each level, as the game picks them.
CUSTOMER_OF_LEVEL = (149, 151, 150)
GRID_X, GRID_Y = 73, 139


def _as_loaded(c):
    """An 8-bit colour as the game holds it (RGB565, low bits zero)."""
    return (c[0] & 0xF8, c[1] & 0xFC, c[2] & 0xF8)


def inked_preview(skin, design):
    """The level as the player meets it, and the same design fully inked:
    the stencil takes the skin's green under every line, and a full needle
    stamps 3 x 3 pixels of the skin at 0.4 of its brightness."""
    stencil, inked = skin.copy(), skin.copy()
    sp, ip, kp, dp = stencil.load(), inked.load(), skin.load(), design.load()
    w, h = design.size
    for y in range(h):
        for x in range(w):
            if dp[x, y] != (0, 0, 0):
                continue
            sx, sy = GRID_X + x, GRID_Y + y
            sp[sx, sy] = (0, _as_loaded(kp[sx, sy])[1], 0)
            for j in (-1, 0, 1):
                for i in (-1, 0, 1):
                    c = _as_loaded(kp[sx + i, sy + j])
                    ip[sx + i, sy + j] = tuple(int(v * 0.4) for v in c)
    box = (GRID_X - 12, GRID_Y - 12, GRID_X + w + 12, GRID_Y + h + 12)
    a, b = stencil.crop(box), inked.crop(box)
    both = Image.new("RGB", (a.size[0] * 2 + 4, a.size[1]), (30, 30, 36))
    both.paste(a, (0, 0))
    both.paste(b, (a.size[0] + 4, 0))
    return both


def contact_sheet(pics):
    width, margin, label_h = 2000, 16, 22
    fnt = common.font("DejaVuSans.ttf", 14)
    tiles = []
    by_id = {p.id: p for p in pics}
    order = [178, 166, 189, 191, 149, 150, 151] + \
        [d[0] for d in designs.DESIGNS] + \
        [153, 154, 159, 160, 158, 157] + \
        [i for label, pr, nm in ui.MENU for i in (nm, pr)] + \
        [162, 163, 164, 165, 102, 167]
    if sorted(order) != sorted(by_id):
        raise AssetError("the contact sheet misses a picture")
    pieces = {i: by_id[i].img for i in (162, 163, 164, 165)}
    for p in (by_id[i] for i in order):
        if p.id == 153:
            # every design where the game puts it, before and after inking
            for level, (res_id, name, _) in enumerate(designs.DESIGNS):
                skin = by_id[CUSTOMER_OF_LEVEL[level % 3]]
                both = inked_preview(skin.img, by_id[res_id].img)
                preview = Picture(0, "", both, both.size, False)
                tiles.append((f"level {level + 1}: {name} on {skin.id}, "
                              "then inked", _tile(preview)))
        if p.id == 162:
            panel = Image.new("RGB", (120, 48))
            ui.draw_panel(panel, pieces, 0, 0, 120, 48)
            preview = Picture(0, "", panel, panel.size, True)
            tiles.append(("162-165 drawn as a 120x48 panel", _tile(preview)))
        if p.id == 178:
            shot = p.img.copy()
            x, y, w, h = ui.TROUGH
            ui.draw_panel(shot, pieces, x, y, int(60 * 1.99), h)
            preview = Picture(0, "", shot, shot.size, False)
            tiles.append(("178 with the bar at 60 %", _tile(preview)))
        if p.id in glyphs.STRIPS:
            cw, ch = glyphs.STRIPS[p.id][:2]
            per = 15 if p.id == 102 else 10
            cols = []
            for k in range(0, glyphs.CELLS, per):
                n = min(per, glyphs.CELLS - k)
                cols.append(p.img.crop((0, k * ch, cw, (k + n) * ch)))
            col_imgs = [_tile(p, c) for c in cols]
            w = sum(c.size[0] for c in col_imgs) + 6 * (len(col_imgs) - 1)
            h = max(c.size[1] for c in col_imgs)
            t = Image.new("RGB", (w, h), (30, 30, 36))
            x = 0
            for c in col_imgs:
                t.paste(c, (x, 0))
                x += c.size[0] + 6
            tiles.append((f"{p.id} {p.name} (strip cut in columns)", t))
        else:
            tiles.append((f"{p.id} {p.name}", _tile(p)))
    # simple flow layout
    rows, row, x = [], [], margin
    for cap, t in tiles:
        w = max(t.size[0], int(fnt.getlength(cap)))
        if row and x + w > width - margin:
            rows.append(row)
            row, x = [], margin
        row.append((cap, t, w))
        x += w + margin
    rows.append(row)
    title_h = 40
    height = title_h + sum(label_h + max(t.size[1] for _, t, _ in r) + margin
                           for r in rows) + margin
    sheet = Image.new("RGB", (width, height), (30, 30, 36))
    d = ImageDraw.Draw(sheet)
    d.text((margin, 10), "Every picture at 2x; checkers show the transparent "
           "black of colour-keyed pictures.", font=common.font(
               "DejaVuSans-Bold.ttf", 18), fill=(230, 230, 230))
    y = title_h
    for r in rows:
        x = margin
        for cap, t, w in r:
            d.text((x, y), cap, font=fnt, fill=(220, 220, 200))
            sheet.paste(t, (x, y + label_h))
            x += w + margin
        y += label_h + max(t.size[1] for _, t, _ in r) + margin
    os.makedirs(os.path.dirname(SHEET), exist_ok=True)
    sheet.save(SHEET, "PNG", compress_level=9)


def remove_stale_pictures(pics):
    """A picture renamed or dropped here would otherwise stay behind in
    assets/pictures/, unlisted and unused."""
    folder = os.path.join(ASSETS, "pictures")
    wanted = {os.path.basename(p.file) for p in pics}
    for name in sorted(os.listdir(folder)):
        if name not in wanted:
            os.remove(os.path.join(folder, name))
            print(f"removed pictures/{name}")


def main():
    pics = make_pictures()
    for p in pics:
        save_picture(p)
    remove_stale_pictures(pics)
    snds = make_sounds()
    write_resources(pics, snds)
    contact_sheet(pics)
    total = 0
    print(f"{'id':>4}  {'file':<40} {'bytes':>7}  details")
    for p in pics:
        n = os.path.getsize(os.path.join(ASSETS, p.file))
        total += n
        print(f"{p.id:>4}  {p.file:<40} {n:>7}  {p.size[0]}x{p.size[1]}"
              f"{' keyed' if p.keyed else ''}{'  ' + p.note if p.note else ''}")
    for res_id, file, secs, rate, loops, note in snds:
        n = os.path.getsize(os.path.join(ASSETS, file))
        total += n
        print(f"{res_id:>4}  {file:<40} {n:>7}  {secs:.2f} s, {rate} Hz mono"
              f"{', loops' if loops else ''}, {note}")
    print(f"total {total} bytes in {len(pics) + len(snds)} files")


if __name__ == "__main__":
    try:
        main()
    except AssetError as e:
        sys.exit(f"assetgen: {e}")
