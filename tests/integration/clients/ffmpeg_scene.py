#!/usr/bin/env python3
"""The known scene of the ffmpeg capture test, and the check of what ffmpeg captured.

ffmpeg_scene.py write FOLDER WINDOWS_FOLDER
    writes FOLDER/scene.bmp (four solid quadrants) and FOLDER/scene.pro, a profile with one
    image layer showing that picture over the whole output, its path given as
    WINDOWS_FOLDER\\scene.bmp.
ffmpeg_scene.py check FILE WIDTH HEIGHT FRAMES TOLERANCE
    FILE holds FRAMES raw RGB24 pictures of WIDTH x HEIGHT (nothing more, nothing less); the
    last one must show each quadrant's colour at its centre within TOLERANCE per channel.
"""
import struct
import sys

# (red, green, blue) of the quadrants: top left, top right, bottom left, bottom right.
QUADRANTS = [(200, 40, 40), (40, 190, 60), (50, 60, 210), (128, 128, 128)]
SIDE = 64


def write(folder, windows_folder):
    half = SIDE // 2
    rows = []
    for y in range(SIDE - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(SIDE):
            r, g, b = QUADRANTS[(2 if y >= half else 0) + (1 if x >= half else 0)]
            row += bytes((b, g, r))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, SIDE, SIDE, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54)
    with open(f"{folder}/scene.bmp", "wb") as f:
        f.write(header + info + pixels)

    path = (windows_folder + "\\scene.bmp").encode("utf-16-le")
    record = struct.pack("<i", 0) + path.ljust(520, b"\0")[:520]
    record += struct.pack("<4f", 0.0, 0.0, 1.0, 1.0) + bytes(8)
    assert len(record) == 548
    layer = struct.pack("<3i", 0, 1, 1) + record  # id 0, image, visible
    with open(f"{folder}/scene.pro", "wb") as f:
        f.write(struct.pack("<i", 1) + layer)


def check(path, width, height, frames, tolerance):
    data = open(path, "rb").read()
    size = width * height * 3
    if len(data) != size * frames:
        print(f"{len(data)} bytes captured, expected {frames} pictures of {size}")
        return 1
    last = data[-size:]
    ok = True
    for index, expected in enumerate(QUADRANTS):
        x = width // 4 + (width // 2 if index % 2 else 0)
        y = height // 4 + (height // 2 if index >= 2 else 0)
        at = (y * width + x) * 3
        got = tuple(last[at:at + 3])
        worst = max(abs(a - b) for a, b in zip(got, expected))
        print(f"quadrant {index} at ({x}, {y}): {got}, expected {expected}, off by {worst}")
        ok = ok and worst <= tolerance
    return 0 if ok else 1


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3])
        sys.exit(0)
    sys.exit(check(sys.argv[2], *map(int, sys.argv[3:7])))
