#!/usr/bin/env python3
# Writes lettering_table.cpp: the words painted into the pictures of
# assets/resources, each as the exact pattern of its ink, so that the
# terminal front-end finds them in a frame and writes them as text.
# Run by hand after a picture changed:
#   python3 src/platform/host/terminal/make_lettering.py assets/resources \
#     > src/platform/host/terminal/lettering_table.cpp
import struct, sys, zlib

# Picture, its word, the colour numbers of the ink, the rectangle of the
# picture the word lies in.
WORDS = [
    ("03-logo-upper.png", "Morvel", [1], (55, 0, 175, 52)),
    ("04-logo-lower.png", "Program Menu", [0], (0, 5, 170, 26)),
    ("04-logo-lower.png", "Version 1.92", [8], (0, 25, 170, 40)),
    ("05-menu-one.png", "Menu One", [1], (0, 0, 140, 22)),
    ("06-menu-two.png", "Menu Two", [1], (0, 0, 143, 22)),
    ("18-command-edit.png", "Edit", [4, 0], (90, 20, 147, 50)),
    ("19-command-tasks.png", "Tasks", [4, 0], (90, 0, 135, 59)),
    ("20-command-help.png", "Help", [4, 0], (90, 0, 136, 59)),
    ("21-command-exit.png", "Exit", [4, 0], (90, 0, 147, 62)),
    ("13-confirmation-box.png", "Yes", [0], (0, 38, 20, 66)),
    ("13-confirmation-box.png", "No", [0], (61, 38, 97, 66)),
    ("13-confirmation-box.png", "Y or N, Esc to leave", [0], (0, 80, 155, 100)),
    ("15-button-enter.png", "Enter", [0], (80, 10, 140, 45)),
    ("16-button-escape.png", "Esc", [0], (14, 14, 57, 41)),
    ("16-button-escape.png", "Cancel", [0], (75, 10, 137, 45)),
    ("17-error-box.png", "Error", [4], (50, 10, 171, 40)),
    ("11-parking-upper.png", "Park the disk heads", [1], (0, 0, 336, 40)),
    ("11-parking-upper.png", "before the computer is moved", [0], (0, 40, 336, 62)),
    ("14-help-title.png", "Help", [1], (60, 0, 163, 64)),
    ("22-opening-upper.png", "Morvel", [1], (40, 50, 330, 165)),
    ("22-opening-upper.png", "The program menu", [6], (40, 175, 400, 215)),
    ("22-opening-upper.png", "Choose a program, and it runs.", [8], (40, 220, 330, 250)),
    ("23-opening-lower.png", "Version 1.92  -  two menus of 42 entries, one key each", [6],
     (0, 25, 599, 55)),
    ("23-opening-lower.png", "Press any key to begin", [1], (0, 65, 599, 100)),
    ("23-opening-lower.png",
     "F1 help   Alt-E edit   Alt-T tasks   Space the other menu   Alt-X exit", [8],
     (0, 105, 599, 130)),
    ("24-about.png", "Morvel", [1], (30, 10, 260, 70)),
    ("24-about.png", "Program Menu", [0], (60, 100, 230, 128)),
    ("24-about.png", "Version 1.92", [8], (60, 130, 230, 150)),
]

# The About screen's second picture: headings and lines down its left side.
ABOUT = [("About this menu", True), ("", False), ("Two menus of 42 entries each", False),
         ("run your programs with one", False), ("key or one click.", False), ("", False),
         ("Keys", True), ("  a-u, A-U   run an entry", False), ("  Space      the other menu", False),
         ("  F1         help", False), ("  Alt-T      tasks", False),
         ("  Alt-E      edit an entry", False), ("  Alt-X      leave the menu", False),
         ("", False), ("Lettering", True), ("  Terminus font, SIL Open", False),
         ("  Font Licence 1.1", False), ("  DejaVu fonts, Bitstream", False),
         ("  Vera licence", False)]
y = 6
for text, heading in ABOUT:
    if heading:
        WORDS.append(("25-about-second.png", text, [1], (0, y - 2, 315, y + 26)))
        y += 28
    else:
        if text:
            WORDS.append(("25-about-second.png", text.strip(), [0], (0, y - 1, 315, y + 19)))
        y += 20


def load(path):
    d = open(path, "rb").read()
    i, idat = 8, b""
    while i < len(d):
        n, t = struct.unpack(">I4s", d[i:i + 8])
        body = d[i + 8:i + 8 + n]
        i += 12 + n
        if t == b"IHDR":
            w, h, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif t == b"IDAT":
            idat += body
    assert kind == 3 and interlace == 0 and depth in (4, 8)
    raw, stride = zlib.decompress(idat), (w * depth + 7) // 8
    prev, p, px = bytearray(stride), 0, []
    for _ in range(h):
        f, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                e = a + b - c
                pa, pb, pc = abs(e - a), abs(e - b), abs(e - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        px.append([(line[x // 2] >> (4 * (1 - x % 2))) & 15 if depth == 4 else line[x]
                   for x in range(w)])
    return px


def main(folder):
    print("// Made by make_lettering.py from the pictures; do not edit.")
    print('#include "platform/host/terminal/lettering.h"\n')
    print("namespace platform::term {\n")
    print("// clang-format off")
    print("const Lettering kLettering[] = {")
    seen = set()
    for name, text, ink, (x0, y0, x1, y1) in WORDS:
        px = load(folder + "/" + name)
        x1, y1 = min(x1, len(px[0])), min(y1, len(px))
        pts = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if px[y][x] in ink]
        ax, ay = min(x for x, _ in pts), min(y for _, y in pts)
        bx, by = max(x for x, _ in pts), max(y for _, y in pts)
        w, h = bx - ax + 1, by - ay + 1
        rows = []
        for y in range(ay, by + 1):
            rows.append("".join(str(ink.index(px[y][x]) + 1) if px[y][x] in ink else "."
                                for x in range(ax, bx + 1)))
        # A word drawn alike in two pictures is looked for once.
        if (text, tuple(rows)) in seen:
            continue
        seen.add((text, tuple(rows)))
        # Each letter's colour: the ink most of its share of the width has.
        classes = ""
        for i in range(len(text)):
            s, e = i * w // len(text), (i + 1) * w // len(text)
            count = [sum(r[s:e].count(str(k + 1)) for r in rows) for k in range(len(ink))]
            classes += str(count.index(max(count)) + 1)
        print('    {"%s", %d, %d, "%s",  // %s' % (text, w, h, classes, name))
        for r in rows:
            print('     "%s"' % r)
        print("    },")
    print("};")
    print("// clang-format on")
    print("const int kLetteringCount = int(sizeof kLettering / sizeof kLettering[0]);\n")
    print("}  // namespace platform::term")


main(sys.argv[1])
