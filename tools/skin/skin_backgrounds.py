"""Painters of the window and dialog backgrounds. Window edges are rounded with real alpha:
the corners outside the rounding stay transparent in the layered windows."""

import skin_theme as T

WINDOW_RADIUS = 12
DIALOG_RADIUS = 10


def window_frame(c, radius, header_height):
    """Rounded body with a 1-pixel edge, a lighter header strip and its bottom hairline."""
    c.fill(0, 0, c.width, c.height, T.WINDOW_EDGE, radius)
    c.fill(1, 1, c.width - 2, c.height - 2, T.WINDOW_TOP, radius - 1, bottom=T.WINDOW_BOTTOM)
    c.fill(1, 1, c.width - 2, header_height - 1, T.HEADER, radius - 1)
    c.fill(1, radius, c.width - 2, header_height - radius, T.HEADER)
    c.hline(radius, 1, c.width - 2 * radius, (255, 255, 255, 28))
    c.hline(1, header_height, c.width - 2, (0, 0, 0, 150))
    c.hline(1, header_height + 1, c.width - 2, (255, 255, 255, 10))


def title_mark(c, x, y, height=14):
    """The accent bar that leads every dialog title."""
    c.fill(x, y, 3, height, T.ACCENT, 1.5)


def footer_rule(c, y, inset=14):
    c.hline(inset, y, c.width - 2 * inset, (0, 0, 0, 130))
    c.hline(inset, y + 1, c.width - 2 * inset, (255, 255, 255, 12))


def dialog_title(c, title):
    c.text(22, 20, title, T.TEXT_BRIGHT, 14, "bold", anchor="lm")


def field_label(c, right, centre_y, caption):
    c.text(right, centre_y, caption, T.TEXT_DIM, 12, "regular", anchor="rm")


def broadcast_logo(c, x, y, size):
    """A red rounded tile with a white point and rising arcs: the product's mark. Small tiles
    keep one thicker arc so the mark stays readable at 16 pixels."""
    c.fill(x, y, size, size, T.ACCENT_TOP, size * 0.24, bottom=T.ACCENT_BOTTOM)
    small = size < 20
    cx, cy = x + size * 0.5, y + size * (0.62 if small else 0.56)
    white = (255, 255, 255)
    dot = size * (0.12 if small else 0.09)
    c.fill(cx - dot, cy - dot, 2 * dot, 2 * dot, white, kind="ellipse")
    below = [c._shape_mask(x, cy + size * 0.02, size, size, 0)]
    for radius in ((0.36,) if small else (0.23, 0.37)):
        r = size * radius
        c.ring(cx - r, cy - r, 2 * r, 2 * r, white,
               width=max(1.0, size * (0.11 if small else 0.075)), kind="ellipse", cut=below)


def main_background(c, state, caption):
    brand, product, microphone, sound, preview = caption.split("|")
    window_frame(c, WINDOW_RADIUS, 46)
    # Preview well: the preview window covers 25, 73, 940 x 529.
    c.fill(24, 72, 942, 531, T.WELL_EDGE)
    c.fill(25, 73, 940, 529, (6, 7, 9))
    # Audio panel behind the mute switches and volume sliders.
    c.fill(358, 612, 155, 89, T.PANEL_EDGE, 6)
    c.fill(359, 613, 153, 87, T.PANEL, 5, bottom=(20, 23, 28))
    c.hline(364, 656, 143, (0, 0, 0, 120))
    c.hline(364, 657, 143, (255, 255, 255, 10))
    # The round seat of the HD indicator between the output-size buttons.
    c.fill(634.5, 630.5, 52, 52, (0, 0, 0, 110), kind="ellipse")
    broadcast_logo(c, 20, 12, 22)
    # Live-preview lamp at the right end of the menu bar row.
    c.fill(894, 57, 7, 7, T.ACCENT, kind="ellipse")
    c.fill(892, 55, 11, 11, (230, 0, 18, 50), kind="ellipse")
    c.text(52, 24, brand, T.TEXT_BRIGHT, 16, "bold", anchor="ls")
    c.text(52 + c.text_width(brand + " ", 16, "bold"), 24, product, T.TEXT_DIM, 16, "regular",
           anchor="ls")
    c.text(965, 60.5, preview, T.TEXT_DIM, 10, "bold", anchor="rm")
    c.text(405, 617.5, microphone, T.TEXT_DIM, 9, "bold", anchor="lm")
    c.text(405, 664.5, sound, T.TEXT_DIM, 9, "bold", anchor="lm")


def layer_panel(c, state, caption):
    """Backdrop of the layer area: buttons on the left, the list in a dark well on the right."""
    c.fill(0, 0, c.width, c.height, T.PANEL_EDGE, 6)
    c.fill(1, 1, c.width - 2, c.height - 2, T.WELL, 5)
    c.fill(1, 1, 106, c.height - 2, T.PANEL, 5, bottom=(20, 23, 28))
    c.fill(100, 1, 7, c.height - 2, T.PANEL, bottom=(20, 23, 28))
    c.vline(106, 1, c.height - 2, T.PANEL_EDGE)
    c.hline(6, 1, 100, (255, 255, 255, 20))
    # Scroll track between the list's arrows (the list's right 12 pixels).
    c.fill(313, 14, 12, c.height - 28, (255, 255, 255, 10), 3)


def text_dialog_background(c, state, caption):
    title, text, font, size, colour, marquee, speed = caption.split("|")
    window_frame(c, DIALOG_RADIUS, 38)
    title_mark(c, 13, 13)
    dialog_title(c, title)
    field_label(c, 51, 58.5, text)
    field_label(c, 51, 90.5, font)
    field_label(c, 203, 90.5, size)
    field_label(c, 307, 90.5, colour)
    c.text(48, 142, marquee, T.TEXT, 12, "regular", anchor="lm")
    field_label(c, 48, 161.5, speed)
    footer_rule(c, 183)


def image_dialog_background(c, state, caption):
    title, path = caption.split("|")
    window_frame(c, DIALOG_RADIUS, 38)
    title_mark(c, 13, 13)
    dialog_title(c, title)
    field_label(c, 51, 58.5, path)
    footer_rule(c, 76)


def warning_background(c, state, caption):
    question, detail = caption.split("|")
    c.fill(0, 0, c.width, c.height, T.WINDOW_EDGE, DIALOG_RADIUS)
    c.fill(1, 1, c.width - 2, c.height - 2, T.WINDOW_TOP, DIALOG_RADIUS - 1,
           bottom=T.WINDOW_BOTTOM)
    c.hline(DIALOG_RADIUS, 1, c.width - 2 * DIALOG_RADIUS, (255, 255, 255, 28))
    # Accent disc with an exclamation mark.
    c.fill(16, 13, 26, 26, T.ACCENT_TOP, kind="ellipse", bottom=T.ACCENT_BOTTOM)
    c.fill(27.6, 18, 2.8, 10.5, (255, 255, 255), 1.4)
    c.fill(27.6, 30.5, 2.8, 2.8, (255, 255, 255), kind="ellipse")
    c.text(54, 24, question, T.TEXT_BRIGHT, 13, "bold", anchor="lm")
    c.text(54, 42, detail, T.TEXT_DIM, 11, "regular", anchor="lm")


def channel_background(c, state, caption):
    """No text: the channel dialog writes its title and labels itself."""
    window_frame(c, DIALOG_RADIUS, 34)
    title_mark(c, 8, 10)
    footer_rule(c, 157)
