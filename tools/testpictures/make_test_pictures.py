#!/usr/bin/python3
"""Writes the small pictures the image tests load through the embedded-resource route."""
import os
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "test")

# 5 x 3: row r, column c has red 40*c+8, green 60*r+8, blue 200; the top-left pixel is white.
rows = Image.new("RGB", (5, 3))
for y in range(3):
    for x in range(5):
        rows.putpixel((x, y), (40 * x + 8, 60 * y + 8, 200))
rows.putpixel((0, 0), (255, 255, 255))
rows.save(os.path.join(OUT, "rows-5x3.png"))

# 4 x 2 palette GIF: magenta, green, (7, 7, 7), white / black, red, blue, grey.
gif = Image.new("RGB", (4, 2))
colours = [(255, 0, 255), (0, 255, 0), (7, 7, 7), (255, 255, 255),
           (0, 0, 0), (255, 0, 0), (0, 0, 255), (128, 128, 128)]
for i, colour in enumerate(colours):
    gif.putpixel((i % 4, i // 4), colour)
gif.convert("P", palette=Image.Palette.ADAPTIVE, colors=8).save(os.path.join(OUT, "palette-4x2.gif"))

# 2 x 1 with an alpha channel: opaque white, then half-transparent white.
alpha = Image.new("RGBA", (2, 1))
alpha.putpixel((0, 0), (255, 255, 255, 255))
alpha.putpixel((1, 0), (255, 255, 255, 128))
alpha.save(os.path.join(OUT, "alpha-2x1.png"))

with open(os.path.join(OUT, "not-a-picture.png"), "wb") as broken:
    broken.write(b"\x89PNG\r\n\x1a\nthis is not a picture")
