#!/usr/bin/env python3
"""The known scene of the ffmpeg capture test, and the check of what ffmpeg captured.

ffmpeg_scene.py write FOLDER WINDOWS_FOLDER
    writes FOLDER/scene.bmp and FOLDER/scene.pro, a profile with one image layer showing
    that picture over the whole output, its path given as WINDOWS_FOLDER\\scene.bmp. The
    picture is 1920 x 1080, the camera's reference size, at which it draws image layers
    pixel for pixel from the top left whatever the output size: four solid blocks of
    320 x 180 fill its top left 640 x 360 (seen at every offered size), grey elsewhere.
ffmpeg_scene.py check FILE WIDTH HEIGHT FRAMES TOLERANCE
    FILE holds FRAMES raw RGB24 pictures of WIDTH x HEIGHT (nothing more, nothing less); the
    last one must show each block's colour at its centre within TOLERANCE per channel.
"""
import struct
import sys

# (red, green, blue) of the blocks: top left, top right, bottom left, bottom right.
BLOCKS = [(200, 40, 40), (40, 190, 60), (50, 60, 210), (235, 220, 30)]
GREY = (128, 128, 128)
WIDTH, HEIGHT = 1920, 1080
BLOCK_W, BLOCK_H = 320, 180


def bgr(colour):
    return bytes((colour[2], colour[1], colour[0]))


def write(folder, windows_folder):
    top_rows = [bgr(BLOCKS[0]) * BLOCK_W + bgr(BLOCKS[1]) * BLOCK_W + bgr(GREY) * (WIDTH - 640),
                bgr(BLOCKS[2]) * BLOCK_W + bgr(BLOCKS[3]) * BLOCK_W + bgr(GREY) * (WIDTH - 640)]
    grey_row = bgr(GREY) * WIDTH
    rows = [top_rows[0]] * BLOCK_H + [top_rows[1]] * BLOCK_H + [grey_row] * (HEIGHT - 2 * BLOCK_H)
    pixels = b"".join(reversed(rows))  # bottom-up
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 0, 0, 0, 0)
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
    for index, expected in enumerate(BLOCKS):
        x = BLOCK_W // 2 + (BLOCK_W if index % 2 else 0)
        y = BLOCK_H // 2 + (BLOCK_H if index >= 2 else 0)
        at = (y * width + x) * 3
        got = tuple(last[at:at + 3])
        worst = max(abs(a - b) for a, b in zip(got, expected))
        print(f"block {index} at ({x}, {y}): {got}, expected {expected}, off by {worst}")
        ok = ok and worst <= tolerance
    return 0 if ok else 1


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3])
        sys.exit(0)
    sys.exit(check(sys.argv[2], *map(int, sys.argv[3:7])))
