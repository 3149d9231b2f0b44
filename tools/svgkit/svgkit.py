"""The one SVG kit of the drawn art: the puzzle pictures and pack icons
(tools/picturegen) and the interface art (tools/uiart) are built from it.

Pictures: coordinates are in a 768 by 512 canvas. Elements are drawn around
their own origin (standing things stand on y = 0) at a base size of about 100
units and placed with `place`; a `Scene` collects one picture's gradients and
layers. Outlines are drawn in `INK`.

Interface art: whole SVG documents of their own size (`svg`), one palette
(`PALETTE`), the candy button style (`round_button`, `pill_button`), text in the
game's font and flat faces (`flat_face`). Its outlines are drawn in `UI_INK`.

Every function returns SVG text; nothing here keeps state but a `Scene`'s ids,
so the same calls always write the same bytes.
"""

import math

INK = "#33241a"
W, H = 768, 512


class Scene:
    """Collects the defs and layers of one picture."""

    def __init__(self):
        self.defs = []
        self.parts = []
        self._ids = 0

    def uid(self, prefix):
        self._ids += 1
        return f"{prefix}{self._ids}"

    def add(self, *items):
        for item in items:
            if item:
                self.parts.append(item)
        return self

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        st = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{st}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5):
        gid = self.uid("r")
        st = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
        self.defs.append(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">{st}</radialGradient>')
        return f"url(#{gid})"

    def svg(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n'
                f'<defs>{"".join(self.defs)}</defs>\n'
                + "\n".join(self.parts) + "\n</svg>\n")


def _f(v):
    if isinstance(v, float):
        return f"{v:.2f}".rstrip("0").rstrip(".")
    return str(v)


def _style(fill, sw, stroke=INK, extra=""):
    s = f'fill="{fill}"'
    if sw:
        s += f' stroke="{stroke}" stroke-width="{_f(sw)}" stroke-linejoin="round" stroke-linecap="round"'
    return s + extra


def circle(cx, cy, r, fill, sw=4, stroke=INK, op=None):
    o = f' opacity="{op}"' if op is not None else ""
    return f'<circle cx="{_f(cx)}" cy="{_f(cy)}" r="{_f(r)}" {_style(fill, sw, stroke)}{o}/>'


def ellipse(cx, cy, rx, ry, fill, sw=4, stroke=INK, rot=0, op=None):
    t = f' transform="rotate({_f(rot)} {_f(cx)} {_f(cy)})"' if rot else ""
    o = f' opacity="{op}"' if op is not None else ""
    return f'<ellipse cx="{_f(cx)}" cy="{_f(cy)}" rx="{_f(rx)}" ry="{_f(ry)}" {_style(fill, sw, stroke)}{t}{o}/>'


def rect(x, y, w, h, fill, sw=4, rx=0, stroke=INK, rot=0, op=None):
    t = f' transform="rotate({_f(rot)} {_f(x + w / 2)} {_f(y + h / 2)})"' if rot else ""
    o = f' opacity="{op}"' if op is not None else ""
    return (f'<rect x="{_f(x)}" y="{_f(y)}" width="{_f(w)}" height="{_f(h)}" rx="{_f(rx)}" '
            f'{_style(fill, sw, stroke)}{t}{o}/>')


def path(d, fill="none", sw=4, stroke=INK, op=None):
    o = f' opacity="{op}"' if op is not None else ""
    return f'<path d="{d}" {_style(fill, sw, stroke)}{o}/>'


def poly(points, fill, sw=4, stroke=INK, op=None):
    pts = " ".join(f"{_f(x)},{_f(y)}" for x, y in points)
    o = f' opacity="{op}"' if op is not None else ""
    return f'<polygon points="{pts}" {_style(fill, sw, stroke)}{o}/>'


def line(x1, y1, x2, y2, sw=4, stroke=INK, op=None):
    o = f' opacity="{op}"' if op is not None else ""
    return (f'<line x1="{_f(x1)}" y1="{_f(y1)}" x2="{_f(x2)}" y2="{_f(y2)}" stroke="{stroke}" '
            f'stroke-width="{_f(sw)}" stroke-linecap="round"{o}/>')


def group(*items, op=None):
    o = f' opacity="{op}"' if op is not None else ""
    return f"<g{o}>" + "".join(i for i in items if i) + "</g>"


def place(content, x=0, y=0, s=1.0, flip=False, rot=0):
    sx = -s if flip else s
    t = f"translate({_f(x)} {_f(y)})"
    if rot:
        t += f" rotate({_f(rot)})"
    if s != 1 or flip:
        t += f" scale({_f(sx)} {_f(s)})"
    if isinstance(content, (list, tuple)):
        content = "".join(c for c in content if c)
    return f'<g transform="{t}">{content}</g>'


def star_points(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def shade(hex_colour, k):
    """Darken (k < 1) or lighten (k > 1) a #rrggbb colour."""
    h = hex_colour.lstrip("#")
    if len(h) == 3:
        h = "".join(ch * 2 for ch in h)
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    if k < 1:
        r, g, b = (int(c * k) for c in (r, g, b))
    else:
        t = k - 1
        r, g, b = (int(c + (255 - c) * t) for c in (r, g, b))
    return "#%02x%02x%02x" % (max(0, min(255, r)), max(0, min(255, g)), max(0, min(255, b)))


# ---- faces -----------------------------------------------------------------

def eye(x, y, r=7, look=(0, 0), sw=2.5):
    return group(
        circle(x, y, r, "#ffffff", sw),
        circle(x + look[0] * r * 0.3, y + look[1] * r * 0.3, r * 0.58, "#1d1410", 0),
        circle(x + look[0] * r * 0.3 - r * 0.22, y + look[1] * r * 0.3 - r * 0.25, r * 0.22, "#ffffff", 0),
    )


def smile(x, y, w=14, depth=8, sw=3.5, open_=False):
    if open_:
        return path(f"M{_f(x - w)},{_f(y)} Q{_f(x)},{_f(y + depth * 2)} {_f(x + w)},{_f(y)} Z", "#b3303a", sw)
    return path(f"M{_f(x - w)},{_f(y)} Q{_f(x)},{_f(y + depth)} {_f(x + w)},{_f(y)}", "none", sw)


def cheeks(x, y, dx, r=5, colour="#ff8fa3"):
    return group(circle(x - dx, y, r, colour, 0, op=0.75), circle(x + dx, y, r, colour, 0, op=0.75))


def face(x, y, s=1.0, look=(0, 0), open_=False, blush=True):
    """A friendly face centred at (x, y): two eyes, a smile and cheeks."""
    return group(
        eye(x - 11 * s, y - 4 * s, 7 * s, look, 2.5 * min(1.2, s)),
        eye(x + 11 * s, y - 4 * s, 7 * s, look, 2.5 * min(1.2, s)),
        cheeks(x, y + 7 * s, 20 * s, 4.5 * s) if blush else "",
        smile(x, y + 7 * s, 8 * s, 7 * s, 3 * min(1.3, s), open_),
    )


# ---- interface art -----------------------------------------------------------

UI_INK = "#2b3a55"  # outlines and dark glyph details of the interface art
WHITE = "#ffffff"

# One palette: (light, base, dark) per colour.
PALETTE = {
    "red": ("#ff8a80", "#f0524f", "#b8322f"),
    "orange": ("#ffc46b", "#ff9a2e", "#cc6a10"),
    "yellow": ("#fff08a", "#ffd23f", "#d9a514"),
    "green": ("#a5e86b", "#5cc13b", "#3a8a22"),
    "teal": ("#8ef0e6", "#2ec4b6", "#1a8a80"),
    "blue": ("#8fd3ff", "#3a9df0", "#226bb8"),
    "purple": ("#d8a6ff", "#a35de0", "#7035a8"),
    "pink": ("#ffc2dc", "#ff7eb6", "#d24d8a"),
    "grey": ("#dfe6ee", "#a9b6c4", "#74828f"),
    "brown": ("#e0a878", "#b87840", "#80501f"),
}


def svg(width, height, body, view=None, defs=""):
    """A whole SVG document of width by height pixels."""
    vb = view or f"0 0 {width} {height}"
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="{vb}">'
            f"{d}{body}</svg>\n")


def vgrad(gid, top, bottom, x1=0, y1=0, x2=0, y2=1):
    return (f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def rgrad(gid, inner, outer, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    return (f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}" fx="{fx}" fy="{fy}">'
            f'<stop offset="0" stop-color="{inner}"/><stop offset="1" stop-color="{outer}"/></radialGradient>')


def round_button(colour, glyph, pressed=False):
    """A round candy button on a 100 x 100 box: rim, gradient face, gloss, white glyph."""
    light, base, dark = PALETTE[colour]
    dy = 3 if pressed else 0
    defs = vgrad("face", base if pressed else light, dark if pressed else base)
    body = (f'<circle cx="50" cy="53" r="45" fill="{dark}"/>'
            f'<circle cx="50" cy="{48 + dy}" r="44" fill="url(#face)" stroke="{WHITE}" stroke-width="4"/>'
            f'<ellipse cx="50" cy="{27 + dy}" rx="27" ry="12" fill="{WHITE}" opacity="0.28"/>'
            f'<g transform="translate(0,{dy})">'
            f'<g transform="translate(0,2.5)" opacity="0.25">{glyph.replace("GLYPH", UI_INK)}</g>'
            f'{glyph.replace("GLYPH", WHITE)}</g>')
    return svg(100, 100, body, defs=defs)


def pill_button(colour, glyph, width=100, height=88):
    """A rounded-rectangle button (used for the arrows)."""
    light, base, dark = PALETTE[colour]
    r = height * 0.42
    defs = vgrad("face", light, base)
    body = (f'<rect x="3" y="7" width="{width - 6}" height="{height - 9}" rx="{r}" fill="{dark}"/>'
            f'<rect x="3" y="2" width="{width - 6}" height="{height - 9}" rx="{r}" fill="url(#face)" '
            f'stroke="{WHITE}" stroke-width="4"/>'
            f'<rect x="16" y="8" width="{width - 32}" height="{height * 0.22}" rx="{height * 0.11}" '
            f'fill="{WHITE}" opacity="0.28"/>'
            f'<g transform="translate(0,2.5)" opacity="0.25">{glyph.replace("GLYPH", UI_INK)}</g>'
            f'{glyph.replace("GLYPH", WHITE)}')
    return svg(width, height, body, defs=defs)


def text(x, y, size, content, fill=WHITE, weight="bold", anchor="middle", extra=""):
    return (f'<text x="{x}" y="{y}" font-family="Quicksand" font-weight="{weight}" font-size="{size}" '
            f'text-anchor="{anchor}" fill="{fill}" {extra}>{content}</text>')


def star_polygon(cx, cy, outer, inner, n=5, rot=-90):
    """The points attribute of a star polygon, two decimals per coordinate."""
    return " ".join(f"{x:.2f},{y:.2f}" for x, y in star_points(cx, cy, outer, inner, n, rot))


def flat_face(cx, cy, scale=1.0, smile=True, cheeks=True, eye_gap=11, ink=UI_INK):
    """Flat friendly eyes and a smile of the interface art, centred at (cx, cy)."""
    s = scale
    e = eye_gap * s
    parts = [f'<ellipse cx="{cx - e}" cy="{cy - 4 * s}" rx="{3.2 * s}" ry="{4.2 * s}" fill="{ink}"/>',
             f'<ellipse cx="{cx + e}" cy="{cy - 4 * s}" rx="{3.2 * s}" ry="{4.2 * s}" fill="{ink}"/>',
             f'<circle cx="{cx - e + 1.1 * s}" cy="{cy - 5.5 * s}" r="{1.2 * s}" fill="#fff"/>',
             f'<circle cx="{cx + e + 1.1 * s}" cy="{cy - 5.5 * s}" r="{1.2 * s}" fill="#fff"/>']
    if smile:
        parts.append(f'<path d="M{cx - 7 * s},{cy + 3 * s} Q{cx},{cy + 11 * s} {cx + 7 * s},{cy + 3 * s}" '
                     f'fill="none" stroke="{ink}" stroke-width="{2.6 * s}" stroke-linecap="round"/>')
    if cheeks:
        parts.append(f'<ellipse cx="{cx - e - 5 * s}" cy="{cy + 3 * s}" rx="{3.5 * s}" ry="{2.2 * s}" fill="#ff6f91" opacity="0.45"/>'
                     f'<ellipse cx="{cx + e + 5 * s}" cy="{cy + 3 * s}" rx="{3.5 * s}" ry="{2.2 * s}" fill="#ff6f91" opacity="0.45"/>')
    return "".join(parts)
