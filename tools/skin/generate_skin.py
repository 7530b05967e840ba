#!/usr/bin/python3
"""Draws the studio's skin from skin_table.csv.

Writes, under studio/res/:
  skin/<id>.png     one picture per table row, at the row's exact size
  skin_images.rc    every picture as a resource of type "PNG" with its numeric id
  skin_ids.h        the symbolic name of every picture id
  VexloStreaming.ico the program icon (16 to 256 pixels)

The build never runs this: the outputs are committed. Run it after changing the table or a
painter, look at the contact sheet, and commit the outputs with the change:

  /usr/bin/python3 tools/skin/generate_skin.py [--sheet /tmp/skin_sheet.png] [--mockups /tmp]
"""

import argparse
import csv
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import skin_backgrounds as B  # noqa: E402
import skin_controls as C  # noqa: E402
from skin_canvas import Canvas  # noqa: E402
from skin_icon import draw_icon  # noqa: E402
from skin_mockups import write_mockups  # noqa: E402
from skin_sheet import contact_sheet  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RES = os.path.join(ROOT, "studio", "res")
TABLE = os.path.join(HERE, "skin_table.csv")

STATES = {"normal", "hover", "pressed", "checked", "disabled", "checked_hover",
          "checked_pressed"}

PAINTERS = {
    "main_background": B.main_background,
    "layer_panel": B.layer_panel,
    "text_dialog_background": B.text_dialog_background,
    "image_dialog_background": B.image_dialog_background,
    "warning_background": B.warning_background,
    "channel_background": B.channel_background,
    "export_button": C.export_button,
    "window_close": C.window_close,
    "window_minimize": C.window_minimize,
    "dialog_close": C.dialog_close,
    "primary_button": C.primary_button,
    "secondary_button": C.secondary_button,
    "tool_button": C.tool_button,
    "menubar_button": C.menubar_button,
    "menubar_button_shown_48": C.shown_at_width(48, C.menubar_button),
    "menubar_separator": C.menubar_separator,
    "output_size_top_left": C.output_size("top_left"),
    "output_size_top_right": C.output_size("top_right"),
    "output_size_bottom_left": C.output_size("bottom_left"),
    "output_size_bottom_right": C.output_size("bottom_right"),
    "hd_indicator": C.hd_indicator,
    "mute_microphone": C.mute_button(C._microphone),
    "mute_speaker": C.mute_button(C._speaker),
    "slider_track": C.slider_track,
    "slider_thumb": C.slider_thumb,
    "layer_icon": C.layer_icon,
    "layer_row": C.layer_row,
    "scroll_arrow_up": C.scroll_arrow(up=True),
    "scroll_arrow_down": C.scroll_arrow(up=False),
    "scroll_thumb": C.scroll_thumb,
    "popup_item": C.popup_item,
    "popup_arrow": C.popup_arrow,
    "popup_check": C.popup_check,
    "edit_field": C.edit_field,
    "edit_caret": C.edit_caret,
    "combo_box": C.combo_box,
    "combo_list": C.combo_list,
    "colour_button": C.colour_button,
    "check_box": C.check_box,
    "speed_radio": C.speed_radio,
}


def read_table(path=TABLE):
    with open(path, newline="", encoding="utf-8") as table:
        rows = list(csv.DictReader(table))
    for row in rows:
        row["id"], row["width"], row["height"] = int(row["id"]), int(row["width"]), int(row["height"])
        if row["role"] not in PAINTERS:
            sys.exit(f"skin table: id {row['id']} has an unknown role {row['role']!r}")
        if row["state"] not in STATES:
            sys.exit(f"skin table: id {row['id']} has an unknown state {row['state']!r}")
    ids = [row["id"] for row in rows]
    if len(ids) != len(set(ids)):
        sys.exit("skin table: an id appears twice")
    return rows


def draw(row):
    canvas = Canvas(row["width"], row["height"])
    PAINTERS[row["role"]](canvas, row["state"], row["caption"])
    picture = canvas.finish()
    assert picture.size == (row["width"], row["height"])
    return picture


def write_resources(rows):
    with open(os.path.join(RES, "skin_images.rc"), "w", encoding="ascii", newline="\n") as rc:
        rc.write("// Skin pictures of the studio, type \"PNG\". Written by tools/skin/generate_skin.py\n"
                 "// from tools/skin/skin_table.csv; edit the table, not this file.\n"
                 "#include \"skin_ids.h\"\n\n")
        for row in rows:
            rc.write(f"{row['name']} PNG \"skin/{row['id']}.png\"\n")
    with open(os.path.join(RES, "skin_ids.h"), "w", encoding="ascii", newline="\n") as header:
        header.write("#pragma once\n"
                     "// Resource ids of the skin pictures (type \"PNG\"). Written by\n"
                     "// tools/skin/generate_skin.py from tools/skin/skin_table.csv.\n\n")
        width = max(len(row["name"]) for row in rows)
        for row in rows:
            header.write(f"#define {row['name'].ljust(width)} {row['id']}"
                         f"  // {row['width']}x{row['height']} {row['role']} {row['state']}\n")


def write_icon():
    sizes = [16, 24, 32, 48, 64, 256]
    pictures = [draw_icon(size) for size in sizes]
    pictures[-1].save(os.path.join(RES, "VexloStreaming.ico"), format="ICO",
                      sizes=[(s, s) for s in sizes], append_images=pictures[:-1])
    return pictures


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sheet", help="also write a contact sheet of every picture here")
    parser.add_argument("--mockups", help="also write window mock-ups into this folder")
    parser.add_argument("--only", type=int, nargs="*", help="draw only these ids")
    args = parser.parse_args()

    rows = read_table()
    os.makedirs(os.path.join(RES, "skin"), exist_ok=True)
    drawn = []
    for row in rows:
        if args.only and row["id"] not in args.only:
            continue
        picture = draw(row)
        picture.save(os.path.join(RES, "skin", f"{row['id']}.png"), optimize=True)
        drawn.append((row, picture))
    if not args.only:
        write_resources(rows)
        icons = write_icon()
    else:
        icons = []
    if args.sheet:
        contact_sheet(drawn, icons).save(args.sheet)
    if args.mockups and not args.only:
        write_mockups({row["id"]: picture for row, picture in drawn}, args.mockups)
    print(f"drew {len(drawn)} pictures")


if __name__ == "__main__":
    main()
