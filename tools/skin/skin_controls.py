"""Painters of the control pictures: each takes (canvas, state, caption) and draws one look."""

from PIL import Image

import skin_theme as T
from skin_canvas import Canvas

PRESSED_SHIFT = 1  # captions and glyphs move one pixel down while pressed


def _caption_colour(state):
    return {"hover": T.TEXT_BRIGHT, "disabled": T.TEXT_FAINT}.get(state, T.TEXT)


def button_face(c, state, radius, primary=False, x=0, y=0, w=None, h=None, cut=None,
                inner_cut=None):
    """A raised rounded button: gradient body, 1-pixel edge, light top line; pressed sinks.
    `cut` removes shapes from the button; `inner_cut` (the same shapes one pixel larger) lets
    the edge run along the cut too."""
    w = c.width if w is None else w
    h = c.height if h is None else h
    top, bottom, edge = (T.accented if primary else T.raised)(state)
    c.fill(x, y, w, h, edge, radius, cut=cut)
    c.fill(x + 1, y + 1, w - 2, h - 2, top, radius - 1, bottom=bottom, cut=inner_cut or cut)
    if state == "pressed":
        line = T.SHADOW
    else:
        line = (255, 255, 255, 60) if primary else T.HIGHLIGHT
    c.fill(x + radius, y + 1, w - 2 * radius, 1, line, cut=inner_cut or cut)


def push_button(c, state, caption, primary):
    radius = 4 if c.height >= 20 else 3
    button_face(c, state, radius, primary)
    size = 12 if c.height >= 22 else 10
    weight = "bold" if primary or caption.isupper() else "regular"
    colour = T.TEXT_BRIGHT if primary else _caption_colour(state)
    shift = PRESSED_SHIFT if state == "pressed" else 0
    c.text(c.width / 2, c.height / 2 + shift, caption, colour, size, weight, anchor="mm")


def primary_button(c, state, caption):
    push_button(c, state, caption, primary=True)


def secondary_button(c, state, caption):
    push_button(c, state, caption, primary=False)


def tool_button(c, state, caption):
    """Add and Remove of the layer area: neutral buttons with a plus or minus glyph."""
    button_face(c, state, 4)
    shift = PRESSED_SHIFT if state == "pressed" else 0
    colour = _caption_colour(state)
    glyph = T.ACCENT if state != "pressed" else T.ACCENT_EDGE
    gx, gy = 16, c.height / 2 + shift
    c.fill(gx - 5, gy - 1, 10, 2, glyph)
    if caption == "Add":
        c.fill(gx - 1, gy - 5, 2, 10, glyph)
    c.text(29, c.height / 2 + shift, caption, colour, 12, "regular", anchor="lm")


def export_button(c, state, caption):
    """The big Export button: the accent action of the window, an upload glyph over the caption."""
    button_face(c, state, 8, primary=True)
    shift = 1 if state == "pressed" else 0
    cx, top = c.width / 2, 20 + shift
    white = (255, 255, 255, 235)
    # Arrow rising out of a tray.
    c.polygon([(cx, top), (cx + 9, top + 10), (cx + 3.5, top + 10), (cx + 3.5, top + 20),
               (cx - 3.5, top + 20), (cx - 3.5, top + 10), (cx - 9, top + 10)], white)
    c.fill(cx - 14, top + 17, 3, 9, white)
    c.fill(cx + 11, top + 17, 3, 9, white)
    c.fill(cx - 14, top + 23, 28, 3, white)
    c.text(cx, 62 + shift, caption, T.TEXT_BRIGHT, 18, "bold", anchor="mm")


def window_close(c, state, caption):
    """A small cross; the hover look lights up in the accent colour."""
    if state in ("hover", "pressed"):
        fill = T.ACCENT if state == "hover" else T.ACCENT_PRESSED_BOTTOM
        c.fill(0, 0, c.width, c.height, fill, 3)
        colour = T.TEXT_BRIGHT
    else:
        colour = T.TEXT_DIM
    cx, cy, r = c.width / 2, c.height / 2, 3.2
    c.line([(cx - r, cy - r), (cx + r, cy + r)], colour, 1.3)
    c.line([(cx - r, cy + r), (cx + r, cy - r)], colour, 1.3)


def dialog_close(c, state, caption):
    window_close(c, state, caption)


def window_minimize(c, state, caption):
    if state in ("hover", "pressed"):
        top, bottom, edge = T.raised(state)
        c.fill(0, 0, c.width, c.height, top if state == "hover" else bottom, 3)
        colour = T.TEXT_BRIGHT
    else:
        colour = T.TEXT_DIM
    c.fill(3, c.height / 2 + 1, c.width - 6, 1.5, colour)


def menubar_button(c, state, caption):
    """Text items of the menu bar: plain text that gets a soft plate on hover."""
    if state == "hover":
        c.fill(0, 0, c.width, c.height, (255, 255, 255, 22), 3)
    elif state == "pressed":
        c.fill(0, 0, c.width, c.height, (0, 0, 0, 70), 3)
        c.hline(3, c.height - 1, c.width - 6, T.ACCENT)
    colour = {"hover": T.TEXT_BRIGHT, "pressed": T.TEXT_BRIGHT}.get(state, T.TEXT)
    c.text(c.width / 2, c.height / 2, caption, colour, 12, "regular", anchor="mm")


def menubar_separator(c, state, caption):
    c.vline(0, 0, c.height, (0, 0, 0, 120))
    c.vline(1, 0, c.height, (255, 255, 255, 26))


def output_size(corner):
    """The four output-size buttons sit around the HD indicator; each is cut away at the
    corner that faces it, so the round indicator shows between them."""

    def paint(c, state, caption):
        name, detail = caption.split("|")
        left = corner.endswith("left")     # the button left of the indicator
        top = corner.startswith("top")
        # Centre of the indicator (45 x 45 at 638, 634) in this button's coordinates.
        cx = 141.5 if left else -2.5
        cy = 44.5 if top else -2.5
        hole = [c.circle_mask(cx, cy, 26.5)]
        inner_hole = [c.circle_mask(cx, cy, 27.5)]
        if state == "checked":
            c.fill(0, 0, c.width, c.height, T.ACCENT, 6, cut=hole)
            c.fill(1, 1, c.width - 2, c.height - 2, (72, 10, 18), 5, bottom=(44, 8, 13),
                   cut=inner_hole)
        else:
            button_face(c, state, 6, cut=hole, inner_cut=inner_hole)
        shift = PRESSED_SHIFT if state == "pressed" else 0
        x = 14 if left else c.width - 14
        anchor = "l" if left else "r"
        name_colour = T.TEXT_BRIGHT if state in ("checked", "hover") else T.TEXT
        detail_colour = (255, 160, 166) if state == "checked" else T.TEXT_DIM
        c.text(x, 20 + shift, name, name_colour, 16, "bold", anchor=anchor + "s")
        c.text(x, 33 + shift, detail, detail_colour, 10, "regular", anchor=anchor + "s")

    return paint


def hd_indicator(c, state, caption):
    lit = state == "checked"
    if lit:
        c.fill(0, 0, 45, 45, (230, 0, 18, 70), kind="ellipse")
        c.fill(3, 3, 39, 39, T.ACCENT_EDGE, kind="ellipse")
        c.fill(4, 4, 37, 37, T.ACCENT_TOP, bottom=T.ACCENT_BOTTOM, kind="ellipse")
        colour = T.TEXT_BRIGHT
    else:
        c.fill(3, 3, 39, 39, T.RAISED_EDGE, kind="ellipse")
        c.fill(4, 4, 37, 37, T.PANEL, bottom=T.WELL, kind="ellipse")
        colour = T.TEXT_FAINT
    c.text(22.5, 23, caption, colour, 14, "bold", anchor="mm")


def _microphone(c, cx, cy, colour):
    c.fill(cx - 3.5, cy - 9, 7, 12, colour, 3.5)
    c.line([(cx - 6, cy - 1), (cx - 6, cy + 0.5)], colour, 1.5)
    c.line([(cx + 6, cy - 1), (cx + 6, cy + 0.5)], colour, 1.5)
    c.line([(cx - 6, cy + 0.5), (cx - 4.5, cy + 4), (cx - 2, cy + 5.5), (cx + 2, cy + 5.5),
            (cx + 4.5, cy + 4), (cx + 6, cy + 0.5)], colour, 1.5)
    c.fill(cx - 0.75, cy + 5.5, 1.5, 4, colour)
    c.fill(cx - 4, cy + 9, 8, 1.5, colour)


def _speaker(c, cx, cy, colour):
    c.polygon([(cx - 8, cy - 3), (cx - 4, cy - 3), (cx + 1, cy - 8), (cx + 1, cy + 8),
               (cx - 4, cy + 3), (cx - 8, cy + 3)], colour)
    c.ring(cx - 2, cy - 5, 10, 10, colour, width=1.5, kind="ellipse",
           cut=[c._shape_mask(cx - 12, cy - 12, 15, 24, 0)])
    c.ring(cx - 5, cy - 8.5, 17, 17, colour, width=1.5, kind="ellipse",
           cut=[c._shape_mask(cx - 12, cy - 12, 15, 24, 0)])


def mute_button(glyph):
    """Microphone and sound switches: checked means muted, shown with an accent slash."""

    def paint(c, state, caption):
        muted = state.startswith("checked")
        pressed = state.endswith("pressed")
        button_face(c, "pressed" if pressed else "normal", 5)
        if muted:
            c.ring(0, 0, c.width, c.height, T.ACCENT, 5)
        shift = 1 if pressed else 0
        cx, cy = c.width / 2, c.height / 2 + shift
        glyph(c, cx, cy, T.TEXT_FAINT if muted else T.TEXT)
        if muted:
            c.line([(cx - 9, cy - 10), (cx + 9, cy + 10)], (24, 27, 33), 3.2)
            c.line([(cx - 9, cy - 10), (cx + 9, cy + 10)], T.ACCENT, 1.6)

    return paint


def slider_track(c, state, caption):
    """A level scale over a slim bar; the filled copy lights both in the accent colour."""
    filled = state == "checked"
    tick = T.ACCENT if filled else T.TEXT_FAINT
    for i in range(11):
        x = 1 + i * 10
        height = 5 if i % 5 == 0 else 3
        c.fill(x, 11 - height, 1, height, tick)
    if filled:
        c.fill(0, 14, c.width, 5, T.ACCENT_TOP, 2.5, bottom=T.ACCENT_BOTTOM)
        c.hline(2, 14, c.width - 4, (255, 255, 255, 60))
    else:
        c.fill(0, 14, c.width, 5, T.WELL_EDGE, 2.5)
        c.fill(1, 15, c.width - 2, 3, T.WELL, 1.5)


def slider_thumb(c, state, caption):
    colour = T.TEXT_FAINT if state == "disabled" else T.TEXT_BRIGHT
    c.polygon([(4.5, 0), (9, 7), (0, 7)], colour)


def layer_icon(c, state, caption):
    """The eye beside each layer row: open when the layer is shown, closed when hidden."""
    visible = state == "checked"
    colour = T.TEXT if visible else T.TEXT_DIM
    cx, cy = 7.5, 8
    if visible:
        c.ring(1, 4, 13, 8, colour, width=1.2, kind="ellipse")
        c.fill(cx - 2.5, cy - 2.5, 5, 5, T.ACCENT, kind="ellipse")
    else:
        c.line([(1.5, 7), (4, 9.5), (7.5, 10.5), (11, 9.5), (13.5, 7)], colour, 1.2)
        for x0, x1 in ((4, 3), (7.5, 7.5), (11, 12)):
            c.line([(x0, 10), (x1, 12.5)], colour, 1.0)


def layer_row(c, state, caption):
    if state == "hover":
        c.fill(0, 0, c.width, c.height, (230, 0, 18, 70))
        c.fill(0, 0, 2, c.height, T.ACCENT)
    else:
        c.fill(0, 0, c.width, c.height, (255, 255, 255, 8))
    c.hline(0, c.height - 1, c.width, (255, 255, 255, 14))


def scroll_arrow(up):
    def paint(c, state, caption):
        if state == "hover":
            c.fill(0, 0, 12, 12, T.HOVER_BOTTOM, 3)
        else:
            c.fill(0, 0, 12, 12, T.RAISED_BOTTOM, 3)
        colour = T.TEXT_BRIGHT if state == "hover" else T.TEXT_DIM
        if up:
            c.line([(3.5, 7.5), (6, 5), (8.5, 7.5)], colour, 1.3)
        else:
            c.line([(3.5, 4.5), (6, 7), (8.5, 4.5)], colour, 1.3)

    return paint


def scroll_thumb(c, state, caption):
    colour = T.ACCENT if state == "hover" else T.HOVER_EDGE
    c.fill(2, 1, 8, c.height - 2, colour, 4)


def popup_item(c, state, caption):
    """Menu rows are stretched to every item's width, so they carry no vertical edges."""
    fill = {"hover": (52, 58, 70, 250), "pressed": (110, 0, 10, 250)}.get(state, (30, 34, 42, 245))
    c.fill(0, 0, c.width, c.height, fill)
    c.hline(0, 0, c.width, (255, 255, 255, 22))
    c.hline(0, c.height - 1, c.width, (0, 0, 0, 110))
    if state == "hover":
        c.hline(0, c.height - 2, c.width, (230, 0, 18, 200))


def popup_arrow(c, state, caption):
    c.polygon([(0.5, 0), (6, 3.5), (0.5, 7)], T.TEXT_DIM)


def popup_check(c, state, caption):
    c.line([(0.8, 3.8), (2.8, 5.8), (6.2, 1.2)], T.ACCENT_EDGE, 1.4)


def edit_field(c, state, caption):
    c.fill(0, 0, c.width, c.height, T.WELL_EDGE, 3)
    c.fill(1, 1, c.width - 2, c.height - 2, T.WELL, 2)
    c.hline(3, 1, c.width - 6, (0, 0, 0, 120))


def edit_caret(c, state, caption):
    if state == "checked":
        c.fill(0, 0, 1, c.height, T.TEXT_BRIGHT)


def combo_box(c, state, caption):
    edge = {"hover": T.HOVER_EDGE, "pressed": T.ACCENT, "disabled": T.PANEL_EDGE}.get(
        state, T.WELL_EDGE)
    c.fill(0, 0, c.width, c.height, edge, 3)
    c.fill(1, 1, c.width - 2, c.height - 2, T.WELL if state != "hover" else (20, 23, 28), 2)
    arrow_x = c.width - 14
    c.vline(arrow_x, 3, c.height - 6, T.WELL_EDGE)
    colour = {"hover": T.TEXT_BRIGHT, "pressed": T.ACCENT_EDGE, "disabled": T.TEXT_FAINT}.get(
        state, T.TEXT_DIM)
    mx, my = arrow_x + 7, c.height / 2
    c.line([(mx - 3, my - 1.5), (mx, my + 1.5), (mx + 3, my - 1.5)], colour, 1.3)


def combo_list(c, state, caption):
    """List background and row highlight are stretched over the open list: flat fills whose
    side lines survive stretching."""
    if state == "hover":
        c.fill(0, 0, c.width, c.height, (230, 0, 18, 150))
    else:
        c.fill(0, 0, c.width, c.height, (22, 25, 31, 250))
        c.vline(0, 0, c.height, T.WELL_EDGE)
        c.vline(c.width - 1, 0, c.height, T.WELL_EDGE)


def colour_button(c, state, caption):
    c.fill(0, 0, c.width, c.height, T.WELL_EDGE, 3)
    c.fill(1, 1, c.width - 2, c.height - 2, T.WELL, 2)


def check_box(c, state, caption):
    checked = state.startswith("checked")
    look = state.split("_")[1] if "_" in state else ("normal" if checked else state)
    if checked:
        top, bottom, edge = T.accented(look)
        c.fill(0, 0, 14, 14, edge, 3)
        c.fill(1, 1, 12, 12, top, 2, bottom=bottom)
        c.line([(3.5, 7.2), (6, 9.6), (10.6, 4.4)], T.TEXT_BRIGHT, 1.6)
    else:
        edge = {"hover": T.HOVER_EDGE, "pressed": T.ACCENT}.get(look, T.RAISED_EDGE)
        c.fill(0, 0, 14, 14, edge, 3)
        c.fill(1, 1, 12, 12, T.WELL if look != "hover" else (24, 27, 33), 2)


def speed_radio(c, state, caption):
    checked = state == "checked"
    c.fill(0.5, 1.5, 12, 12, T.ACCENT if checked else T.RAISED_EDGE, kind="ellipse")
    c.fill(1.5, 2.5, 10, 10, T.WELL, kind="ellipse")
    if checked:
        c.fill(3.5, 4.5, 6, 6, T.ACCENT_TOP, bottom=T.ACCENT_BOTTOM, kind="ellipse")
    c.text(18, 8, caption, T.TEXT_BRIGHT if checked else T.TEXT_DIM, 12, "regular", anchor="lm")


def shown_at_width(shown_width, painter):
    """For a picture that its window stretches into a narrower slot: draw for the slot's
    width, then widen the picture to its own size, so the window's squeeze gives the drawn
    proportions back (the Channel item is 55 pixels wide and shown 48 wide)."""

    def paint(c, state, caption):
        slot = Canvas(shown_width, c.height)
        painter(slot, state, caption)
        widened = slot.finish().convert("RGBa").resize((c.width, c.height), Image.LANCZOS)
        c.paste(widened.convert("RGBA"), 0, 0)

    return paint
