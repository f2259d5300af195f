#!/usr/bin/env python3
"""Writes the pictures and the PDF manual of the help folder, and the program icons, from the
texts below. Run once after changing them; the outputs are kept in the repository so the
package build needs no picture tools.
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


def pdf(pages):
    """A plain PDF: one Helvetica text page per list of lines."""
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    tree = add(None)
    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    kids = []
    for lines in pages:
        text = b"BT /F1 11 Tf 14 TL 56 780 Td "
        for i, line in enumerate(lines):
            size = 16 if i == 0 else 11
            escaped = line.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)").encode("latin-1")
            text += b"/F1 %d Tf (%s) Tj T* " % (size, escaped)
        text += b"ET"
        stream = add(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text))
        kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 595 842] /Contents %d 0 R "
                        b"/Resources << /Font << /F1 %d 0 R >> >> >>" % (tree, stream, font)))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % tree
    objects[tree - 1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (
        b" ".join(b"%d 0 R" % k for k in kids), len(kids))
    out = b"%PDF-1.4\n"
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (i, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)
    return out


MANUAL = [
    ["Quilo 1.1 - user manual",
     "",
     "Quilo is a workbench for designing algorithms as flowcharts and for running",
     "and analysing them step by step.",
     "",
     "1. Drawing a flowchart",
     "Choose a block from the tool bar (start, end, processing, condition,",
     "input/output, connector or note) and click on the sheet. Link blocks with",
     "the link tool; a condition has a Yes and a No way out.",
     "",
     "2. The language",
     "Assignments use :=, for example  s := s + a[i].  DIM declares arrays,",
     "READ and WRITE exchange values with the user. Conditions use == and <>.",
     "Built-in functions include Sqrt, Round, Length, Copy, DecToBin, DecToHex",
     "and DecToSystem for number bases.",
     "",
     "3. Running",
     "Run compiles the active flowchart and runs it. Pause, the step commands",
     "and breakpoints stop it so that the variables, the listing and the",
     "expression tree can be studied.",
     ],
    ["4. Extensions",
     "",
     "Extension libraries add functions to the language. Quilo ships two:",
     "VXGraph draws charts and VXLogo moves a turtle over a drawing board",
     "(Plansza, Idz, Prawo, Lewo, Kolor and more). The extension manager switches",
     "them on and off.",
     "",
     "5. Examples",
     "The Examples folder holds ready algorithms: sums and means, bubble sort,",
     "linear and binary search, base conversion and Euclid's algorithm; the",
     "Lessons folder holds two first lessons, and VXLogo holds turtle drawings.",
     ],
]


def main():
    with open(os.path.join(HERE, "Quilo.png"), "wb") as f:
        f.write(png(48, 48, icon_pixel(48)))
    with open(os.path.join(HERE, "Quilo.ico"), "wb") as f:
        f.write(ico([(32, png(32, 32, icon_pixel(32))), (48, png(48, 48, icon_pixel(48)))]))
    img = os.path.join(HERE, "Help", "img")
    os.makedirs(img, exist_ok=True)
    with open(os.path.join(img, "logo.png"), "wb") as f:
        f.write(png(64, 64, icon_pixel(64)))
    with open(os.path.join(HERE, "Help", "Quilo 1.1.02.pdf"), "wb") as f:
        f.write(pdf(MANUAL))


if __name__ == "__main__":
    main()
