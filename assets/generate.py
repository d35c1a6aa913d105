#!/usr/bin/env python3
"""Draws every picture of ぽよんぱ’９９ and writes them next to this script.

    python3 assets/generate.py                   # rewrite faces/, icon/, splash/
    python3 assets/generate.py --preview x.png   # also a contact sheet, x4 on grey
    python3 assets/generate.py --out DIR         # write them under DIR instead

The pixel art lives below as character grids, one character a pixel, each
with its palette, so a change to a picture is a change to this file. The
faces and the program icon keep those characters as their XPM keys, which
makes the generated .xpm files readable as pictures too.

Only the standard library is used: PNG is written with zlib and struct.
The output is byte-for-byte reproducible, so regenerating and diffing shows
exactly which pictures a change touched.
"""

import argparse
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = HERE  # where write() puts the pictures; --out changes it
APPID = "org.poyonpa.Poyonpa"
ICON_SCALES = (1, 2, 4, 8)  # hicolor 32, 64, 128, 256

TRANSPARENT = (0, 0, 0, 0)


# --------------------------------------------------------------------------
# Pictures and file formats
# --------------------------------------------------------------------------

def rgba(colour):
    """'#rrggbb' -> (r, g, b, 255); None -> fully transparent."""
    if colour is None:
        return TRANSPARENT
    return (int(colour[1:3], 16), int(colour[3:5], 16), int(colour[5:7], 16), 255)


class Picture:
    def __init__(self, width, height, fill=TRANSPARENT):
        self.width = width
        self.height = height
        self.px = [[fill] * width for _ in range(height)]

    def get(self, x, y):
        return self.px[y][x]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def blend(self, x, y, colour, alpha):
        """Lays colour over an opaque pixel with the given opacity (0..1)."""
        if 0 <= x < self.width and 0 <= y < self.height:
            r, g, b, a = self.px[y][x]
            self.px[y][x] = (round(r + (colour[0] - r) * alpha),
                             round(g + (colour[1] - g) * alpha),
                             round(b + (colour[2] - b) * alpha), a)

    def paste(self, other, x0, y0):
        for y in range(other.height):
            for x in range(other.width):
                c = other.get(x, y)
                if c[3]:
                    self.put(x0 + x, y0 + y, c)

    def scaled(self, k):
        out = Picture(self.width * k, self.height * k)
        for y in range(out.height):
            row = self.px[y // k]
            out.px[y] = [row[x // k] for x in range(out.width)]
        return out


def check_grid(name, grid, palette, width, height):
    if len(grid) != height:
        raise ValueError(f"{name}: {len(grid)} rows, want {height}")
    for i, row in enumerate(grid):
        if len(row) != width:
            raise ValueError(f"{name}: row {i} is {len(row)} wide, want {width}")
        unknown = set(row) - set(palette)
        if unknown:
            raise ValueError(f"{name}: row {i} uses {sorted(unknown)}, not in its palette")


def grid_picture(grid, palette):
    pic = Picture(len(grid[0]), len(grid))
    for y, row in enumerate(grid):
        pic.px[y] = [rgba(palette[ch]) for ch in row]
    return pic


def png_bytes(pic):
    opaque = all(c[3] == 255 for row in pic.px for c in row)
    raw = bytearray()
    for row in pic.px:
        raw.append(0)  # filter: none
        for c in row:
            raw.extend(c[:3] if opaque else c)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    colour_type = 2 if opaque else 6  # 8-bit RGB or RGBA
    header = struct.pack(">IIBBBBB", pic.width, pic.height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def xpm_text(name, grid, palette):
    # Only the colours the grid uses, in palette order: the key stays the legend.
    used = [ch for ch in palette if any(ch in row for row in grid)]
    if len(used) > 16:
        raise ValueError(f"{name}: {len(used)} colours, at most 16 allowed")
    lines = [f'"{len(grid[0])} {len(grid)} {len(used)} 1",']
    for ch in used:
        colour = palette[ch]
        lines.append(f'"{ch} c {"None" if colour is None else colour.upper()}",')
    lines += [f'"{row}",' for row in grid]
    lines[-1] = lines[-1].rstrip(",")
    return ("/* XPM */\n"
            f"static const char *const {name}_xpm[] = {{\n"
            + "\n".join(lines) + "\n};\n")


def dib_bytes(pic):
    """An icon entry in the classic form: 32-bit BGRA DIB plus AND mask."""
    w, h = pic.width, pic.height
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(pic.px):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pic.px):
        line = bytearray(mask_stride)
        for x, c in enumerate(row):
            if c[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + bytes(colour) + bytes(mask)


def ico_bytes(pics):
    # 256 px goes in as PNG (as Windows itself stores it), smaller ones as DIBs
    # so that every reader of .ico files understands them.
    images = [png_bytes(p) if p.width >= 256 else dib_bytes(p) for p in pics]
    out = struct.pack("<HHH", 0, 1, len(pics))
    offset = 6 + 16 * len(pics)
    for pic, data in zip(pics, images):
        # A directory entry holds sizes in one byte; 0 stands for 256.
        out += struct.pack("<BBBBHHII", pic.width % 256, pic.height % 256, 0, 0,
                           1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


# --------------------------------------------------------------------------
# The players' faces
# --------------------------------------------------------------------------
# Light comes from the upper left: a pale spot and a white gleam up there,
# a darker crescent along the lower right. K is the outline everywhere.

FACE = [
    "................................",
    "......K..................K......",
    ".....KHK................KHK.....",
    ".....KHhK..............KHhK.....",
    ".....KHHhK............KHHhK.....",
    ".....KHHhK............KHHhK.....",
    ".....KHHHhK..........KHHHhK.....",
    "......KHHHhKKKKKKKKKKHHHhK......",
    "......KHHKKBBBBBBBBBBKKHhK......",
    "......KKKBBBBBBBBBBBBBBKKK......",
    "......KBBLLLLBBBBBBBBBBBBK......",
    ".....KBLLWWLLLBBBBBBBBBBBBK.....",
    "....KBBLLLLLLBBBBBBBBBBBBBSK....",
    "...KBBBBLKKKKBBBBBBKKKKBBBBSK...",
    "...KBBBBKWWWWKBBBBKWWWWKBBBSK...",
    "..KBBBBBKWWWWKBBBBKWWWWKBBBSSK..",
    "..KBBBBBKWWKWKBBBBKWWKWKBBBSSK..",
    "..KBBBBBKWKKWKBBBBKWKKWKBBBSSK..",
    "..KBBBBBKGKKWKBBBBKGKKWKBBBSSK..",
    "..KBBBBBBKKKKBBBBBBKKKKBBBBSSK..",
    "..KBBBBBBBBBBBBBBBBBBBBBBBSSSK..",
    "..KBBBBBBBBBBKKKKKKBBBBBBBSSSK..",
    "..KBBBBBBBBBKMMMMMMKBBBBBSSSSK..",
    "...KBBBBBBBBKMMMMMMKBBBBBSSSK...",
    "...KBBBBBBBBKMMTTMMKBBBBSSSSK...",
    "....KBBBBBBBBKTTTTKBBBBSSSSK....",
    ".....KSBBBBBBBKKKKBBBSSSSSK.....",
    "......KSSBBBBBBBBBBSSSSSSK......",
    ".......KKSSSSSSSSSSSSSSKK.......",
    ".........KKSSSSSSSSSSKK.........",
    "...........KKKKKKKKKK...........",
    "................................",
]

# Same face, eyes squeezed shut into > <, and a drop of sweat.
FACE_HURT = [
    "................................",
    "......K..................K......",
    ".....KHK................KHK.....",
    ".....KHhK..............KHhK.....",
    ".....KHHhK............KHHhK.....",
    ".....KHHhK............KHHhK.....",
    ".....KHHHhK..........KHHHhK..K..",
    "......KHHHhKKKKKKKKKKHHHhK..KdK.",
    "......KHHKKBBBBBBBBBBKKHhK.KddK.",
    "......KKKBBBBBBBBBBBBBBKKK.KdWdK",
    "......KBBLLLLBBBBBBBBBBBBK.KdddK",
    ".....KBLLWWLLLBBBBBBBBBBBBK.KKK.",
    "....KBBLLLLLLBBBBBBBBBBBBBSK....",
    "...KBBBBLLLLBBBBBBBBBBBBBBBSK...",
    "...KBBBBKKBBBBBBBBBBBBKKBBBSK...",
    "..KBBBBBBKKKBBBBBBBBKKKBBBBSSK..",
    "..KBBBBBBBBKKKBBBBKKKBBBBBBSSK..",
    "..KBBBBBBKKKBBBBBBBBKKKBBBBSSK..",
    "..KBBBBBKKBBBBBBBBBBBBKKBBBSSK..",
    "..KBBBBBBBBBBBBBBBBBBBBBBBBSSK..",
    "..KBBBBBBBBBBBBBBBBBBBBBBBSSSK..",
    "..KBBBBBBBBBBKKKKKKBBBBBBBSSSK..",
    "..KBBBBBBBBBKMMMMMMKBBBBBSSSSK..",
    "...KBBBBBBBBKMMMMMMKBBBBBSSSK...",
    "...KBBBBBBBBKMMTTMMKBBBBSSSSK...",
    "....KBBBBBBBBKTTTTKBBBBSSSSK....",
    ".....KSBBBBBBBKKKKBBBSSSSSK.....",
    "......KSSBBBBBBBBBBSSSSSSK......",
    ".......KKSSSSSSSSSSSSSSKK.......",
    ".........KKSSSSSSSSSSKK.........",
    "...........KKKKKKKKKK...........",
    "................................",
]

FACE_COMMON = {
    ".": None,       # around the face
    "K": "#200A12",  # outline, pupils, shut eyes
    "W": "#FFFFFF",  # eye whites, gleam
    "G": "#C4C8E0",  # shadow in the eye's lower corner
    "H": "#F4E6BC",  # horn
    "h": "#B8986A",  # horn, shaded side
    "T": "#FF7088",  # tongue
    "d": "#A8E4FF",  # sweat
}

RED_FACE = dict(FACE_COMMON, **{
    "B": "#E8302C",  # skin
    "S": "#A8161C",  # skin in shadow
    "L": "#FF8C7C",  # skin in light
    "M": "#4A0610",  # inside of the mouth
})

BLUE_FACE = dict(FACE_COMMON, **{
    "B": "#2E6CF0",
    "S": "#1A3A9C",
    "L": "#8CC2FF",
    "M": "#C8182C",  # a red mouth against the blue
})


# --------------------------------------------------------------------------
# The computer opponents
# --------------------------------------------------------------------------
# One grey desktop machine, a monitor on a flat case, three moods on its
# screen. The monitor is lit like the faces: pale edge top left, grey edge
# bottom right.

PC0 = [
    "................................",
    "................................",
    "................................",
    "................................",
    "........KKKKKKKKKKKKKKKK........",
    ".......KLLLLLLLLLLLLLLLSK.......",
    ".......KLDDDDDDDDDDDDDDSK.......",
    ".......KLDWWCCCCCCCCCCDSK.......",
    ".KKK...KLDWCCCCCCCCCCCDSK...KKK.",
    "KWWWK..KLDCCCFCCCCFCCCDSK..KWWWK",
    "KWWWK..KLDCCFCFCCFCFCCDSK..KWWWK",
    "KWWWKK.KLDCCCCCCCCCCCCDSK.KKWWWK",
    ".KKKGKKKLDCCFCCCCCCFCCDSKKKGKKK.",
    "....KGGKLDCCCFFFFFFCCCDSKGGK....",
    ".....KKKLDCCCCCCCCCCCCDSKKK.....",
    ".......KLDCCCCCCCCCCCcDSK.......",
    ".......KLDCCCCCCCCCCccDSK.......",
    ".......KLDDDDDDDDDDDDDDSK.......",
    ".......KLGGGGGGGGGGGGGGSK.......",
    ".......KLGSSSSSGGGGGDNGSK.......",
    ".......KSSSSSSSSSSSSSSSSK.......",
    "........KKKKKSSSSSSKKKKK........",
    "............KSSSSSSK............",
    "....KKKKKKKKKKKKKKKKKKKKKKKK....",
    "...KLLLLLLLLLLLLLLLLLLLLLLLSK...",
    "...KLGGGGGGGGGGGGGSGSGSGGGGSK...",
    "...KLGKKKKKKKKKGGGSGSGSGNDGSK...",
    "...KLGSSSSSSSSSGGGSGSGSGGGGSK...",
    "...KLGGGGGGGGGGGGGSGSGSGGGGSK...",
    "...KSSSSSSSSSSSSSSSSSSSSSSSSK...",
    "....KKKKKKKKKKKKKKKKKKKKKKKK....",
    "................................",
]

PC1 = [
    "..........Y...KKKK...Y..........",
    ".............KYWYyK.............",
    "........YY..KYYYYyyK..YY........",
    "...........KKKKKKKKKK...........",
    "........KKKKKKKKKKKKKKKK........",
    ".......KLLLLLLLLLLLLLLLSK.......",
    ".......KLDDDDDDDDDDDDDDSK.......",
    ".......KLDcCCCCCCCCCCCDSK.......",
    ".......KLDCCCCCCCCCCCCDSK.......",
    ".......KLDCrRRrCCrRRrCDSK.......",
    ".......KLDCRRWRCCRRWRCDSK.......",
    ".......KLDCRRRRCCRRRRCDSK.......",
    ".......KLDCrRRrCCrRRrCDSK.......",
    ".......KLDCCCCCCCCCCCCDSK.......",
    ".......KLDCCCCCCCCCCCCDSK.......",
    ".......KLDCCCCCCCCCCCCDSK.......",
    ".......KLDCCCCCCCCCCCCDSK.......",
    ".......KLDDDDDDDDDDDDDDSK.......",
    ".......KLGGGGGGGGGGGGGGSK.......",
    ".......KLGSSSSSGGGGGDNGSK.......",
    ".......KSSSSSSSSSSSSSSSSK.......",
    "........KKKKKSSSSSSKKKKK........",
    "............KSSSSSSK............",
    "....KKKKKKKKKKKKKKKKKKKKKKKK....",
    "...KLLLLLLLLLLLLLLLLLLLLLLLSK...",
    "...KLGGGGGGGGGGGGGSGSGSGGGGSK...",
    "...KLGKKKKKKKKKGGGSGSGSGNDGSK...",
    "...KLGSSSSSSSSSGGGSGSGSGGGGSK...",
    "...KLGGGGGGGGGGGGGSGSGSGGGGSK...",
    "...KSSSSSSSSSSSSSSSSSSSSSSSSK...",
    "....KKKKKKKKKKKKKKKKKKKKKKKK....",
    "................................",
]

PC2 = [
    "................................",
    "................................",
    "................................",
    "................................",
    "........KKKKKKKKKKKKKKKK........",
    ".......KLLLLLLLLLLLLLLLSK.......",
    ".......KLDDDDDDDDDDDDDDSK.......",
    ".......KLDRRRRRRRRRRRRDSK.......",
    ".......KLDRrRRRRRRRRrRDSK.......",
    ".......KLDRRrrRRRRrrRRDSK.......",
    ".......KLDRYYYrRRrYYYRDSK.......",
    ".......KLDRRYYRRRRYYRRDSK.......",
    ".......KLDRRRRRRRRRRRRDSK.......",
    ".......KLDRRRrrrrrrRRRDSK.......",
    ".......KLDRRrWrWrWrWrRDSK.......",
    ".......KLDRrRRRRRRRRRrDSK.......",
    ".......KLDRRRRRRRRRRRRDSK.......",
    ".......KLDDDDDDDDDDDDDDSK.......",
    ".......KLGGGGGGGGGGGGGGSK.......",
    ".......KLGSSSSSGGGGGDNGSK.......",
    ".......KSSSSSSSSSSSSSSSSK.......",
    "........KKKKKSSSSSSKKKKK........",
    "............KSSSSSSK............",
    "....KKKKKKKKKKKKKKKKKKKKKKKK....",
    "...KLLLLLLLLLLLLLLLLLLLLLLLSK...",
    "...KLGGGGGGGGGGGGGSGSGSGGGGSK...",
    "...KLGKKKKKKKKKGGGSGSGSGNDGSK...",
    "...KLGSSSSSSSSSGGGSGSGSGGGGSK...",
    "...KLGGGGGGGGGGGGGSGSGSGGGGSK...",
    "...KSSSSSSSSSSSSSSSSSSSSSSSSK...",
    "....KKKKKKKKKKKKKKKKKKKKKKKK....",
    "................................",
]

PC_COMMON = {
    ".": None,
    "K": "#18181E",  # outline, floppy slot
    "L": "#F0F0E8",  # case catching the light
    "G": "#B8B8B0",  # case
    "S": "#7C7C84",  # case in shadow
    "D": "#34343E",  # screen bezel
    "N": "#40E048",  # power lamp
    "W": "#FFFFFF",  # glare, gloves, teeth, glints
}

PC0_PALETTE = dict(PC_COMMON, **{
    "C": "#78DCEC",  # friendly cyan screen
    "c": "#4CA8C4",  # screen corner in shadow
    "F": "#102030",  # the face on it
})

PC1_PALETTE = dict(PC_COMMON, **{
    "C": "#101820",  # dark screen
    "c": "#34445A",  # a cold glint on the glass
    "R": "#FF3020",  # glowing eyes
    "r": "#8C1010",  # their glow
    "Y": "#FFE040",  # warning lamp
    "y": "#D09000",  # warning lamp, shaded
})

PC2_PALETTE = dict(PC_COMMON, **{
    "R": "#E8302C",  # angry red face filling the screen
    "r": "#8C1010",  # brows, mouth
    "Y": "#FFE040",  # eyes
})


# --------------------------------------------------------------------------
# Program icon: red and blue bump heads under a burst of light
# --------------------------------------------------------------------------

ICON = [
    "................................",
    "...............K................",
    "..............KYK..K............",
    "...........K..KYK.KYK...........",
    "YYYYYYY....KYKKYYKYK.....YYYYYYY",
    ".yyyyyy.....KYYWWYYK.....yyyyyy.",
    ".............KYWWWYYK...........",
    "..YYYYY.....KYYYWYK......YYYYY..",
    "...yyyy......KKKKK.......yyyy...",
    "................................",
    "................................",
    ".....K.......K....K.......K.....",
    "....KHK.....KHK..KHK.....KHK....",
    "....KHhK...KHhK..KhHK...KhHK....",
    ".....KHhK.KHhK....KhHK.KhHK.....",
    ".....KHhKKKHhK....KhHKKKhHK.....",
    "YYY.KKKBBBBBKKK..KKKbbbbbKKK.YYY",
    "yyy.KBLLBBBBBBBKKbbbbbbbllbK.yyy",
    "...KBLWLBBBBBBBKKbbbbbbblWlbK...",
    "...KBLLBBBBBBBBKKbbbbbbbbllbK...",
    ".YYKBBBBBWKBWKBKKbKWbKWbbbbbKYY.",
    ".yyKBBBBBKKBKKBKKbKKbKKbbbbbKyy.",
    "...KBBBBBKKBKKBKKbKKbKKbbbbbK...",
    "...KBBBBBBBBBBSKKsbbbbbbbbbbK...",
    "YYYKBBBBBKKKKBSKKsbKKKKbbbbbKYYY",
    "yyyKSBBBBKMMKBSKKsbKMMKbbbbsKyyy",
    "...KSBBBBKTTKSSKKssKTTKbbbbsK...",
    "....KSBBBBKKBSSKKssbKKbbbbsK....",
    "....KSSBBBBBSSSKKsssbbbbbssK....",
    ".....KKSSSSSSSKKKKsssssssKK.....",
    ".......KKKKKKK....KKKKKKK.......",
    "................................",
]

ICON_PALETTE = {
    ".": None,
    "K": "#200A12",
    "B": "#E8302C", "S": "#A8161C", "L": "#FF8C7C",  # red face
    "b": "#2E6CF0", "s": "#1A3A9C", "l": "#8CC2FF",  # blue face
    "W": "#FFFFFF",
    "H": "#F4E6BC", "h": "#B8986A",                  # horns
    "M": "#4A0610", "T": "#FF7088",                  # mouths
    "Y": "#FFE040", "y": "#E08A00",                  # burst, motion
}


# --------------------------------------------------------------------------
# Splash: the title in kana, and two lines in a small font
# --------------------------------------------------------------------------
# The kana are drawn bold on a 16 x 16 grid and blown up; strokes two cells
# wide, the handakuten ring one cell.

KANA = {
    "ぽ": [
        "............###.",
        "##.........#...#",
        "##..######.#...#",
        "##..######..###.",
        "##......##......",
        "##......##......",
        "##.##########...",
        "##.##########...",
        "##......##......",
        "##......##......",
        "##......##......",
        "##...######.....",
        "##..##..####....",
        "##..##..##.###..",
        "##...#####...##.",
        "................",
    ],
    "よ": [
        "................",
        "......##........",
        "......##........",
        "......##........",
        "......#######...",
        "......#######...",
        "......##........",
        "......##........",
        "......##........",
        "......##........",
        "......##........",
        "...#######......",
        "..##...####.....",
        "..##...##.###...",
        "...#####...###..",
        "................",
    ],
    "ん": [
        "........##......",
        ".......###......",
        ".......##.......",
        "......###.......",
        "......##........",
        ".....###........",
        ".....##..##.....",
        "....###.####....",
        "....##.##.##....",
        "...#####..##....",
        "...####...##....",
        "..###.....##....",
        "..##......##...#",
        ".###......##..##",
        ".##.......#####.",
        "...........###..",
    ],
    "ぱ": [
        "............###.",
        "##......##.#...#",
        "##......##.#...#",
        "##......##..###.",
        "##..##########..",
        "##..##########..",
        "##......##......",
        "##......##......",
        "##......##......",
        "##......##......",
        "##......##......",
        "##...######.....",
        "##..##..####....",
        "##..##..##.###..",
        "##...#####...##.",
        "................",
    ],
}

# Capitals, digits and the few signs the splash needs; seven rows, each
# glyph as wide as its rows.
FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "J": ["..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": [".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    " ": ["...", "...", "...", "...", "...", "...", "..."],
    "(": ["..#", ".#.", "#..", "#..", "#..", ".#.", "..#"],
    ")": ["#..", ".#.", "..#", "..#", "..#", ".#.", "#.."],
    ",": ["..", "..", "..", "..", ".#", ".#", "#."],
    "-": ["...", "...", "...", "###", "...", "...", "..."],
    "’": ["##", ".#", "#.", "..", "..", "..", ".."],
}

SPLASH_SIZE = (312, 213)
TITLE = "ぽよんぱ"
SUBTITLE = "FOR WINDOWS95,98"
CREDIT = "(C) 1999-2026 POYONPA TEAM"

TITLE_STRIPES = ("#FFF56A", "#FF4A6A")  # lemon and pink
TEXT_FILL = "#FFE040"
CREDIT_FILL = "#FFFFFF"
INK = "#1C1030"      # outline of all lettering
SHADOW = "#000000"


def text_mask(text, font, scale, gap=1):
    """Set of (x, y) pixels covered by text set in a grid font."""
    mask = set()
    x0 = 0
    for ch in text:
        glyph = font[ch]
        for gy, row in enumerate(glyph):
            for gx, cell in enumerate(row):
                if cell == "#":
                    for dy in range(scale):
                        for dx in range(scale):
                            mask.add((x0 + gx * scale + dx, gy * scale + dy))
        x0 += (len(glyph[0]) + gap) * scale
    return mask


def mask_size(mask):
    return (max(x for x, _ in mask) + 1, max(y for _, y in mask) + 1)


def grown(mask, radius):
    """mask widened by a round brush of the given radius."""
    brush = [(dx, dy) for dy in range(-radius, radius + 1)
             for dx in range(-radius, radius + 1)
             if dx * dx + dy * dy <= radius * radius + radius]
    return {(x + dx, y + dy) for x, y in mask for dx, dy in brush}


def draw_lettering(pic, mask, x0, y0, fill, outline=2, shadow=(3, 3)):
    """Shadow, dark outline, then the fill: legible on white and on black.

    fill(x, y) gives the colour at a pixel relative to the lettering's top.
    """
    ring = grown(mask, outline)
    sx, sy = shadow
    for x, y in ring:
        pic.blend(x0 + x + sx, y0 + y + sy, rgba(SHADOW), 0.45)
    for x, y in ring:
        pic.put(x0 + x, y0 + y, rgba(INK))
    for x, y in mask:
        pic.put(x0 + x, y0 + y, fill(x, y))


def striped(colours, band):
    cols = [rgba(c) for c in colours]
    return lambda x, y: cols[(y // band) % len(cols)]


def splash(cast):
    """The title screen; cast are the 32 x 32 characters lined up under the title."""
    w, h = SPLASH_SIZE
    pic = Picture(w, h)
    for x in range(w):
        v = round(255 * (1 - x / (w - 1)))
        for y in range(h):
            pic.px[y][x] = (v, v, v, 255)

    title = text_mask(TITLE, KANA, scale=4, gap=2)
    tw, _ = mask_size(title)
    draw_lettering(pic, title, (w - tw) // 2, 12, striped(TITLE_STRIPES, 3),
                   outline=3, shadow=(4, 4))

    year = text_mask("’99", FONT, scale=5)
    yw, yh = mask_size(year)
    year_x, year_y = w - 24 - yw, 88
    draw_lettering(pic, year, year_x, year_y, striped(TITLE_STRIPES, 3), outline=3)

    sub = text_mask(SUBTITLE, FONT, scale=2)
    _, sh = mask_size(sub)
    draw_lettering(pic, sub, 22, year_y + yh - sh, lambda x, y: rgba(TEXT_FILL))

    space = (w - sum(p.width for p in cast)) / (len(cast) + 1)
    x = space
    for p in cast:
        pic.paste(p, round(x), 140)
        x += p.width + space

    credit = text_mask(CREDIT, FONT, scale=2)
    cw, ch = mask_size(credit)
    draw_lettering(pic, credit, (w - cw) // 2, h - 18 - ch, lambda x, y: rgba(CREDIT_FILL))
    return pic


# --------------------------------------------------------------------------
# Writing it all out
# --------------------------------------------------------------------------

FACES = [
    ("red", FACE, RED_FACE),
    ("blue", FACE, BLUE_FACE),
    ("redhurt", FACE_HURT, RED_FACE),
    ("bluehurt", FACE_HURT, BLUE_FACE),
    ("pc0", PC0, PC0_PALETTE),
    ("pc1", PC1, PC1_PALETTE),
    ("pc2", PC2, PC2_PALETTE),
]


def write(path, data):
    full = os.path.join(OUT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    mode = "w" if isinstance(data, str) else "wb"
    with open(full, mode, **({"encoding": "ascii", "newline": "\n"} if mode == "w" else {})) as f:
        f.write(data)


def contact_sheet(pictures, scale=4, gap=8):
    scaled = [p.scaled(scale) for p in pictures]
    rows, row, width = [], [], gap
    for p in scaled:  # wrap before the sheet gets wider than the splash
        if row and width + p.width + gap > SPLASH_SIZE[0] * scale + 2 * gap:
            rows.append(row)
            row, width = [], gap
        row.append(p)
        width += p.width + gap
    rows.append(row)
    sheet_w = max(sum(p.width + gap for p in r) + gap for r in rows)
    sheet_h = sum(max(p.height for p in r) + gap for r in rows) + gap
    sheet = Picture(sheet_w, sheet_h, (128, 128, 128, 255))
    y = gap
    for r in rows:
        x = gap
        for p in r:
            sheet.paste(p, x, y)
            x += p.width + gap
        y += max(p.height for p in r) + gap
    return sheet


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--preview", metavar="PNG",
                    help="also write every picture x4 on grey to this file")
    ap.add_argument("--out", metavar="DIR", default=HERE,
                    help="write faces/, icon/ and splash/ under DIR (default: next to this script)")
    args = ap.parse_args()
    global OUT
    OUT = os.path.abspath(args.out)

    pictures = []
    for name, grid, palette in FACES:
        check_grid(name, grid, palette, 32, 32)
        write(f"faces/{name}.xpm", xpm_text(name, grid, palette))
        pictures.append(grid_picture(grid, palette))

    check_grid("icon", ICON, ICON_PALETTE, 32, 32)
    write("icon/poyonpa.xpm", xpm_text("poyonpa", ICON, ICON_PALETTE))
    icon = grid_picture(ICON, ICON_PALETTE)
    sizes = [icon.scaled(k) for k in ICON_SCALES]
    for pic in sizes:
        write(f"icon/hicolor/{pic.width}x{pic.height}/apps/{APPID}.png", png_bytes(pic))
    write("icon/poyonpa.ico", ico_bytes(sizes))
    write("icon/poyonpa.rc", 'IDI_ICON1 ICON "poyonpa.ico"\n')
    pictures.append(icon)

    cells = {".": None, "#": None}
    for ch, glyph in KANA.items():
        check_grid(f"kana {ch}", glyph, cells, 16, 16)
    for ch, glyph in FONT.items():
        check_grid(f"font {ch!r}", glyph, cells, len(glyph[0]), 7)
    cast = [grid_picture(grid, palette) for name, grid, palette in FACES
            if name in ("red", "blue", "pc0", "pc1", "pc2")]
    title = splash(cast)
    write("splash/splash.png", png_bytes(title))
    pictures.append(title)

    if args.preview:
        with open(args.preview, "wb") as f:
            f.write(png_bytes(contact_sheet(pictures)))


if __name__ == "__main__":
    main()
