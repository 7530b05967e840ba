"""Contact sheet: every drawn picture on a checkerboard (so transparency shows), enlarged
small pictures beside their real size, with id and role under each."""

from PIL import Image, ImageDraw

from skin_canvas import font

SHEET_WIDTH = 1400
GAP = 14


def _checker(width, height, cell=6):
    board = Image.new("RGBA", (width, height), (60, 60, 60, 255))
    draw = ImageDraw.Draw(board)
    for y in range(0, height, cell):
        for x in range((y // cell) % 2 * cell, width, 2 * cell):
            draw.rectangle([x, y, x + cell - 1, y + cell - 1], fill=(90, 90, 90, 255))
    return board


def _tile(picture, label):
    zoom = 4 if max(picture.size) <= 30 else (2 if max(picture.size) <= 100 else 1)
    shown = picture.resize((picture.width * zoom, picture.height * zoom), Image.NEAREST)
    width = max(shown.width + (picture.width + 6 if zoom > 1 else 0), 90)
    tile = Image.new("RGBA", (width, shown.height + 16), (30, 30, 30, 255))
    board = _checker(shown.width, shown.height)
    tile.paste(Image.alpha_composite(board, shown), (0, 0))
    if zoom > 1:
        small = _checker(picture.width, picture.height)
        tile.paste(Image.alpha_composite(small, picture), (shown.width + 6, 0))
    ImageDraw.Draw(tile).text((0, shown.height + 2), label, font=font(10), fill=(200, 200, 200))
    return tile


def contact_sheet(drawn, icons):
    tiles = [_tile(picture, f"{row['id']} {row['role']} {row['state']}")
             for row, picture in drawn]
    tiles += [_tile(icon, f"icon {icon.width}") for icon in icons]
    rows, line, x = [], [], 0
    for tile in tiles:
        if line and x + tile.width > SHEET_WIDTH:
            rows.append(line)
            line, x = [], 0
        line.append(tile)
        x += tile.width + GAP
    if line:
        rows.append(line)
    height = sum(max(t.height for t in r) + GAP for r in rows) + GAP
    sheet = Image.new("RGBA", (SHEET_WIDTH + 2 * GAP, height), (30, 30, 30, 255))
    y = GAP
    for r in rows:
        x = GAP
        for tile in r:
            sheet.paste(tile, (x, y))
            x += tile.width + GAP
        y += max(t.height for t in r) + GAP
    return sheet
