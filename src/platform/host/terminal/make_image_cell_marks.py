#!/usr/bin/env python3
# Writes image_cell_marks.cpp: the combining marks that number the rows and
# columns of the cells showing a kitty image through Unicode placeholders.
# The graphics protocol takes them in a fixed order: every character of
# Unicode 6.0 of combining class 230 (above) that has no decomposition of
# its own and is the second part of none, by code point. Made from Debian's
# unicode-data package; run by hand:
#   python3 src/platform/host/terminal/make_image_cell_marks.py \
#     > src/platform/host/terminal/image_cell_marks.cpp
import sys

UCD = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"

age = {}
for line in open(f"{UCD}/DerivedAge.txt"):
    line = line.split("#")[0].strip()
    if not line:
        continue
    codes, version = [x.strip() for x in line.split(";")]
    first, last = (codes.split("..") + [codes])[:2]
    for c in range(int(first, 16), int(last, 16) + 1):
        age[c] = tuple(map(int, version.split(".")))

chars, seconds = [], set()
for line in open(f"{UCD}/UnicodeData.txt"):
    f = line.split(";")
    code, ccc, decomposition = int(f[0], 16), int(f[3]), f[5]
    if decomposition and not decomposition.startswith("<"):
        parts = decomposition.split()
        if len(parts) == 2:
            seconds.add(int(parts[1], 16))
    chars.append((code, ccc, decomposition))

marks = [c for c, ccc, d in chars
         if ccc == 230 and not d and c not in seconds and age.get(c, (99,)) <= (6, 0)]
assert len(marks) == 297, len(marks)

print("// Made by make_image_cell_marks.py from Unicode's character data; do not edit.")
print('#include "platform/host/terminal/image_cells.h"')
print()
print("namespace platform::term {")
print()
print("const char32_t kImageCellMarks[kImageCellMarkCount] = {")
for i in range(0, len(marks), 8):
    print("    " + " ".join(f"0x{c:05X}," for c in marks[i:i + 8]))
print("};")
print()
print("}  // namespace platform::term")
