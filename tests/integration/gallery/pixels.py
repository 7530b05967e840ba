#!/usr/bin/env python3
"""Pixel checks for the gallery test.

  pixels.py expect SHOT.rgb WIDTH HEIGHT X Y LAYER[:DX:DY] ...
      The screenshot's pixel (X, Y) must equal the given skin images composed over black
      (source-over, each image's pixel at X-DX, Y-DY), within a tolerance of 3 per channel.
  pixels.py differ PNG_A AX AY PNG_B BX BY
      The two image pixels must differ clearly (so a check between them means something).
"""
import subprocess
import sys


def png_pixel(path, x, y):
    raw = subprocess.run(["convert", path, "-crop", f"1x1+{x}+{y}", "-depth", "8", "rgba:-"],
                         check=True, capture_output=True).stdout
    return tuple(raw[:4])


def shot_pixel(path, width, x, y):
    with open(path, "rb") as f:
        f.seek((y * width + x) * 3)
        return tuple(f.read(3))


def compose(layers, x, y):
    colour = [0.0, 0.0, 0.0]
    for layer in layers:
        path, dx, dy = (layer.split(":") + ["0", "0"])[:3]
        r, g, b, a = png_pixel(path, x - int(dx), y - int(dy))
        alpha = a / 255.0
        colour = [c * (1 - alpha) + s * alpha for c, s in zip(colour, (r, g, b))]
    return tuple(round(c) for c in colour)


def main():
    if sys.argv[1] == "expect":
        shot, width, _height, x, y = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
        wanted = compose(sys.argv[7:], x, y)
        seen = shot_pixel(shot, width, x, y)
        print(f"pixel {x},{y}: seen {seen}, wanted {wanted}")
        return 0 if all(abs(s - w) <= 3 for s, w in zip(seen, wanted)) else 1
    if sys.argv[1] == "differ":
        a = png_pixel(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
        b = png_pixel(sys.argv[5], int(sys.argv[6]), int(sys.argv[7]))
        print(f"{a} against {b}")
        return 0 if sum(abs(p - q) for p, q in zip(a[:3], b[:3])) > 30 else 1
    return 2


sys.exit(main())
