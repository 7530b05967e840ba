"""Colours of the studio's skin: a dark broadcast-studio look with one red accent.

The accent is the red the controls already draw with (links 0xFFE60012, the layer list's
thumb pens) and the captions use the button caption colour 0xFFDDECEC.
"""

WINDOW_TOP = (27, 30, 37)
WINDOW_BOTTOM = (17, 19, 24)
WINDOW_EDGE = (58, 64, 77)
HEADER = (31, 35, 43)
PANEL = (24, 27, 33)
PANEL_EDGE = (48, 54, 65)
WELL = (13, 15, 19)
WELL_EDGE = (44, 49, 60)
HIGHLIGHT = (255, 255, 255, 20)      # the 1-pixel light line along a raised top edge
SHADOW = (0, 0, 0, 90)

RAISED_TOP = (47, 52, 63)
RAISED_BOTTOM = (36, 40, 49)
RAISED_EDGE = (66, 73, 88)
HOVER_TOP = (62, 69, 83)
HOVER_BOTTOM = (47, 52, 64)
HOVER_EDGE = (96, 106, 126)
PRESSED_TOP = (24, 27, 33)
PRESSED_BOTTOM = (32, 36, 44)

TEXT = (221, 236, 236)               # 0xDDECEC, the caption colour of the skinned buttons
TEXT_BRIGHT = (255, 255, 255)
TEXT_DIM = (134, 145, 160)
TEXT_FAINT = (88, 97, 112)

ACCENT = (230, 0, 18)                # 0xE60012
ACCENT_TOP = (238, 38, 52)
ACCENT_BOTTOM = (196, 0, 16)
ACCENT_HOVER_TOP = (255, 72, 84)
ACCENT_HOVER_BOTTOM = (222, 14, 32)
ACCENT_PRESSED_TOP = (150, 0, 12)
ACCENT_PRESSED_BOTTOM = (178, 0, 15)
ACCENT_EDGE = (255, 92, 102)
ACCENT_DARK = (120, 0, 10)


def raised(state):
    """Top colour, bottom colour and edge colour of a neutral raised control in a state."""
    if state == "hover":
        return HOVER_TOP, HOVER_BOTTOM, HOVER_EDGE
    if state == "pressed":
        return PRESSED_TOP, PRESSED_BOTTOM, ACCENT
    if state == "disabled":
        return PANEL, PANEL, PANEL_EDGE
    return RAISED_TOP, RAISED_BOTTOM, RAISED_EDGE


def accented(state):
    """The same for a control in the accent colour (the primary action)."""
    if state == "hover":
        return ACCENT_HOVER_TOP, ACCENT_HOVER_BOTTOM, ACCENT_EDGE
    if state == "pressed":
        return ACCENT_PRESSED_TOP, ACCENT_PRESSED_BOTTOM, ACCENT_DARK
    return ACCENT_TOP, ACCENT_BOTTOM, (255, 70, 80)
