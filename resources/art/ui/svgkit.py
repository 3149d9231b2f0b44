"""Shared look of the game's interface art: one palette, one button style.

The art is kept as SVG files next to this script; `python3 make_art.py` rewrites
them from the drawings in make_art.py. The build only renders the SVG files.
"""

INK = "#2b3a55"  # outlines and dark glyph details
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
            f'<g transform="translate(0,2.5)" opacity="0.25">{glyph.replace("GLYPH", INK)}</g>'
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
            f'<g transform="translate(0,2.5)" opacity="0.25">{glyph.replace("GLYPH", INK)}</g>'
            f'{glyph.replace("GLYPH", WHITE)}')
    return svg(width, height, body, defs=defs)


def text(x, y, size, content, fill=WHITE, weight="bold", anchor="middle", extra=""):
    return (f'<text x="{x}" y="{y}" font-family="Quicksand" font-weight="{weight}" font-size="{size}" '
            f'text-anchor="{anchor}" fill="{fill}" {extra}>{content}</text>')


def star_points(cx, cy, outer, inner, n=5, rotation=-90):
    import math
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rotation + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return " ".join(pts)


def face(cx, cy, scale=1.0, smile=True, cheeks=True, eye_gap=11, ink=INK):
    """Friendly eyes and a smile, centred at (cx, cy)."""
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
