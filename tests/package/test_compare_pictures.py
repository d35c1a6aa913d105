#!/usr/bin/env python3
"""compare_pictures.py tells a picture that shows something else from the
same picture in other bytes: another zlib level, other row filters, RGB
written as RGBA, an icon whose PNG was squeezed anew."""

import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_pictures import PNG_SIGNATURE, difference, paeth  # noqa: E402


def png(pixels, level=9, filters=(0,), alpha=True, damage=False):
    """A PNG of rows of (r, g, b, a), each row written with the next filter."""
    channels = 4 if alpha else 3
    rows = [bytes(v for p in row for v in p[:channels]) for row in pixels]
    raw, previous = bytearray(), bytes(len(rows[0]))
    for y, row in enumerate(rows):
        kind = filters[y % len(filters)]
        raw.append(kind)
        for x, v in enumerate(row):
            a = row[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            raw.append((v - (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF)
        previous = row

    def chunk(kind, body):
        crc = zlib.crc32(kind + body) ^ (1 if damage and kind == b"IDAT" else 0)
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6 if alpha else 2, 0, 0, 0)
    return (PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), level))
            + chunk(b"IEND", b""))


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def picture(width, height, poke=None):
    rows = [[((x * 37 + y * 11) % 256, (x * y) % 256, (200 - x) % 256, 255) for x in range(width)]
            for y in range(height)]
    if poke:
        x, y = poke
        r, g, b, a = rows[y][x]
        rows[y][x] = (r, g, b ^ 1, a)
    return rows


def main():
    pic = picture(9, 6)
    dib = bytes(range(40)) * 3
    cases = [
        # name, file name, fresh, committed, differs
        ("same bytes", "a.png", png(pic), png(pic), False),
        ("another zlib level", "a.png", png(pic, level=1), png(pic, level=9), False),
        ("stored, not squeezed", "a.png", png(pic, level=0), png(pic), False),
        ("other row filters", "a.png", png(pic, filters=(1, 2, 3, 4)), png(pic), False),
        ("opaque RGB against RGBA", "a.png", png(pic, alpha=False), png(pic), False),
        ("one pixel changed", "a.png", png(picture(9, 6, poke=(4, 3))), png(pic), True),
        ("one pixel changed, another level", "a.png", png(picture(9, 6, poke=(8, 5)), level=1), png(pic), True),
        ("another size", "a.png", png(picture(9, 5)), png(pic), True),
        ("damaged", "a.png", png(pic, damage=True), png(pic), True),
        ("icon, its PNG squeezed anew", "a.ico", ico([(32, dib), (256, png(pic, level=1))]),
         ico([(32, dib), (256, png(pic))]), False),
        ("icon, a pixel of its PNG", "a.ico", ico([(32, dib), (256, png(picture(9, 6, poke=(0, 0))))]),
         ico([(32, dib), (256, png(pic))]), True),
        ("icon, a byte of its bitmap", "a.ico", ico([(32, dib[:-1] + b"\0"), (256, png(pic))]),
         ico([(32, dib), (256, png(pic))]), True),
        ("icon, one image fewer", "a.ico", ico([(256, png(pic))]), ico([(32, dib), (256, png(pic))]), True),
        ("text, same bytes", "a.rc", b'IDI_ICON1 ICON "a.ico"\n', b'IDI_ICON1 ICON "a.ico"\n', False),
        ("text, a space more", "a.xpm", b'"9 6 2 1",\n', b'"9 6 2  1",\n', True),
    ]
    failed = 0
    for name, file_name, fresh, committed, differs in cases:
        why = difference(file_name, fresh, committed)
        if (why is not None) != differs:
            print(f"FAIL {name}: {why or 'the same'}, expected {'a difference' if differs else 'the same'}")
            failed += 1
        else:
            print(f"ok   {name}: {why or 'the same'}")
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
