"""Mock-ups for looking at the skin as a whole: each window's background with the control
pictures laid on it at the places the windows use, some in hover, pressed or checked looks.
Only a viewing aid; the windows themselves compose their pictures at run time."""

import os

from PIL import Image

# (picture id, x, y, optional stretched size)
MAIN_WINDOW = [
    (210, 811, 612), (214, 965, 11), (238, 965, 30), (243, 25, 612), (235, 36, 627),
    (241, 36, 664), (247, 362, 614), (251, 362, 661), (254, 40, 52), (257, 227, 52),
    (347, 87, 52), (352, 159, 52, (48, 17)), (262, 405, 624), (262, 405, 671),
    (218, 519, 612), (229, 663, 612), (224, 519, 659), (221, 663, 659), (232, 638, 634),
    (271, 338, 614), (273, 338, 686),
] + [(258, x, 52) for x in (25, 73, 146, 217, 270)] + [
    (266 if row != 2 else 269, 132, 614 + 17 * row) for row in range(4)] + [
    (267 if row == 1 else 268, 149, 614 + 17 * row) for row in range(4)]

TEXT_DIALOG = [
    (298, 59, 49), (293, 59, 81, (110, 19)), (326, 209, 81), (330, 313, 81), (320, 27, 135),
    (311, 54, 154), (314, 165, 154), (312, 273, 154), (302, 360, 12), (305, 186, 194),
    (307, 276, 194), (299, 63, 52),
]
IMAGE_DIALOG = [(303, 360, 12), (304, 185, 86), (307, 275, 86), (298, 58, 49, (238, 19)),
                (333, 301, 49)]
WARNING_DIALOG = [(342, 150, 60), (335, 220, 60)]
CHANNEL_DIALOG = [(303, 360, 12), (294, 200, 45, (97, 20)), (298, 28, 93, (330, 20)),
                  (298, 28, 133, (330, 20)), (304, 180, 162), (307, 275, 162)]


def _compose(pictures, background, placements):
    window = pictures[background].copy()
    for placement in placements:
        picture = pictures[placement[0]]
        if len(placement) == 4:
            picture = picture.resize(placement[3], Image.BILINEAR)
        window.alpha_composite(picture, placement[1:3])
    return window


def _slider(window, pictures, y, value):
    """A volume slider at a value: filled track up to it and the thumb under it."""
    width = round(102 * value)
    window.alpha_composite(pictures[263].crop((0, 0, width, 21)), (405, y))
    window.alpha_composite(pictures[265], (405 + width - 4, y + 21))


def write_mockups(pictures, folder):
    os.makedirs(folder, exist_ok=True)
    main = _compose(pictures, 151, MAIN_WINDOW)
    _slider(main, pictures, 624, 0.6)
    main.alpha_composite(pictures[264], (405 + 30 - 4, 692))
    desk = Image.new("RGBA", (main.width + 60, main.height + 60), (92, 104, 120, 255))
    desk.alpha_composite(main, (30, 30))
    desk.save(os.path.join(folder, "skin_main_window.png"))
    dialogs = [_compose(pictures, 291, TEXT_DIALOG), _compose(pictures, 331, IMAGE_DIALOG),
               _compose(pictures, 344, WARNING_DIALOG), _compose(pictures, 355, CHANNEL_DIALOG)]
    width = sum(d.width for d in dialogs[:2]) + 90
    height = max(d.height for d in dialogs[:2]) + max(d.height for d in dialogs[2:]) + 90
    desk = Image.new("RGBA", (width, height), (92, 104, 120, 255))
    desk.alpha_composite(dialogs[0], (30, 30))
    desk.alpha_composite(dialogs[1], (60 + dialogs[0].width, 30))
    lower = 60 + dialogs[0].height
    desk.alpha_composite(dialogs[2], (30, lower))
    desk.alpha_composite(dialogs[3], (60 + dialogs[2].width, lower))
    desk.save(os.path.join(folder, "skin_dialogs.png"))
