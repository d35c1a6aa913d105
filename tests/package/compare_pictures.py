#!/usr/bin/env python3
"""Compares pictures by what they show, other files by their bytes.

    compare_pictures.py FRESH_DIR COMMITTED_DIR FILE...

A PNG is compared by its decoded pixels (width, height, RGBA rows), so that
the same picture squeezed by another zlib, or at another level, is still
the same; an .ico by its directory and its images, PNG ones decoded. Every
other file must be the same bytes. Prints one line for each file that
differs and exits with 1 if any does.

Only the standard library: python3-minimal has zlib built in.
"""

import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # grey, RGB, grey+alpha, RGBA (8 bits each)


class Unreadable(Exception):
    pass


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def png_pixels(data):
    """(width, height, rows of RGBA bytes) of an 8-bit, non-interlaced PNG."""
    if not data.startswith(PNG_SIGNATURE):
        raise Unreadable("not a PNG")
    pos, header, idat, palette, ended = len(PNG_SIGNATURE), None, bytearray(), None, False
    while pos < len(data) and not ended:
        if pos + 8 > len(data):
            raise Unreadable("cut short")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise Unreadable("cut short")
        if struct.unpack(">I", crc)[0] != zlib.crc32(kind + body):
            raise Unreadable(f"{kind.decode('latin-1')} chunk damaged")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
        pos += 12 + length
    if header is None or not ended:
        raise Unreadable("no IHDR or IEND")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or interlace != 0 or (colour not in CHANNELS and colour != 3):
        raise Unreadable(f"depth {depth}, colour type {colour}, interlace {interlace}: not read here")
    try:
        raw = zlib.decompress(bytes(idat))
    except zlib.error as e:
        raise Unreadable(f"image data: {e}") from None
    channels = 1 if colour == 3 else CHANNELS[colour]
    stride = width * channels
    if len(raw) != height * (stride + 1):
        raise Unreadable(f"{len(raw)} bytes of image data for {width}x{height}")

    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind > 4:
            raise Unreadable(f"row {y}: filter {kind}")
        for x in range(stride if kind else 0):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            else:
                up_left = previous[x - channels] if x >= channels else 0
                line[x] = (line[x] + paeth(left, up, up_left)) & 0xFF
        previous = line
        rows.append(bytes(rgba_row(line, colour, palette)))
    return width, height, rows


def rgba_row(line, colour, palette):
    out = bytearray()
    if colour == 6:
        return line
    if colour == 2:
        for i in range(0, len(line), 3):
            out += line[i:i + 3] + b"\xff"
    elif colour == 0:
        for v in line:
            out += bytes((v, v, v, 255))
    elif colour == 4:
        for i in range(0, len(line), 2):
            out += bytes((line[i], line[i], line[i], line[i + 1]))
    else:
        if palette is None:
            raise Unreadable("palette picture without PLTE")
        for index in line:
            entry = palette[3 * index:3 * index + 3]
            if len(entry) != 3:
                raise Unreadable(f"colour {index} past the palette")
            out += entry + b"\xff"
    return out


def png_difference(fresh, committed):
    a, b = png_pixels(fresh), png_pixels(committed)
    if a[:2] != b[:2]:
        return f"{a[0]}x{a[1]} against {b[0]}x{b[1]}"
    for y, (row_a, row_b) in enumerate(zip(a[2], b[2])):
        if row_a != row_b:
            x = next(i for i in range(len(row_a)) if row_a[i] != row_b[i]) // 4
            return f"pixel {x},{y}: RGBA {row_a[4 * x:4 * x + 4].hex()} against {row_b[4 * x:4 * x + 4].hex()}"
    return None


def ico_entries(data):
    """The directory's fields (sizes and offsets aside) and each image."""
    if len(data) < 6:
        raise Unreadable("cut short")
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if reserved != 0 or kind != 1:
        raise Unreadable("not an icon")
    entries = []
    for n in range(count):
        start = 6 + 16 * n
        if start + 16 > len(data):
            raise Unreadable("directory cut short")
        *fields, size, offset = struct.unpack("<BBBBHHII", data[start:start + 16])
        image = data[offset:offset + size]
        if len(image) != size:
            raise Unreadable(f"image {n} cut short")
        entries.append((tuple(fields), image))
    return entries


def ico_difference(fresh, committed):
    a, b = ico_entries(fresh), ico_entries(committed)
    if len(a) != len(b):
        return f"{len(a)} images against {len(b)}"
    for n, ((fields_a, image_a), (fields_b, image_b)) in enumerate(zip(a, b)):
        if fields_a != fields_b:
            return f"image {n}: directory entry {fields_a} against {fields_b}"
        if image_a.startswith(PNG_SIGNATURE) and image_b.startswith(PNG_SIGNATURE):
            why = png_difference(image_a, image_b)
            if why:
                return f"image {n}: {why}"
        elif image_a != image_b:
            return f"image {n}: bytes differ"
    return None


def difference(name, fresh, committed):
    """Why the two files differ, or None."""
    try:
        if name.endswith(".png"):
            return png_difference(fresh, committed)
        if name.endswith(".ico"):
            return ico_difference(fresh, committed)
    except Unreadable as e:
        return f"unreadable: {e}"
    return None if fresh == committed else "bytes differ"


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    fresh_dir, committed_dir, names = argv[0], argv[1], argv[2:]
    differing = 0
    for name in names:
        with open(f"{fresh_dir}/{name}", "rb") as f:
            fresh = f.read()
        with open(f"{committed_dir}/{name}", "rb") as f:
            committed = f.read()
        why = difference(name, fresh, committed)
        if why:
            print(f"{name}: {why}")
            differing += 1
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
