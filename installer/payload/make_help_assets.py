#!/usr/bin/env python3
"""Writes the program icons and the picture of the help folder's "img" sub-folder. Run once after
changing them; the outputs are kept in the repository so the package build needs no picture
tools. (The help page and the manual are built by tools/make-manual.)
    python3 installer/payload/make_help_assets.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def icon_pixel(size):
    # A flowchart in miniature: a blue start oval, a yellow box and a green diamond.
    def pixel(x, y):
        u, v = x / size, y / size
        if ((u - 0.5) / 0.3) ** 2 + ((v - 0.14) / 0.1) ** 2 <= 1:
            return (40, 90, 200, 255)
        if 0.22 <= u <= 0.78 and 0.32 <= v <= 0.55:
            edge = min(u - 0.22, 0.78 - u, v - 0.32, 0.55 - v) < 0.04
            return (0, 0, 0, 255) if edge else (255, 240, 150, 255)
        if abs(u - 0.5) / 0.28 + abs(v - 0.8) / 0.17 <= 1:
            return (60, 170, 80, 255)
        if 0.48 <= u <= 0.52 and (0.24 <= v <= 0.32 or 0.55 <= v <= 0.63):
            return (0, 0, 0, 255)
        return (0, 0, 0, 0)
    return pixel


def ico(images):
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, blob in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset + len(data))
        data += blob
    return head + entries + data


def main():
    with open(os.path.join(HERE, "Quilo.png"), "wb") as f:
        f.write(png(48, 48, icon_pixel(48)))
    with open(os.path.join(HERE, "Quilo.ico"), "wb") as f:
        f.write(ico([(32, png(32, 32, icon_pixel(32))), (48, png(48, 48, icon_pixel(48)))]))
    img = os.path.join(HERE, "Help", "img")
    os.makedirs(img, exist_ok=True)
    with open(os.path.join(img, "logo.png"), "wb") as f:
        f.write(png(64, 64, icon_pixel(64)))


if __name__ == "__main__":
    main()
