#!/usr/bin/env python3
"""Reads a BMP file with Pillow and prints what Pillow made of it, one fact per line:
mode, size, compression, dpi (0 0 without a resolution), rawmode (Pillow's name for the pixel layout it chose from the bit
count and masks), palette (entries, or 0), then "pixel X Y R G B" for each probe X,Y; with --all instead of
probes, "row Y RRGGBB RRGGBB ..." for every row."""
import sys

from PIL import Image


def main():
    path = sys.argv[1]
    with Image.open(path) as im:
        print("format", im.format)
        print("mode", im.mode)
        print("size", im.size[0], im.size[1])
        print("compression", im.info.get("compression", -1))
        dpi = im.info.get("dpi", (0, 0))
        print("dpi", float(dpi[0]), float(dpi[1]))
        print("rawmode", im.tile[0][3][0] if im.tile else "-")
        entries = 0
        if im.mode == "P":
            entries = len(im.getpalette()) // 3
        print("palette", entries)
        im.load()
        rgb = im.convert("RGB")
        if sys.argv[2:] == ["--all"]:
            for y in range(rgb.size[1]):
                cells = ("%02X%02X%02X" % rgb.getpixel((x, y)) for x in range(rgb.size[0]))
                print("row", y, " ".join(cells))
            return
        for probe in sys.argv[2:]:
            x, y = (int(v) for v in probe.split(","))
            r, g, b = rgb.getpixel((x, y))
            print("pixel", x, y, r, g, b)


if __name__ == "__main__":
    main()
