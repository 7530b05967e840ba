"""Drawing surface of the skin generator.

Shapes are drawn four times larger and reduced with a box filter on premultiplied pixels, so
rounded edges get exact coverage antialiasing while edges that sit on pixel boundaries stay
crisp. Text is drawn afterwards at the final size, where FreeType's hinting keeps small
captions sharp.
"""

from PIL import Image, ImageDraw, ImageFont

SCALE = 4

FONT_DIR = "/usr/share/fonts/truetype/liberation/"
FONT_FILES = {
    "regular": FONT_DIR + "LiberationSans-Regular.ttf",
    "bold": FONT_DIR + "LiberationSans-Bold.ttf",
}
_font_cache = {}


def font(size, weight="regular"):
    key = (size, weight)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(FONT_FILES[weight], size)
    return _font_cache[key]


def rgba(colour, alpha=None):
    if len(colour) == 3:
        colour = tuple(colour) + (255,)
    if alpha is not None:
        colour = tuple(colour[:3]) + (alpha,)
    return tuple(colour)


def mix(a, b, t):
    """Colour between a (t = 0) and b (t = 1), alpha included."""
    a, b = rgba(a), rgba(b)
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


class Canvas:
    """An RGBA picture of width x height pixels; coordinates are in final pixels."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.big = Image.new("RGBA", (width * SCALE, height * SCALE), (0, 0, 0, 0))
        self.final = None
        self.below = None  # finished pictures under the current large layer

    # --- shapes (drawn large) ---------------------------------------------------------------

    def _box(self, x, y, w, h):
        return [round(x * SCALE), round(y * SCALE), round((x + w) * SCALE) - 1,
                round((y + h) * SCALE) - 1]

    def _shape_mask(self, x, y, w, h, radius, kind="rect"):
        mask = Image.new("L", self.big.size, 0)
        draw = ImageDraw.Draw(mask)
        if kind == "ellipse":
            draw.ellipse(self._box(x, y, w, h), fill=255)
        elif radius > 0:
            draw.rounded_rectangle(self._box(x, y, w, h), radius=round(radius * SCALE), fill=255)
        else:
            draw.rectangle(self._box(x, y, w, h), fill=255)
        return mask

    def _paint(self, layer, mask):
        if self.final is not None:
            # Shapes over text: start a new large layer above what is finished.
            self.below, self.final = self.final, None
            self.big = Image.new("RGBA", self.big.size, (0, 0, 0, 0))
        solid = Image.new("RGBA", self.big.size, (0, 0, 0, 0))
        solid.paste(layer, (0, 0), mask)
        self.big = Image.alpha_composite(self.big, solid)

    def fill(self, x, y, w, h, colour, radius=0, bottom=None, kind="rect", cut=None):
        """Fills a rectangle, rounded rectangle or ellipse; a second colour makes a vertical
        gradient from the shape's top to its bottom. `cut` is a list of masks to subtract."""
        mask = self._shape_mask(x, y, w, h, radius, kind)
        for hole in cut or []:
            mask = Image.composite(Image.new("L", mask.size, 0), mask, hole)
        if bottom is None:
            layer = Image.new("RGBA", self.big.size, rgba(colour))
        else:
            strip = Image.new("RGBA", (1, max(1, round(h * SCALE))))
            pixels = strip.load()
            for row in range(strip.height):
                pixels[0, row] = mix(colour, bottom, row / max(1, strip.height - 1))
            layer = Image.new("RGBA", self.big.size, (0, 0, 0, 0))
            layer.paste(strip.resize((self.big.width, strip.height), Image.NEAREST),
                        (0, round(y * SCALE)))
        self._paint(layer, mask)
        return mask

    def ring(self, x, y, w, h, colour, radius=0, width=1, kind="rect", cut=None):
        """A border of `width` pixels inside the shape's edge."""
        outer = self._shape_mask(x, y, w, h, radius, kind)
        inner = self._shape_mask(x + width, y + width, w - 2 * width, h - 2 * width,
                                 max(0, radius - width), kind)
        mask = Image.composite(Image.new("L", outer.size, 0), outer, inner)
        for hole in cut or []:
            mask = Image.composite(Image.new("L", mask.size, 0), mask, hole)
        self._paint(Image.new("RGBA", self.big.size, rgba(colour)), mask)

    def circle_mask(self, cx, cy, r):
        return self._shape_mask(cx - r, cy - r, 2 * r, 2 * r, 0, "ellipse")

    def polygon(self, points, colour):
        mask = Image.new("L", self.big.size, 0)
        ImageDraw.Draw(mask).polygon([(px * SCALE, py * SCALE) for px, py in points], fill=255)
        self._paint(Image.new("RGBA", self.big.size, rgba(colour)), mask)

    def line(self, points, colour, width=1.0):
        """A stroked polyline; coordinates are pixel centres for crisp 1-pixel lines."""
        mask = Image.new("L", self.big.size, 0)
        draw = ImageDraw.Draw(mask)
        scaled = [(px * SCALE, py * SCALE) for px, py in points]
        draw.line(scaled, fill=255, width=max(1, round(width * SCALE)), joint="curve")
        radius = width * SCALE / 2
        for px, py in scaled:
            draw.ellipse([px - radius, py - radius, px + radius, py + radius], fill=255)
        self._paint(Image.new("RGBA", self.big.size, rgba(colour)), mask)

    def hline(self, x, y, w, colour):
        """A crisp 1-pixel horizontal line through row y."""
        self.fill(x, y, w, 1, colour)

    def vline(self, x, y, h, colour):
        self.fill(x, y, 1, h, colour)

    # --- final picture ----------------------------------------------------------------------

    def finish(self):
        if self.final is None:
            premultiplied = self.big.convert("RGBa")
            small = premultiplied.resize((self.width, self.height), Image.BOX)
            self.final = small.convert("RGBA")
            if self.below is not None:
                self.final = Image.alpha_composite(self.below, self.final)
                self.below = None
        return self.final

    def text(self, x, y, caption, colour, size=12, weight="regular", anchor="la"):
        """Draws text on the final picture. Anchors as Pillow's: l/m/r and a/m/s/d."""
        image = self.finish()
        layer = Image.new("RGBA", image.size, (0, 0, 0, 0))
        ImageDraw.Draw(layer).text((x, y), caption, font=font(size, weight), fill=rgba(colour),
                                   anchor=anchor)
        self.final = Image.alpha_composite(image, layer)

    def text_width(self, caption, size=12, weight="regular"):
        return font(size, weight).getlength(caption)

    def paste(self, picture, x, y):
        """Composites a finished picture onto the final picture at (x, y)."""
        image = self.finish()
        layer = Image.new("RGBA", image.size, (0, 0, 0, 0))
        layer.paste(picture, (x, y))
        self.final = Image.alpha_composite(image, layer)
