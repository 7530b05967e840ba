#!/usr/bin/env python3
"""Checks that a raw RGB24 picture shows the empty scene: black, except at most the mouse
pointer drawn at its place.

picture_check.py FILE WIDTH HEIGHT POINTER_X POINTER_Y POINTER_SIZE [MIN_BLACK_FRACTION]
Exit status 0 when every lit pixel lies in the pointer's box (the pointer may be missing
when the system reports no cursor) and at least MIN_BLACK_FRACTION of the picture is black.
"""
import sys


def main():
    path, width, height, px, py, size = sys.argv[1], *map(int, sys.argv[2:7])
    min_black = float(sys.argv[7]) if len(sys.argv) > 7 else 0.99
    data = open(path, "rb").read()
    if len(data) < width * height * 3:
        print(f"picture too small: {len(data)} bytes for {width}x{height}")
        return 1
    margin = 2
    box = (px - margin, py - margin, px + size + margin, py + size + margin)
    lit = outside = 0
    for y in range(height):
        row = data[y * width * 3:(y + 1) * width * 3]
        if not any(row):
            continue
        for x in range(width):
            if row[3 * x] or row[3 * x + 1] or row[3 * x + 2]:
                lit += 1
                if not (box[0] <= x < box[2] and box[1] <= y < box[3]):
                    outside += 1
                    if outside <= 3:
                        print(f"lit pixel outside the pointer box at ({x}, {y})")
    black = 1 - lit / (width * height)
    print(f"lit pixels {lit} (outside the pointer box {outside}), black fraction {black:.5f}")
    return 0 if outside == 0 and black >= min_black else 1


sys.exit(main())
