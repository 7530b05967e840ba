"""The program icon: the broadcast mark on its red tile, drawn anew for every icon size so the
small sizes stay sharp."""

from skin_backgrounds import broadcast_logo
from skin_canvas import Canvas


def draw_icon(size):
    canvas = Canvas(size, size)
    margin = 0 if size <= 24 else size / 32
    broadcast_logo(canvas, margin, margin, size - 2 * margin)
    return canvas.finish()
