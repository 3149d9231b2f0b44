#!/usr/bin/env python3
"""Writes the SVG sources of the interface art (buttons, badges, backgrounds,
particles, avatars, promo images) into resources/art/ui (committed).

    python3 -B tools/uiart/make_art.py [--check]

Run it after changing a drawing; `--check` writes nothing and lists the
drawings whose committed SVG differs (exit status 1). The build only renders the
SVG files listed in resources/art/ui/renders.txt (resources/ui.cmake), so Python
is not needed to build the game."""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "svgkit"))

from svgkit import (PALETTE, UI_INK, WHITE, flat_face, pill_button, rgrad, round_button, star_polygon,  # noqa: E402
                    svg, text, vgrad)

ART_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "art", "ui"))
OUT = {}


def put(name, content):
    OUT[name] = content


# ---------------------------------------------------------------- glyphs ---
# Glyphs are drawn on the 100 x 100 button box in the colour GLYPH.

def g_cross():
    return ('<path d="M34,32 L66,64 M66,32 L34,64" stroke="GLYPH" stroke-width="11" '
            'stroke-linecap="round" fill="none"/>')


def g_house():
    return ('<path d="M26,50 L50,28 L74,50" stroke="GLYPH" stroke-width="9" stroke-linecap="round" '
            'stroke-linejoin="round" fill="none"/>'
            '<path d="M33,48 L33,70 Q33,72 35,72 L45,72 L45,60 L55,60 L55,72 L65,72 Q67,72 67,70 L67,48 '
            'L50,33 Z" fill="GLYPH"/>')


def g_reset():
    # A circular arrow: an arc of 290 degrees, its head pointing along the turn.
    cx, cy, r = 50, 49, 20
    a0, a1 = math.radians(-50), math.radians(-50 + 290)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    # Head at the arc's start, pointing clockwise backwards (the turn runs from the tail).
    tx, ty = -math.sin(a0), math.cos(a0)  # clockwise tangent at the start
    nx, ny = math.cos(a0), math.sin(a0)
    hx, hy = x0 + tx * 12, y0 + ty * 12
    p1 = (x0 + nx * 11 - tx * 2, y0 + ny * 11 - ty * 2)
    p2 = (x0 - nx * 11 - tx * 2, y0 - ny * 11 - ty * 2)
    return (f'<path d="M{x1:.2f},{y1:.2f} A{r},{r} 0 1 0 {x0:.2f},{y0:.2f}" stroke="GLYPH" stroke-width="9" '
            'stroke-linecap="round" fill="none"/>'
            f'<path d="M{hx:.2f},{hy:.2f} L{p1[0]:.2f},{p1[1]:.2f} L{p2[0]:.2f},{p2[1]:.2f} Z" fill="GLYPH" '
            'stroke="GLYPH" stroke-width="4" stroke-linejoin="round"/>')


def piece_path(x, y, s):
    """A jigsaw piece outline with knobs on the top and the right, on an s-sized body."""
    k = s * 0.18
    return (f"M{x},{y} L{x + s * 0.34},{y} "
            f"C{x + s * 0.30},{y - k * 1.6} {x + s * 0.70},{y - k * 1.6} {x + s * 0.66},{y} "
            f"L{x + s},{y} L{x + s},{y + s * 0.34} "
            f"C{x + s + k * 1.6},{y + s * 0.30} {x + s + k * 1.6},{y + s * 0.70} {x + s},{y + s * 0.66} "
            f"L{x + s},{y + s} L{x},{y + s} Z")


def g_piece():
    return f'<path d="{piece_path(28, 38, 36)}" fill="GLYPH" stroke="GLYPH" stroke-width="3" stroke-linejoin="round"/>'


def g_picture():
    return ('<rect x="26" y="30" width="48" height="38" rx="6" fill="none" stroke="GLYPH" stroke-width="7"/>'
            '<path d="M31,64 L44,49 L52,57 L59,50 L70,64 Z" fill="GLYPH"/>'
            '<circle cx="60" cy="40" r="5" fill="GLYPH"/>')


def g_edge():
    # A 3 x 3 board whose border pieces are in and whose middle is still empty.
    cells = []
    for r in range(3):
        for c in range(3):
            x, y = 25 + c * 17.5, 23 + r * 17.5
            if r == 1 and c == 1:
                cells.append(f'<rect x="{x + 2}" y="{y + 2}" width="11" height="11" rx="2" fill="none" '
                             'stroke="GLYPH" stroke-width="2.5" stroke-dasharray="3 2.5"/>')
            else:
                cells.append(f'<rect x="{x}" y="{y}" width="15" height="15" rx="3.5" fill="GLYPH"/>')
    return "".join(cells)


def g_arrow_left():
    return ('<path d="M60,24 L36,44 L60,64" stroke="GLYPH" stroke-width="12" stroke-linecap="round" '
            'stroke-linejoin="round" fill="none"/>')


def g_arrow_right():
    return ('<path d="M40,24 L64,44 L40,64" stroke="GLYPH" stroke-width="12" stroke-linecap="round" '
            'stroke-linejoin="round" fill="none"/>')


def g_back():
    return ('<path d="M46,30 L28,48 L46,66 M30,48 L72,48" stroke="GLYPH" stroke-width="10" '
            'stroke-linecap="round" stroke-linejoin="round" fill="none"/>')


def g_check():
    return ('<path d="M29,50 L44,64 L71,34" stroke="GLYPH" stroke-width="11" stroke-linecap="round" '
            'stroke-linejoin="round" fill="none"/>')


def g_trash():
    return ('<path d="M32,36 L68,36" stroke="GLYPH" stroke-width="7" stroke-linecap="round"/>'
            '<path d="M43,35 L44,29 L56,29 L57,35" stroke="GLYPH" stroke-width="5" fill="none" '
            'stroke-linejoin="round"/>'
            '<path d="M36,41 L64,41 L61,70 Q60.5,73 57,73 L43,73 Q39.5,73 39,70 Z" fill="GLYPH"/>')


def g_minus():
    return '<path d="M32,48 L68,48" stroke="GLYPH" stroke-width="12" stroke-linecap="round"/>'


def g_camera():
    return ('<path d="M26,40 Q26,35 31,35 L39,35 L43,29 L57,29 L61,35 L69,35 Q74,35 74,40 L74,64 '
            'Q74,69 69,69 L31,69 Q26,69 26,64 Z" fill="GLYPH"/>'
            '<circle cx="50" cy="52" r="9" fill="GLYPH" stroke="CUT" stroke-width="5"/>')


def g_gallery():
    return ('<rect x="33" y="26" width="42" height="34" rx="5" fill="none" stroke="GLYPH" stroke-width="5" '
            'opacity="0.8"/>'
            '<rect x="24" y="35" width="42" height="36" rx="5" fill="GLYPH"/>'
            '<path d="M29,66 L40,52 L47,59 L53,53 L61,66 Z" fill="CUT"/>'
            '<circle cx="55" cy="44" r="4" fill="CUT"/>')


def g_cog():
    pts = []
    for i in range(8):
        a = math.radians(i * 45)
        for da, r in ((-13, 23), (-8, 30), (8, 30), (13, 23)):
            b = a + math.radians(da)
            pts.append(f"{50 + r * math.cos(b):.2f},{48 + r * math.sin(b):.2f}")
    return (f'<polygon points="{" ".join(pts)}" fill="GLYPH" stroke="GLYPH" stroke-width="3" '
            'stroke-linejoin="round"/><circle cx="50" cy="48" r="9" fill="CUT"/>')


def g_play():
    return ('<path d="M40,28 L70,48 L40,68 Z" fill="GLYPH" stroke="GLYPH" stroke-width="8" '
            'stroke-linejoin="round"/>')


def g_download():
    return ('<path d="M50,25 L50,56 M37,44 L50,57 L63,44" stroke="GLYPH" stroke-width="10" '
            'stroke-linecap="round" stroke-linejoin="round" fill="none"/>'
            '<path d="M30,63 L30,69 Q30,71 32,71 L68,71 Q70,71 70,69 L70,63" stroke="GLYPH" '
            'stroke-width="7" stroke-linecap="round" stroke-linejoin="round" fill="none"/>')


def cut(glyph, colour):
    """Glyph parts marked CUT take the button's own colour (holes in the glyph)."""
    return glyph.replace("CUT", PALETTE[colour][1])


def button(name, colour, glyph, pressed=False):
    put(name, round_button(colour, cut(glyph, colour), pressed))


# --------------------------------------------------------------- buttons ---
button("buttons/close.svg", "red", g_cross())
button("buttons/game_home.svg", "blue", g_house())
button("buttons/game_reset.svg", "orange", g_reset())
button("buttons/game_pieces.svg", "green", g_piece())
button("buttons/game_difficulty.svg", "purple", g_picture())
button("buttons/edge.svg", "teal", g_edge())
button("buttons/cogwheel.svg", "grey", g_cog())
button("buttons/deleteActive.svg", "red", g_trash())
button("buttons/deleteInactive.svg", "grey", g_trash())
button("buttons/customBack.svg", "blue", g_back())
button("buttons/customAccept.svg", "green", g_check())
button("buttons/customDelete.svg", "red", g_trash())
button("buttons/customCamera.svg", "orange", g_camera())
button("buttons/customPhotoLibrary.svg", "teal", g_gallery())
button("buttons/playbutton.svg", "green", g_play())
button("buttons/playbuttonon.svg", "green", g_play(), pressed=True)
button("buttons/downloadbutton.svg", "blue", g_download())
put("buttons/game_left.svg", pill_button("yellow", cut(g_arrow_left(), "yellow"), 100, 88))
put("buttons/game_right.svg", pill_button("yellow", cut(g_arrow_right(), "yellow"), 100, 88))

# The edges-mode indicator: drawn over the edges button while edges mode is on.
put("buttons/edge_enabled.svg", svg(100, 100,
    f'<circle cx="50" cy="48" r="46" fill="none" stroke="{PALETTE["yellow"][1]}" stroke-width="7"/>'
    f'<circle cx="76" cy="76" r="17" fill="{PALETTE["green"][1]}" stroke="{WHITE}" stroke-width="4"/>'
    '<path d="M68,76 L74,82 L85,70" stroke="#fff" stroke-width="5" stroke-linecap="round" '
    'stroke-linejoin="round" fill="none"/>'))

# Piece-count icons: a tile showing the grid of the cut, the count on top.
COUNTS = [(6, 3, 2, "red"), (9, 3, 3, "orange"), (12, 4, 3, "yellow"), (16, 4, 4, "green"),
          (30, 6, 5, "teal"), (56, 8, 7, "blue"), (72, 9, 8, "purple")]
for n, cols, rows, colour in COUNTS:
    light, base, dark = PALETTE[colour]
    grid = []
    x0, y0, w, h = 16, 20, 68, 56
    for c in range(1, cols):
        x = x0 + w * c / cols
        grid.append(f"M{x:.2f},{y0} L{x:.2f},{y0 + h}")
    for r in range(1, rows):
        y = y0 + h * r / rows
        grid.append(f"M{x0},{y:.2f} L{x0 + w},{y:.2f}")
    fs = 44 if n < 10 else 38
    body = (f'<rect x="5" y="9" width="90" height="88" rx="20" fill="{dark}"/>'
            f'<rect x="5" y="4" width="90" height="88" rx="20" fill="url(#face)" stroke="#fff" stroke-width="4"/>'
            f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="6" fill="#ffffff" opacity="0.35"/>'
            f'<path d="{" ".join(grid)}" stroke="#ffffff" stroke-width="2" opacity="0.8"/>'
            + text(50, 64, fs, str(n), fill=UI_INK, extra='opacity="0.3" transform="translate(0,3)"')
            + text(50, 64, fs, str(n), fill="#ffffff", extra=f'stroke="{dark}" stroke-width="2.5" paint-order="stroke"'))
    put(f"buttons/count_{n}.svg", svg(100, 100, body, defs=vgrad("face", light, base)))

# The piece badge: an orange jigsaw piece with a knob on top; the count is written
# on its body, a little below and left of the image's centre.
BADGE = ("M4,18 L44,18 C40,8 48,1 57,1 C66,1 74,8 70,18 L110,18 Q116,18 116,24 L116,92 Q116,98 110,98 "
         "L10,98 Q4,98 4,92 Z")
put("buttons/puzzlebadge.svg", svg(120, 100,
    f'<path d="{BADGE}" transform="translate(0,1)" fill="{PALETTE["orange"][2]}"/>'
    f'<path d="{BADGE}" transform="translate(1.5,0) scale(0.975)" fill="url(#face)" stroke="#fff" stroke-width="4" '
    'stroke-linejoin="round"/>'
    '<rect x="16" y="24" width="86" height="12" rx="6" fill="#fff" opacity="0.3"/>',
    view="0 0 120 100", defs=vgrad("face", PALETTE["orange"][0], PALETTE["orange"][1])))

# Add-photo slot: a dashed frame with a camera and a plus.
put("buttons/customEmpty.svg", svg(324, 216,
    '<rect x="6" y="6" width="312" height="204" rx="22" fill="#eef7ff" stroke="#8fb8dc" stroke-width="8" '
    'stroke-dasharray="26 16" stroke-linecap="round"/>'
    f'<g transform="translate(112,58) scale(1.0)"><circle cx="50" cy="50" r="46" fill="{PALETTE["blue"][1]}" '
    'stroke="#fff" stroke-width="5"/>'
    '<path d="M50,28 L50,72 M28,50 L72,50" stroke="#fff" stroke-width="11" stroke-linecap="round"/></g>'))

# A picture that could not be loaded.
put("fallback/missingLevel.svg", svg(324, 216,
    '<rect x="4" y="4" width="316" height="208" rx="20" fill="url(#bg)" stroke="#c7d3df" stroke-width="6"/>'
    '<path d="M70,170 L130,100 L165,140 L195,110 L255,170 Z" fill="#c9d6e3"/>'
    '<circle cx="232" cy="70" r="20" fill="#dbe5ee"/>'
    + text(162, 130, 84, "?", fill="#9aabbd"),
    defs=vgrad("bg", "#f4f8fb", "#e3ebf2")))

# Soft shadow under a framed own photo.
put("buttons/customDropShadow.svg", svg(170, 116,
    '<rect x="12" y="12" width="146" height="92" rx="5" fill="#000" opacity="0.45" filter="url(#blur)"/>',
    defs='<filter id="blur" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="5"/></filter>'))

# Help strip over the photo editor: move, rotate, zoom.
put("buttons/moveRotateZoom.svg", svg(260, 92,
    '<rect x="3" y="3" width="254" height="86" rx="43" fill="#2b3a55" opacity="0.55"/>'
    # move: four-way arrows
    '<g transform="translate(46,46)" stroke="#fff" stroke-width="6" stroke-linecap="round" stroke-linejoin="round" fill="none">'
    '<path d="M0,-26 L0,26 M-26,0 L26,0"/><path d="M-8,-18 L0,-26 L8,-18 M-8,18 L0,26 L8,18 M-18,-8 L-26,0 L-18,8 M18,-8 L26,0 L18,8"/></g>'
    # rotate: circular arrow
    '<g transform="translate(130,46)" stroke="#fff" stroke-width="6" stroke-linecap="round" fill="none">'
    '<path d="M18,-12 A22,22 0 1 0 20,10"/></g>'
    '<path d="M140,18 L154,30 L138,38 Z" fill="#fff" stroke="#fff" stroke-width="3" stroke-linejoin="round"/>'
    # zoom: magnifier with plus
    '<g transform="translate(208,42)" stroke="#fff" stroke-linecap="round" fill="none">'
    '<circle cx="0" cy="0" r="17" stroke-width="6"/><path d="M12,12 L26,26" stroke-width="9"/>'
    '<path d="M-8,0 L8,0 M0,-8 L0,8" stroke-width="5"/></g>'))

# Speech bubble of the rating prompt; its tail points right, at the avatar.
put("buttons/bubble.svg", svg(742, 237,
    '<path d="M40,12 L640,12 Q700,12 700,60 L700,130 Q700,150 712,162 L736,190 L690,176 Q670,225 640,225 '
    'L40,225 Q8,225 8,193 L8,44 Q8,12 40,12 Z" fill="#000" opacity="0.15" transform="translate(0,6)"/>'
    '<path d="M40,12 L640,12 Q700,12 700,60 L700,130 Q700,150 712,162 L736,190 L690,176 Q670,225 640,225 '
    f'L40,225 Q8,225 8,193 L8,44 Q8,12 40,12 Z" fill="#fff" stroke="{UI_INK}" stroke-width="6" stroke-linejoin="round"/>'))


# Store badges: dark rounded plates with a small mark and the store's name.
def store_badge(name, width, height, small, big, mark, big_size=0.36):
    h = height
    body = (f'<rect x="1.5" y="1.5" width="{width - 3}" height="{h - 3}" rx="{h * 0.2}" fill="#111" '
            f'stroke="#a6a6a6" stroke-width="2"/>'
            f'<g transform="translate({h * 0.52},{h * 0.5}) scale({h / 100})">{mark}</g>'
            + text(h * 1.0, h * 0.40, h * 0.2, small, anchor="start", weight="500")
            + text(h * 1.0, h * 0.78, h * big_size, big, anchor="start"))
    put(name, svg(width, height, body))


store_badge("buttons/badge_apple.svg", 568, 169, "Download on the", "App Store",
            '<circle cx="0" cy="0" r="34" fill="none" stroke="#fff" stroke-width="7"/>'
            '<path d="M-16,16 L0,-20 L16,16 M-20,6 L20,6" stroke="#fff" stroke-width="7" fill="none" stroke-linecap="round"/>')
store_badge("buttons/badge_google.svg", 564, 168, "GET IT ON", "Google Play",
            '<path d="M-24,-34 L30,0 L-24,34 Z" fill="#3ad29f"/><path d="M-24,-34 L8,-14 L-24,34 Z" fill="#48a0f8"/>'
            '<path d="M-24,34 L8,14 L30,0 Z" fill="#f8465f" opacity="0.9"/><path d="M8,-14 L30,0 L8,14 Z" fill="#ffd23f"/>')
store_badge("buttons/badge_amazon.svg", 528, 154, "Available at", "Amazon Appstore", big_size=0.29, mark=
            '<rect x="-32" y="-30" width="64" height="60" rx="10" fill="#ff9a2e"/>'
            '<path d="M-20,8 Q0,22 20,8" stroke="#111" stroke-width="6" fill="none" stroke-linecap="round"/>'
            '<path d="M14,4 L21,8 L16,14" stroke="#111" stroke-width="5" fill="none" stroke-linecap="round"/>')


# ------------------------------------------------------------- particles ---
# Main particles on a 100 x 100 box; bursts are white so their tint shows.
def particle(name, body, defs=""):
    put(f"particles/{name}.svg", svg(100, 100, body, defs=defs))


def outline(w=3):
    return f'stroke="{UI_INK}" stroke-width="{w}" stroke-linejoin="round"'


def balloon(colour):
    light, base, dark = PALETTE[colour]
    return ('<path d="M50,78 Q46,88 52,94 Q56,98 50,100" stroke="#6b7a90" stroke-width="2" fill="none"/>'
            f'<path d="M45,80 L55,80 L50,73 Z" fill="{dark}"/>'
            f'<ellipse cx="50" cy="40" rx="30" ry="36" fill="url(#b)" {outline(2.5)}/>'
            '<ellipse cx="38" cy="24" rx="7" ry="11" fill="#fff" opacity="0.55" transform="rotate(-25 38 24)"/>',
            rgrad("b", light, base, cx=0.4, cy=0.35, r=0.7))


for colour in ("blue", "red", "yellow"):
    b, d = balloon(colour)
    particle(colour, b, d)

HEART = "M50,86 C20,66 6,48 10,30 C14,12 38,8 50,26 C62,8 86,12 90,30 C94,48 80,66 50,86 Z"
particle("heart",
         '<path d="M50,86 Q46,92 51,96 Q55,99 50,100" stroke="#6b7a90" stroke-width="2" fill="none"/>'
         f'<path d="{HEART}" fill="url(#h)" {outline(2.5)}/>'
         '<ellipse cx="28" cy="28" rx="6" ry="10" fill="#fff" opacity="0.55" transform="rotate(-35 28 28)"/>',
         rgrad("h", "#ff8aa0", "#f0385a", cx=0.4, cy=0.35, r=0.7))
particle("heartp", f'<path d="{HEART}" fill="url(#w)"/>', rgrad("w", "#ffffff", "#e6e6e6", r=0.6))
particle("ballp", '<circle cx="50" cy="50" r="44" fill="url(#w)"/>',
         rgrad("w", "#ffffff", "#ffffff00", r=0.5).replace('stop-color="#ffffff00"', 'stop-color="#ffffff" stop-opacity="0"')
         .replace('<stop offset="0" stop-color="#ffffff"/>', '<stop offset="0" stop-color="#ffffff"/><stop offset="0.45" stop-color="#ffffff"/>'))
particle("bubblep", '<circle cx="50" cy="50" r="40" fill="#ffffff" fill-opacity="0.25" stroke="#fff" stroke-width="9"/>'
         '<circle cx="36" cy="36" r="8" fill="#fff"/>')
particle("starp", f'<polygon points="{star_polygon(50, 52, 46, 20)}" fill="#fff" stroke="#fff" stroke-width="6" stroke-linejoin="round"/>')
particle("ghostp", '<path d="M22,90 L22,44 Q22,12 50,12 Q78,12 78,44 L78,90 L68,80 L59,90 L50,80 L41,90 L32,80 Z" fill="#fff"/>'
         '<circle cx="40" cy="44" r="6" fill="#d8d8d8"/><circle cx="60" cy="44" r="6" fill="#d8d8d8"/>')
particle("bonep", '<g transform="rotate(-30 50 50)" fill="#fff"><rect x="22" y="42" width="56" height="16" rx="6"/>'
         '<circle cx="22" cy="40" r="11"/><circle cx="22" cy="60" r="11"/><circle cx="78" cy="40" r="11"/><circle cx="78" cy="60" r="11"/></g>')
particle("batp", '<path d="M50,40 Q44,30 40,36 Q30,28 10,34 Q20,44 18,58 Q28,52 36,60 Q42,52 50,64 Q58,52 64,60 '
         'Q72,52 82,58 Q80,44 90,34 Q70,28 60,36 Q56,30 50,40 Z" fill="#fff"/>')

particle("bubble",
         '<circle cx="50" cy="50" r="44" fill="url(#s)" stroke="#7fd4ff" stroke-width="3"/>'
         '<path d="M20,60 A32,32 0 0 0 60,82" stroke="#ff9ad5" stroke-width="4" fill="none" opacity="0.6"/>'
         '<path d="M70,22 A32,32 0 0 1 82,44" stroke="#fff38a" stroke-width="4" fill="none" opacity="0.7"/>'
         '<ellipse cx="34" cy="30" rx="10" ry="6" fill="#fff" opacity="0.9" transform="rotate(-35 34 30)"/>'
         '<circle cx="62" cy="70" r="3" fill="#fff" opacity="0.8"/>',
         '<radialGradient id="s" cx="0.5" cy="0.5" r="0.5"><stop offset="0.6" stop-color="#dff5ff" stop-opacity="0.15"/>'
         '<stop offset="1" stop-color="#8fdcff" stop-opacity="0.65"/></radialGradient>')


def strawberry(extra_face=True):
    body = ('<path d="M50,92 C28,84 14,60 18,42 C22,28 36,26 50,30 C64,26 78,28 82,42 C86,60 72,84 50,92 Z" '
            f'fill="url(#f)" {outline(2.5)}/>')
    seeds = "".join(f'<ellipse cx="{x}" cy="{y}" rx="1.6" ry="2.6" fill="#ffe88a"/>'
                    for x, y in ((34, 46), (50, 42), (66, 46), (28, 60), (42, 58), (58, 58), (72, 60), (38, 72), (62, 72), (50, 80)))
    leaves = ('<path d="M50,32 L36,20 L46,24 L50,12 L54,24 L64,20 Z" fill="#5cc13b" '
              f'{outline(2.5)}/>')
    f = flat_face(50, 60, 0.8, cheeks=False) if extra_face else ""
    return body + seeds + leaves + f, rgrad("f", "#ff7a7a", "#e0283a", cx=0.4, cy=0.35, r=0.7)


b, d = strawberry()
particle("strawberry", b, d)
b, d = strawberry(extra_face=False)
particle("Scene_12_particle_1", b, d)

particle("banana",
         '<path d="M18,30 Q22,76 70,82 Q86,82 88,72 Q60,74 44,56 Q32,42 30,26 Z" fill="url(#y)" '
         f'{outline(2.5)}/>'
         f'<path d="M30,26 L26,16 L32,14 L35,25 Z" fill="#8a6a2a" {outline(2)}/>'
         '<path d="M86,72 L90,78" stroke="#5a3a10" stroke-width="4" stroke-linecap="round"/>' + flat_face(52, 64, 0.7, cheeks=False),
         vgrad("y", "#fff38a", "#ffcf2e"))
particle("apple",
         '<path d="M50,30 C36,18 14,24 16,50 C18,76 36,92 50,84 C64,92 82,76 84,50 C86,24 64,18 50,30 Z" '
         f'fill="url(#a)" {outline(2.5)}/>'
         '<path d="M50,30 Q50,20 56,12" stroke="#7a4a1a" stroke-width="4" fill="none" stroke-linecap="round"/>'
         f'<path d="M54,20 Q66,8 78,16 Q68,28 54,20 Z" fill="#5cc13b" {outline(2)}/>'
         '<ellipse cx="32" cy="44" rx="5" ry="9" fill="#fff" opacity="0.5" transform="rotate(-20 32 44)"/>' + flat_face(50, 58, 0.8),
         rgrad("a", "#b8f07a", "#5cc13b", cx=0.4, cy=0.35, r=0.7))

particle("bigstar",
         f'<polygon points="{star_polygon(50, 54, 46, 21)}" fill="url(#st)" {outline(3)}/>' + flat_face(50, 56, 0.85),
         rgrad("st", "#fff5a0", "#ffc21a", cx=0.45, cy=0.4, r=0.6))


def snowflake_arms(colour, width):
    arms = []
    for i in range(6):
        a = i * 60
        arms.append(f'<g transform="rotate({a} 50 50)"><path d="M50,50 L50,10 M50,22 L40,14 M50,22 L60,14 '
                    f'M50,34 L42,28 M50,34 L58,28" stroke="{colour}" stroke-width="{width}" stroke-linecap="round" fill="none"/></g>')
    return "".join(arms)


particle("snowflake", snowflake_arms("#5aa8e0", 10) + snowflake_arms("#ffffff", 5) +
         '<circle cx="50" cy="50" r="7" fill="#fff" stroke="#5aa8e0" stroke-width="2.5"/>')
particle("Scene_01_05_particle", snowflake_arms("#3a7fd0", 11) + snowflake_arms("#e8f6ff", 6) +
         f'<polygon points="{star_polygon(50, 50, 12, 6, 6)}" fill="#fff" stroke="#3a7fd0" stroke-width="2"/>')

particle("leaf",
         '<path d="M50,92 L50,70" stroke="#8a5a20" stroke-width="4" stroke-linecap="round"/>'
         '<path d="M50,72 C20,70 10,40 22,24 C30,30 38,20 50,8 C62,20 70,30 78,24 C90,40 80,70 50,72 Z" '
         f'fill="url(#l)" {outline(2.5)}/>'
         '<path d="M50,70 L50,22 M50,50 L34,38 M50,50 L66,38 M50,62 L38,54 M50,62 L62,54" stroke="#c0501a" '
         'stroke-width="2.5" fill="none" stroke-linecap="round"/>',
         vgrad("l", "#ffc23a", "#ff7a1a"))

rays = []
cols = ["#f0524f", "#ffd23f", "#5cc13b", "#3a9df0", "#a35de0", "#ff7eb6", "#2ec4b6", "#ff9a2e"]
for i in range(16):
    a = math.radians(i * 22.5)
    r0, r1 = 14, 44 if i % 2 == 0 else 34
    x0, y0 = 50 + r0 * math.cos(a), 50 + r0 * math.sin(a)
    x1, y1 = 50 + r1 * math.cos(a), 50 + r1 * math.sin(a)
    c = cols[i % len(cols)]
    rays.append(f'<path d="M{x0:.1f},{y0:.1f} L{x1:.1f},{y1:.1f}" stroke="{c}" stroke-width="6" stroke-linecap="round"/>'
                f'<circle cx="{x1:.1f}" cy="{y1:.1f}" r="4.5" fill="{c}"/>')
particle("firework", "".join(rays) + f'<polygon points="{star_polygon(50, 50, 15, 7)}" fill="#fff38a" {outline(2)}/>')

petals = "".join(f'<ellipse cx="50" cy="24" rx="12" ry="20" fill="#fff" {outline(2.5)} transform="rotate({i * 45} 50 50)"/>'
                 for i in range(8))
particle("flower", petals + f'<circle cx="50" cy="50" r="15" fill="#ffd23f" {outline(2.5)}/>' + flat_face(50, 52, 0.55, cheeks=False))


def gift(colour, ribbon):
    light, base, dark = PALETTE[colour]
    return (f'<rect x="16" y="40" width="68" height="52" rx="6" fill="{base}" {outline()}/>'
            f'<rect x="10" y="28" width="80" height="18" rx="5" fill="{light}" {outline()}/>'
            f'<rect x="44" y="28" width="12" height="64" fill="{ribbon}" {outline(2)}/>'
            f'<path d="M50,28 C36,10 22,18 32,28 Z M50,28 C64,10 78,18 68,28 Z" fill="{ribbon}" {outline(2.5)}/>')


particle("gift1", gift("red", "#ffd23f"))


def ball(colour, stripe):
    light, base, dark = PALETTE[colour]
    return (f'<circle cx="50" cy="50" r="42" fill="url(#g)" {outline(3)}/>'
            f'<path d="M10,44 Q50,62 90,44 M14,64 Q50,80 86,64" stroke="{stripe}" stroke-width="7" fill="none"/>'
            f'<circle cx="50" cy="50" r="42" fill="none" {outline(3)}/>'
            '<ellipse cx="34" cy="30" rx="10" ry="6" fill="#fff" opacity="0.6" transform="rotate(-30 34 30)"/>',
            rgrad("g", light, base, cx=0.4, cy=0.35, r=0.7))


for name, colour, stripe in (("ball1", "purple", "#ffd23f"), ("ball2", "teal", "#ffffff"), ("ball3", "yellow", "#f0524f")):
    b, d = ball(colour, stripe)
    particle(name, b, d)


def cookie(shape):
    icing = 'fill="none" stroke="#fff" stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"'
    if shape == "man":
        body = ('<path d="M50,8 C62,8 66,18 64,28 L84,34 Q92,40 84,46 L64,44 L70,84 Q70,92 62,90 L50,70 L38,90 '
                'Q30,92 30,84 L36,44 L16,46 Q8,40 16,34 L36,28 C34,18 38,8 50,8 Z"')
        deco = ('<circle cx="43" cy="18" r="2.6" fill="#fff"/><circle cx="57" cy="18" r="2.6" fill="#fff"/>'
                f'<path d="M43,25 Q50,30 57,25" {icing}/>'
                f'<path d="M20,40 L28,40 M72,40 L80,40 M38,78 L42,72 M62,78 L58,72" {icing}/>'
                '<circle cx="50" cy="44" r="3.5" fill="#f0524f"/><circle cx="50" cy="56" r="3.5" fill="#5cc13b"/>')
    elif shape == "heart":
        body = f'<path d="{HEART}"'
        deco = f'<path d="M50,76 C26,60 18,46 20,34 C22,22 38,20 50,34 C62,20 78,22 80,34 C82,46 74,60 50,76 Z" {icing} stroke-dasharray="6 5"/>' + flat_face(50, 46, 0.7, cheeks=False, ink="#5a3010")
    else:
        body = '<path d="' + " ".join(
            ("M" if i == 0 else "L") + f"{50 + (42 if i % 2 == 0 else 22) * math.cos(math.radians(i * 30 - 90)):.1f},"
            f"{50 + (42 if i % 2 == 0 else 22) * math.sin(math.radians(i * 30 - 90)):.1f}" for i in range(12)) + ' Z"'
        deco = snowflake_arms("#ffffff", 3).replace("M50,50 L50,10", "M50,50 L50,18")
    return (f'{body} fill="#c8843c" {outline(3)} transform="translate(0,0)"/>' + deco)


particle("gingerman", cookie("man"))
particle("gingerheart", cookie("heart"))
particle("gingersnowflake", cookie("flake"))

particle("hat",
         f'<path d="M18,76 Q30,30 60,18 Q80,14 84,40 L76,44 Q72,30 62,34 Q50,44 46,76 Z" fill="#f0524f" {outline()}/>'
         f'<rect x="10" y="70" width="62" height="18" rx="9" fill="#fff" {outline()}/>'
         f'<circle cx="80" cy="46" r="10" fill="#fff" {outline()}/>')
particle("candy",
         f'<path d="M28,50 L8,34 L12,66 Z M72,50 L92,34 L88,66 Z" fill="#f0524f" {outline(2.5)}/>'
         f'<circle cx="50" cy="50" r="25" fill="#fff" {outline(2.5)}/>'
         '<path d="M50,25 Q66,36 50,50 Q34,64 50,75 M26,44 Q40,30 50,50 Q60,70 74,56" stroke="#f0524f" stroke-width="7" fill="none"/>'
         f'<circle cx="50" cy="50" r="25" fill="none" {outline(2.5)}/>')

# The santa sheet: two 64 x 64 frames side by side, waving.
def santa_frame(wave):
    arm = ('<path d="M70,62 Q86,50 84,34" stroke="#f0524f" stroke-width="12" stroke-linecap="round" fill="none"/>'
           '<circle cx="84" cy="30" r="7" fill="#fff" stroke="#2b3a55" stroke-width="2"/>') if wave else \
          ('<path d="M70,62 Q86,70 88,80" stroke="#f0524f" stroke-width="12" stroke-linecap="round" fill="none"/>'
           '<circle cx="88" cy="84" r="7" fill="#fff" stroke="#2b3a55" stroke-width="2"/>')
    return ('<ellipse cx="50" cy="74" rx="30" ry="22" fill="#f0524f" stroke="#2b3a55" stroke-width="3"/>'
            '<rect x="22" y="72" width="56" height="8" fill="#2b3a55"/><rect x="44" y="70" width="12" height="12" rx="2" fill="#ffd23f" stroke="#2b3a55" stroke-width="2"/>'
            + arm +
            '<circle cx="50" cy="42" r="20" fill="#ffd8b8" stroke="#2b3a55" stroke-width="3"/>'
            '<path d="M30,46 Q32,70 50,70 Q68,70 70,46 Q60,54 50,52 Q40,54 30,46 Z" fill="#fff" stroke="#2b3a55" stroke-width="2.5"/>'
            '<path d="M28,34 Q34,6 62,10 Q78,14 80,30 L72,32 Q66,22 58,24 Z" fill="#f0524f" stroke="#2b3a55" stroke-width="3"/>'
            '<rect x="26" y="28" width="48" height="10" rx="5" fill="#fff" stroke="#2b3a55" stroke-width="2.5"/>'
            '<circle cx="80" cy="32" r="6" fill="#fff" stroke="#2b3a55" stroke-width="2.5"/>'
            '<circle cx="43" cy="44" r="2.6" fill="#2b3a55"/><circle cx="57" cy="44" r="2.6" fill="#2b3a55"/>'
            '<circle cx="50" cy="49" r="3.5" fill="#ff8a80"/>')


put("particles/santa.svg", svg(200, 100,
    f'<g>{santa_frame(False)}</g><g transform="translate(100,0)">{santa_frame(True)}</g>'))


def ghost(tilt, mouth):
    m = {"o": '<ellipse cx="50" cy="58" rx="5" ry="7" fill="#2b3a55"/>',
         "smile": '<path d="M42,56 Q50,64 58,56" stroke="#2b3a55" stroke-width="3" fill="none" stroke-linecap="round"/>',
         "tongue": '<path d="M42,56 Q50,66 58,56 Z" fill="#2b3a55"/><path d="M47,60 Q50,66 53,60 Z" fill="#ff7eb6"/>'}[mouth]
    return (f'<g transform="rotate({tilt} 50 50)">'
            f'<path d="M22,90 L22,44 Q22,10 50,10 Q78,10 78,44 L78,90 L68,80 L59,90 L50,80 L41,90 L32,80 Z" fill="#fbfbff" {outline()}/>'
            '<ellipse cx="40" cy="42" rx="5" ry="7" fill="#2b3a55"/><ellipse cx="60" cy="42" rx="5" ry="7" fill="#2b3a55"/>'
            '<circle cx="41.5" cy="40" r="1.8" fill="#fff"/><circle cx="61.5" cy="40" r="1.8" fill="#fff"/>'
            '<ellipse cx="32" cy="54" rx="4" ry="2.5" fill="#ff7eb6" opacity="0.5"/><ellipse cx="68" cy="54" rx="4" ry="2.5" fill="#ff7eb6" opacity="0.5"/>'
            + m + '</g>')


particle("ghost1", ghost(-8, "o"))
particle("ghost2", ghost(0, "smile"))
particle("ghost3", ghost(8, "tongue"))


def pumpkin(kind):
    eyes = {1: '<path d="M32,44 L40,34 L46,46 Z M54,46 L60,34 L68,44 Z" fill="#5a2a00"/>',
            2: '<circle cx="38" cy="44" r="6" fill="#5a2a00"/><circle cx="62" cy="44" r="6" fill="#5a2a00"/>',
            3: '<path d="M31,46 Q38,36 45,46 Z M55,46 Q62,36 69,46 Z" fill="#5a2a00"/>'}[kind]
    mouth = {1: '<path d="M30,58 Q50,78 70,58 L62,62 L56,58 L50,64 L44,58 L38,62 Z" fill="#5a2a00"/>',
             2: '<path d="M34,60 Q50,74 66,60 Z" fill="#5a2a00"/>',
             3: '<path d="M36,60 Q50,70 64,60" stroke="#5a2a00" stroke-width="4" fill="none" stroke-linecap="round"/>'}[kind]
    return (f'<path d="M50,22 Q48,10 56,6" stroke="#3a8a22" stroke-width="6" fill="none" stroke-linecap="round"/>'
            f'<ellipse cx="34" cy="55" rx="22" ry="30" fill="#ff9a2e" {outline()}/>'
            f'<ellipse cx="66" cy="55" rx="22" ry="30" fill="#ff9a2e" {outline()}/>'
            f'<ellipse cx="50" cy="55" rx="20" ry="32" fill="#ffab45" {outline()}/>' + eyes + mouth)


for k in (1, 2, 3):
    particle(f"pumpkin{k}", pumpkin(k))

particle("spider",
         '<path d="M50,0 L50,30" stroke="#6b7a90" stroke-width="2"/>'
         + "".join(f'<path d="M50,56 Q{50 + s * 28},{36 + i * 10} {50 + s * 44},{46 + i * 14}" stroke="#2b3a55" '
                   'stroke-width="4" fill="none" stroke-linecap="round"/>' for s in (-1, 1) for i in range(4))
         + f'<ellipse cx="50" cy="58" rx="22" ry="20" fill="#7035a8" {outline()}/>'
         + f'<circle cx="50" cy="36" r="13" fill="#a35de0" {outline()}/>' + flat_face(50, 38, 0.6, cheeks=False, eye_gap=6))
particle("skull",
         f'<path d="M20,44 Q20,10 50,10 Q80,10 80,44 Q80,60 70,64 L70,80 Q70,86 64,86 L36,86 Q30,86 30,80 L30,64 Q20,60 20,44 Z" fill="#fbfbf4" {outline()}/>'
         '<ellipse cx="38" cy="46" rx="9" ry="10" fill="#2b3a55"/><ellipse cx="62" cy="46" rx="9" ry="10" fill="#2b3a55"/>'
         '<circle cx="40" cy="43" r="3" fill="#fff"/><circle cx="64" cy="43" r="3" fill="#fff"/>'
         '<path d="M46,62 L50,56 L54,62 Z" fill="#2b3a55"/>'
         '<path d="M40,74 L40,84 M50,74 L50,86 M60,74 L60,84" stroke="#2b3a55" stroke-width="2.5"/>'
         '<path d="M38,72 Q50,78 62,72" stroke="#2b3a55" stroke-width="3" fill="none" stroke-linecap="round"/>')
particle("witch",
         '<path d="M6,70 L92,58" stroke="#8a5a20" stroke-width="6" stroke-linecap="round"/>'
         f'<path d="M80,52 L98,46 L98,70 L82,66 Z" fill="#ffd23f" {outline(2)}/>'
         f'<path d="M34,66 Q40,40 54,40 Q66,42 66,64 Z" fill="#7035a8" {outline()}/>'
         f'<circle cx="50" cy="34" r="13" fill="#a5e86b" {outline()}/>'
         f'<path d="M26,26 L74,20 Q64,24 60,22 L48,2 L42,24 Z" fill="#2b3a55" {outline(2)}/>'
         + flat_face(48, 36, 0.55, eye_gap=5.5))
particle("head",
         f'<rect x="22" y="18" width="56" height="66" rx="14" fill="#8fd36b" {outline()}/>'
         '<path d="M22,34 L22,22 Q22,16 30,16 L70,16 Q78,16 78,22 L78,34 L68,28 L58,34 L50,26 L42,34 L32,28 Z" fill="#2b3a55"/>'
         f'<rect x="12" y="54" width="12" height="8" rx="3" fill="#a9b6c4" {outline(2)}/><rect x="76" y="54" width="12" height="8" rx="3" fill="#a9b6c4" {outline(2)}/>'
         + flat_face(50, 56, 1.0) + '<path d="M36,72 L64,72" stroke="#2b3a55" stroke-width="0"/>'
         '<path d="M30,42 L38,46 M70,42 L62,46" stroke="#2b3a55" stroke-width="2.5" stroke-linecap="round"/>')


def wrapped_candy(colour, stripe):
    light, base, dark = PALETTE[colour]
    return (f'<path d="M28,50 L6,32 L10,50 L6,68 Z M72,50 L94,32 L90,50 L94,68 Z" fill="{light}" {outline(2.5)}/>'
            f'<ellipse cx="50" cy="50" rx="26" ry="22" fill="url(#c)" {outline(2.5)}/>'
            f'<path d="M36,32 L46,70 M52,29 L62,70" stroke="{stripe}" stroke-width="5" opacity="0.8"/>'
            f'<ellipse cx="50" cy="50" rx="26" ry="22" fill="none" {outline(2.5)}/>'
            '<ellipse cx="40" cy="38" rx="7" ry="4" fill="#fff" opacity="0.6" transform="rotate(-20 40 38)"/>',
            rgrad("c", light, base, cx=0.4, cy=0.35, r=0.7))


b, d = wrapped_candy("red", "#ffd23f")
particle("Scene_02_03_07_08_15_particle", b, d)
b, d = wrapped_candy("yellow", "#ff9a2e")
particle("Scene_09_particle_2", b, d)
particle("Scene_04_particle",
         '<path d="M50,54 L50,96" stroke="#e8d5b0" stroke-width="7" stroke-linecap="round"/>'
         f'<circle cx="50" cy="36" r="30" fill="#fff" {outline(3)}/>'
         + "".join(f'<path d="M50,36 L{50 + 30 * math.cos(math.radians(a)):.1f},{36 + 30 * math.sin(math.radians(a)):.1f} '
                   f'A30,30 0 0 1 {50 + 30 * math.cos(math.radians(a + 30)):.1f},{36 + 30 * math.sin(math.radians(a + 30)):.1f} Z" fill="{c}"/>'
                   for a, c in zip(range(0, 360, 60), ["#f0524f", "#ffd23f", "#5cc13b", "#3a9df0", "#a35de0", "#ff7eb6"]))
         + f'<circle cx="50" cy="36" r="30" fill="none" {outline(3)}/><circle cx="50" cy="36" r="8" fill="#fff" {outline(2)}/>')
particle("Scene_06_particle",
         f'<path d="M14,74 L10,30 L32,50 L50,20 L68,50 L90,30 L86,74 Z" fill="url(#cr)" {outline(3)}/>'
         f'<rect x="14" y="72" width="72" height="14" rx="4" fill="#ffc21a" {outline(3)}/>'
         f'<circle cx="10" cy="28" r="6" fill="#fff38a" {outline(2)}/><circle cx="50" cy="18" r="6" fill="#fff38a" {outline(2)}/>'
         f'<circle cx="90" cy="28" r="6" fill="#fff38a" {outline(2)}/>'
         '<circle cx="32" cy="79" r="4" fill="#f0524f"/><circle cx="50" cy="79" r="4" fill="#3a9df0"/><circle cx="68" cy="79" r="4" fill="#5cc13b"/>',
         vgrad("cr", "#fff38a", "#ffc21a"))
particle("Scene_09_particle_1",
         f'<rect x="18" y="22" width="64" height="56" rx="8" fill="#8a4a1a" {outline(3)} transform="rotate(-10 50 50)"/>'
         + "".join(f'<rect x="{24 + 20 * c}" y="{28 + 16 * r}" width="16" height="12" rx="3" fill="#a8602a" transform="rotate(-10 50 50)"/>'
                   for c in range(3) for r in range(3))
         + f'<path d="M18,60 L82,60 L82,78 Q82,86 74,86 L26,86 Q18,86 18,78 Z" fill="#f0524f" {outline(3)} transform="rotate(-10 50 50)"/>')
particle("Scene_10_11_13_14_particles",
         f'<polygon points="{star_polygon(50, 54, 46, 22)}" fill="url(#gs)" {outline(3)}/>'
         f'<polygon points="{star_polygon(50, 54, 24, 11)}" fill="#fff38a" opacity="0.7"/>',
         rgrad("gs", "#fff5a0", "#ffb300", r=0.6))
particle("Scene_12_17_particle_2",
         '<path d="M34,64 Q40,30 60,14 Q66,36 68,62" stroke="#3a8a22" stroke-width="4" fill="none" stroke-linecap="round"/>'
         f'<path d="M60,14 Q76,8 84,18 Q72,24 60,14 Z" fill="#5cc13b" {outline(2)}/>'
         f'<circle cx="32" cy="70" r="18" fill="url(#ch)" {outline(2.5)}/><circle cx="68" cy="68" r="18" fill="url(#ch)" {outline(2.5)}/>'
         '<circle cx="26" cy="64" r="4" fill="#fff" opacity="0.6"/><circle cx="62" cy="62" r="4" fill="#fff" opacity="0.6"/>',
         rgrad("ch", "#ff6f7a", "#c01f35", cx=0.4, cy=0.35, r=0.7))
particle("Scene_12_particle_3",
         f'<circle cx="50" cy="54" r="36" fill="url(#bb)" {outline(3)}/>'
         f'<polygon points="{star_polygon(50, 26, 11, 5)}" fill="#1a2a60" {outline(2)}/>'
         '<ellipse cx="36" cy="44" rx="8" ry="5" fill="#fff" opacity="0.5" transform="rotate(-30 36 44)"/>',
         rgrad("bb", "#7a9aff", "#2a3f9a", cx=0.4, cy=0.35, r=0.7))
particle("Scene_16_particles",
         f'<path d="M10,52 Q12,40 20,36 Q40,16 66,22 Q86,28 88,44 Q94,50 90,56 Q86,76 60,82 Q34,86 20,68 Q10,62 10,52 Z" fill="url(#le)" {outline(3)}/>'
         f'<path d="M62,22 Q70,8 84,10 Q78,22 62,22 Z" fill="#5cc13b" {outline(2)}/>'
         '<ellipse cx="36" cy="40" rx="10" ry="5" fill="#fff" opacity="0.55" transform="rotate(-20 36 40)"/>',
         rgrad("le", "#fff7a0", "#ffd21a", cx=0.4, cy=0.35, r=0.7))
particle("Scene_18_particles",
         f'<path d="{HEART}" fill="url(#ph)" {outline(3)}/>'
         '<ellipse cx="30" cy="30" rx="6" ry="10" fill="#fff" opacity="0.55" transform="rotate(-35 30 30)"/>',
         rgrad("ph", "#ff9ac0", "#ff1c6f", cx=0.4, cy=0.35, r=0.7))


# ----------------------------------------------------------- backgrounds ---
def clouds(seed, n, y0, y1, scale=1.0, opacity=0.95):
    rnd = random.Random(seed)
    out = []
    for _ in range(n):
        x, y, s = rnd.uniform(0, 480), rnd.uniform(y0, y1), rnd.uniform(0.7, 1.3) * scale
        out.append(f'<g transform="translate({x:.1f},{y:.1f}) scale({s:.2f})" fill="#fff" opacity="{opacity}">'
                   '<ellipse cx="0" cy="0" rx="30" ry="12"/><circle cx="-12" cy="-8" r="12"/><circle cx="8" cy="-12" r="15"/>'
                   '<circle cx="24" cy="-4" r="10"/></g>')
    return "".join(out)


def flowers(seed, n, y0, y1):
    rnd = random.Random(seed)
    cols = ["#fff", "#ffd23f", "#ff7eb6", "#f0524f", "#a35de0"]
    out = []
    for _ in range(n):
        x, y = rnd.uniform(0, 480), rnd.uniform(y0, y1)
        c = rnd.choice(cols)
        r = rnd.uniform(2.2, 3.6)
        out.append(f'<g transform="translate({x:.1f},{y:.1f})">'
                   + "".join(f'<circle cx="{r * math.cos(math.radians(a)):.2f}" cy="{r * math.sin(math.radians(a)):.2f}" r="{r * 0.7:.2f}" fill="{c}"/>'
                             for a in range(0, 360, 72))
                   + f'<circle r="{r * 0.55:.2f}" fill="#ffb300"/></g>')
    return "".join(out)


def tree(x, y, s, crown="#5cc13b", dark="#3a8a22"):
    return (f'<g transform="translate({x},{y}) scale({s})">'
            '<rect x="-5" y="-10" width="10" height="34" rx="4" fill="#9a6a3a"/>'
            f'<circle cx="0" cy="-30" r="24" fill="{dark}"/><circle cx="-12" cy="-22" r="16" fill="{crown}"/>'
            f'<circle cx="10" cy="-36" r="18" fill="{crown}"/><circle cx="-6" cy="-40" r="12" fill="{crown}"/>'
            '<circle cx="-8" cy="-40" r="4" fill="#fff" opacity="0.3"/></g>')


def sun(x, y, r):
    rays = "".join(f'<path d="M{x + (r + 6) * math.cos(math.radians(a)):.1f},{y + (r + 6) * math.sin(math.radians(a)):.1f} '
                   f'L{x + (r + 18) * math.cos(math.radians(a)):.1f},{y + (r + 18) * math.sin(math.radians(a)):.1f}" '
                   'stroke="#ffe27a" stroke-width="5" stroke-linecap="round"/>' for a in range(0, 360, 30))
    return rays + f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffd23f" stroke="#ffe9a0" stroke-width="4"/>' + flat_face(x, y + 2, r / 22)


def meadow(seed, sky_top, sky_bottom, hill_far, hill_near, extra=""):
    defs = vgrad("sky", sky_top, sky_bottom) + vgrad("near", hill_near[0], hill_near[1])
    body = ('<rect width="480" height="320" fill="url(#sky)"/>' + clouds(seed, 6, 30, 120) + extra +
            f'<path d="M0,215 Q80,170 170,200 Q260,230 340,190 Q420,160 480,195 L480,320 L0,320 Z" fill="{hill_far}"/>'
            + tree(40, 210, 0.8) + tree(440, 200, 0.9) + tree(400, 214, 0.6, "#8ad45a", "#5cc13b") +
            '<path d="M0,255 Q120,225 240,250 Q360,275 480,240 L480,320 L0,320 Z" fill="url(#near)"/>'
            + flowers(seed + 1, 40, 262, 318))
    return svg(480, 320, body, defs=defs)


put("backgrounds/floor_menuscene.svg",
    meadow(3, "#6cc4ff", "#dff5ff", "#9ddc6a", ("#7ccf4c", "#4fae34"), sun(60, 56, 22)))
rainbow = "".join(f'<path d="M60,240 A180,180 0 0 1 420,240" stroke="{c}" stroke-width="10" fill="none" opacity="0.55" '
                  f'transform="translate(0,{i * 10}) scale(1,{1 - i * 0.02})"/>'
                  for i, c in enumerate(["#f0524f", "#ff9a2e", "#ffd23f", "#5cc13b", "#3a9df0", "#a35de0"]))
put("backgrounds/floor_levelscene.svg",
    meadow(8, "#8fd3ff", "#fff3df", "#a8e07a", ("#8ad45a", "#5cb83c"), rainbow))

planks = []
for i in range(9):
    y = i * 36
    planks.append(f'<rect x="0" y="{y}" width="480" height="36" fill="{"#f5dfba" if i % 2 else "#f1d7ae"}"/>'
                  f'<path d="M0,{y + 0.5} L480,{y + 0.5}" stroke="#e2c395" stroke-width="1.5"/>')
    for j in range(3):
        x = (i * 137 + j * 181) % 480
        planks.append(f'<path d="M{x},{y} L{x},{y + 36}" stroke="#e2c395" stroke-width="1.5"/>')
        planks.append(f'<ellipse cx="{(x + 60) % 480}" cy="{y + 18}" rx="9" ry="3" fill="none" stroke="#e8cba0" stroke-width="1.2"/>')
put("backgrounds/floor.svg", svg(480, 320, "".join(planks) +
    '<rect width="480" height="320" fill="url(#vig)"/>',
    defs='<radialGradient id="vig" cx="0.5" cy="0.5" r="0.75"><stop offset="0.6" stop-color="#000" stop-opacity="0"/>'
         '<stop offset="1" stop-color="#8a5a20" stop-opacity="0.25"/></radialGradient>'))

rnd = random.Random(5)
confetti = "".join(
    f'<rect x="{rnd.uniform(0, 480):.1f}" y="{rnd.uniform(0, 320):.1f}" width="6" height="3" rx="1.5" '
    f'fill="{rnd.choice(["#ffd23f", "#ff7eb6", "#8ef0e6", "#fff", "#a5e86b"])}" opacity="0.8" '
    f'transform="rotate({rnd.uniform(0, 180):.0f} {240} {160})"/>' for _ in range(90))
put("backgrounds/splash.svg", svg(480, 320, '<rect width="480" height="320" fill="url(#g)"/>' + confetti
    + "".join(f'<polygon points="{star_polygon(x, y, 7, 3)}" fill="#fff" opacity="0.8"/>'
              for x, y in ((60, 60), (420, 80), (100, 260), (380, 250), (240, 40))),
    defs=vgrad("g", "#5ab8ff", "#b58cff")))

# Drawn over the menu's and the strip's background at screen size.
tufts = []
for i in range(0, 49):
    x = i * 10
    h = 10 + (i * 7) % 9
    tufts.append(f'<path d="M{x - 6},320 Q{x - 2},{320 - h} {x},{320 - h - 4} Q{x + 2},{320 - h} {x + 6},320 Z" fill="#4fae34"/>')
put("backgrounds/overlay.svg", svg(480, 320,
    '<rect width="480" height="40" fill="url(#top)"/>'
    '<path d="M0,308 Q60,300 120,306 Q180,312 240,304 Q300,298 360,306 Q420,312 480,302 L480,320 L0,320 Z" fill="#5cc13b"/>'
    + "".join(tufts),
    defs='<linearGradient id="top" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" stop-opacity="0.35"/>'
         '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>'))

# The notice screen: a happy planet over a meadow, a light band at the bottom for the text.
put("backgrounds/enviro.svg", svg(1024, 733,
    '<rect width="1024" height="733" fill="url(#sky)"/>' + clouds(11, 5, 40, 200, 2.2).replace("translate(", "translate(") +
    '<path d="M0,520 Q256,440 512,500 Q768,560 1024,480 L1024,733 L0,733 Z" fill="#8ad45a"/>'
    + tree(140, 500, 2.2) + tree(880, 480, 2.4) + tree(790, 520, 1.5, "#8ad45a", "#5cc13b") +
    '<g transform="translate(512,300)">'
    '<circle r="150" fill="url(#earth)" stroke="#2b3a55" stroke-width="8"/>'
    '<path d="M-120,-60 Q-80,-110 -20,-100 Q10,-60 -30,-30 Q-60,0 -100,-10 Q-130,-30 -120,-60 Z" fill="#5cc13b"/>'
    '<path d="M30,-130 Q90,-120 120,-60 Q90,-40 60,-60 Q30,-80 30,-130 Z" fill="#5cc13b"/>'
    '<path d="M-40,70 Q20,40 90,80 Q60,130 0,140 Q-50,120 -40,70 Z" fill="#5cc13b"/>'
    + flat_face(0, 10, 4.0) + '</g>'
    '<path d="M430,140 Q470,90 512,150 Q470,170 430,140 Z" fill="#5cc13b" stroke="#2b3a55" stroke-width="5"/>'
    '<rect x="40" y="645" width="944" height="80" rx="40" fill="#fffbea" opacity="0.92" stroke="#e6dcb8" stroke-width="4"/>',
    defs=vgrad("sky", "#7ccbff", "#e6f7ff") + rgrad("earth", "#8fd3ff", "#2f7fd0", cx=0.4, cy=0.35, r=0.7)))

# The studio logo.
put("backgrounds/Logo_color_medium.svg", svg(410, 265,
    f'<g transform="translate(205,78)"><polygon points="{star_polygon(0, 0, 62, 30)}" fill="url(#st)" stroke="{UI_INK}" '
    'stroke-width="6" stroke-linejoin="round"/>' + flat_face(0, 4, 1.3) + '</g>'
    '<circle cx="120" cy="50" r="8" fill="#ff7eb6"/><circle cx="296" cy="40" r="6" fill="#3a9df0"/>'
    '<circle cx="300" cy="112" r="7" fill="#5cc13b"/><circle cx="108" cy="118" r="6" fill="#ff9a2e"/>'
    + text(205, 232, 92, "Velmora", fill="url(#word)", extra=f'stroke="{UI_INK}" stroke-width="7" paint-order="stroke" letter-spacing="2"'),
    defs=rgrad("st", "#fff5a0", "#ffc21a", cx=0.45, cy=0.4, r=0.6) +
    '<linearGradient id="word" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#f0524f"/><stop offset="0.3" stop-color="#ff9a2e"/>'
    '<stop offset="0.55" stop-color="#5cc13b"/><stop offset="0.8" stop-color="#3a9df0"/><stop offset="1" stop-color="#a35de0"/></linearGradient>'))


# ------------------------------------------------------------------ promo ---
put("promo/header.svg", svg(1200, 90,
    '<rect x="4" y="8" width="1192" height="78" rx="39" fill="#000" opacity="0.2"/>'
    '<rect x="4" y="4" width="1192" height="78" rx="39" fill="url(#g)" stroke="#fff" stroke-width="5"/>'
    '<rect x="40" y="12" width="1120" height="18" rx="9" fill="#fff" opacity="0.25"/>',
    defs=vgrad("g", "#8fd3ff", "#3a9df0")))


def promo_mascot(kind):
    """Mascots of the maker's other apps, on a 100 x 100 box."""
    if kind == "lion":
        mane = "".join(f'<circle cx="{50 + 34 * math.cos(math.radians(a)):.1f}" cy="{52 + 34 * math.sin(math.radians(a)):.1f}" r="13" fill="#e07a1a"/>'
                       for a in range(0, 360, 30))
        return (mane + f'<circle cx="50" cy="52" r="32" fill="#ffc46b" {outline()}/>'
                '<circle cx="28" cy="26" r="8" fill="#ffc46b"/><circle cx="72" cy="26" r="8" fill="#ffc46b"/>'
                + flat_face(50, 52, 1.2) + '<ellipse cx="50" cy="56" rx="5" ry="3.5" fill="#8a4a1a"/>')
    if kind == "dino":
        return (f'<path d="M18,86 Q14,40 44,26 Q70,14 84,34 Q92,48 80,58 Q70,64 60,62 L62,86 Z" fill="#5cc13b" {outline()}/>'
                + "".join(f'<path d="M{30 + i * 12},{30 - i * 3} L{36 + i * 12},{16 - i * 3} L{42 + i * 12},{28 - i * 4} Z" fill="#ffd23f" {outline(2)}/>' for i in range(3))
                + '<circle cx="66" cy="38" r="6" fill="#2b3a55"/><circle cx="68" cy="36" r="2" fill="#fff"/>'
                '<path d="M66,52 Q76,56 84,50" stroke="#2b3a55" stroke-width="3" fill="none" stroke-linecap="round"/>'
                '<circle cx="36" cy="60" r="4" fill="#3a8a22"/><circle cx="46" cy="72" r="3" fill="#3a8a22"/>')
    if kind == "car":
        return (f'<path d="M10,66 L14,48 Q16,42 24,40 L34,26 Q38,22 46,22 L66,22 Q74,22 78,28 L86,40 Q92,42 92,50 L92,66 Z" fill="#f0524f" {outline()}/>'
                f'<path d="M38,28 L46,28 L46,40 L30,40 Z M52,28 L66,28 Q70,28 72,32 L76,40 L52,40 Z" fill="#bfe9ff" {outline(2)}/>'
                f'<circle cx="30" cy="68" r="12" fill="#2b3a55"/><circle cx="30" cy="68" r="5" fill="#dfe6ee"/>'
                f'<circle cx="72" cy="68" r="12" fill="#2b3a55"/><circle cx="72" cy="68" r="5" fill="#dfe6ee"/>'
                '<circle cx="88" cy="52" r="4" fill="#fff38a"/>')
    # ladybug
    return (f'<circle cx="50" cy="26" r="14" fill="#2b3a55"/>'
            '<path d="M42,14 Q36,4 30,6 M58,14 Q64,4 70,6" stroke="#2b3a55" stroke-width="3" fill="none" stroke-linecap="round"/>'
            f'<ellipse cx="50" cy="58" rx="34" ry="32" fill="#f0524f" {outline()}/>'
            '<path d="M50,28 L50,90" stroke="#2b3a55" stroke-width="3"/>'
            + "".join(f'<circle cx="{x}" cy="{y}" r="6" fill="#2b3a55"/>' for x, y in ((34, 48), (66, 48), (30, 68), (70, 68), (42, 80), (58, 80)))
            + '<circle cx="45" cy="24" r="3" fill="#fff"/><circle cx="55" cy="24" r="3" fill="#fff"/>')


PROMO_APPS = [("critterly", "lion", "orange"), ("stompadon", "dino", "green"),
              ("motorby", "car", "blue"), ("buzzleaf", "ladybug", "pink")]


def app_icon(kind, colour):
    light, base, dark = PALETTE[colour]
    return svg(256, 256,
               f'<rect x="8" y="8" width="240" height="240" rx="54" fill="url(#bg)" stroke="#fff" stroke-width="8"/>'
               f'<circle cx="128" cy="128" r="96" fill="#fff" opacity="0.3"/>'
               f'<g transform="translate(28,28) scale(2)">{promo_mascot(kind)}</g>',
               view="0 0 256 256", defs=vgrad("bg", light, base))


def app_promo(kind, colour, seed):
    light, base, dark = PALETTE[colour]
    return svg(384, 256,
               '<rect width="384" height="256" fill="url(#bg)"/>' + clouds(seed, 3, 20, 80, 0.9).replace("translate(", "translate(") +
               '<path d="M0,190 Q96,160 192,186 Q288,210 384,176 L384,256 L0,256 Z" fill="#7ccf4c"/>'
               f'<circle cx="192" cy="118" r="84" fill="{light}" opacity="0.8"/>'
               f'<g transform="translate(102,30) scale(1.8)">{promo_mascot(kind)}</g>'
               + flowers(seed, 12, 200, 250).replace("translate(", "translate("),
               view="0 0 384 256", defs=vgrad("bg", "#8fd3ff", "#e6f7ff"))


for seed, (name, kind, colour) in enumerate(PROMO_APPS):
    put(f"promo/{name}.svg", app_icon(kind, colour))
    put(f"promo/{name}_promo.svg", app_promo(kind, colour, 20 + seed))

# Placeholders for a promo icon or picture that is not there yet.
put("promo/defaulticon.svg", svg(256, 256,
    '<rect x="8" y="8" width="240" height="240" rx="54" fill="url(#bg)" stroke="#fff" stroke-width="8"/>'
    f'<g transform="translate(128,134) scale(2.4) translate(-50,-50)"><path d="{piece_path(24, 36, 44)}" fill="#fff" opacity="0.9"/></g>',
    defs=vgrad("bg", "#c9b8ff", "#8a6fe0")))
put("promo/defaultpromoicon.svg", svg(384, 256,
    '<rect width="384" height="256" fill="url(#bg)"/>'
    + "".join(f'<g transform="translate({x},{y}) rotate({r})"><path d="{piece_path(-20, -20, 40)}" fill="#fff" opacity="{o}"/></g>'
              for x, y, r, o in ((70, 70, -12, 0.35), (300, 60, 15, 0.3), (120, 190, 8, 0.3), (290, 190, -20, 0.35)))
    + f'<g transform="translate(192,132) scale(2.2)"><path d="{piece_path(-22, -18, 40)}" fill="#fff" opacity="0.95"/></g>',
    defs=vgrad("bg", "#8fd3ff", "#a35de0")))


# --------------------------------------------------------------- avatars ---
# Two-frame sheets of the rating prompt's avatars; frame 2 waves or calls out.
def santa_avatar(f2):
    arm = ('<path d="M128,150 Q158,120 150,84" stroke="#e53935" stroke-width="26" stroke-linecap="round" fill="none"/>'
           f'<circle cx="150" cy="78" r="14" fill="#fff" {outline(4)}/>') if f2 else \
          ('<path d="M130,150 Q154,176 150,200" stroke="#e53935" stroke-width="26" stroke-linecap="round" fill="none"/>'
           f'<circle cx="150" cy="206" r="14" fill="#fff" {outline(4)}/>')
    mouth = ('<ellipse cx="86" cy="112" rx="10" ry="8" fill="#8a2a2a"/>' if f2 else
             '<path d="M76,108 Q86,118 96,108" stroke="#2b3a55" stroke-width="4" fill="none" stroke-linecap="round"/>')
    return (f'<path d="M46,236 L40,252 L80,252 L78,236 Z M98,236 L96,252 L136,252 L130,236 Z" fill="#2b3a55"/>'
            f'<path d="M40,236 Q30,170 50,140 L122,140 Q142,170 134,236 Z" fill="#e53935" {outline(5)}/>'
            f'<rect x="36" y="196" width="102" height="16" fill="#2b3a55"/><rect x="74" y="192" width="24" height="24" rx="4" fill="#ffd23f" {outline(3)}/>'
            '<path d="M44,150 Q20,170 22,196" stroke="#e53935" stroke-width="26" stroke-linecap="round" fill="none"/>'
            f'<circle cx="22" cy="202" r="14" fill="#fff" {outline(4)}/>' + arm +
            f'<circle cx="86" cy="92" r="40" fill="#ffd8b8" {outline(5)}/>'
            f'<path d="M46,98 Q48,150 86,152 Q124,150 126,98 Q108,112 86,108 Q64,112 46,98 Z" fill="#fff" {outline(4)}/>'
            + mouth +
            f'<path d="M44,70 Q52,12 104,16 Q140,22 146,62 L130,68 Q120,44 104,46 Z" fill="#e53935" {outline(5)}/>'
            f'<rect x="40" y="60" width="92" height="20" rx="10" fill="#fff" {outline(4)}/>'
            f'<circle cx="146" cy="66" r="12" fill="#fff" {outline(4)}/>'
            '<ellipse cx="72" cy="92" rx="5" ry="6.5" fill="#2b3a55"/><ellipse cx="100" cy="92" rx="5" ry="6.5" fill="#2b3a55"/>'
            '<circle cx="86" cy="100" r="7" fill="#ff8a80"/>'
            '<ellipse cx="60" cy="104" rx="7" ry="4" fill="#ff6f91" opacity="0.5"/><ellipse cx="112" cy="104" rx="7" ry="4" fill="#ff6f91" opacity="0.5"/>')


def cat_avatar(f2):
    tail = ('<path d="M150,230 Q196,200 186,140 Q182,120 194,108" stroke="#3a2f55" stroke-width="16" fill="none" stroke-linecap="round"/>' if f2 else
            '<path d="M150,232 Q200,236 196,190 Q194,170 204,160" stroke="#3a2f55" stroke-width="16" fill="none" stroke-linecap="round"/>')
    mouth = ('<path d="M96,134 Q104,150 112,134 Z" fill="#ff7eb6" stroke="#2b3a55" stroke-width="3"/>' if f2 else
             '<path d="M94,134 Q99,140 104,134 Q109,140 114,134" stroke="#fff" stroke-width="3" fill="none" stroke-linecap="round"/>')
    return (tail +
            f'<path d="M60,250 Q46,190 70,160 L138,160 Q162,190 148,250 Z" fill="#4a3f6b" {outline(5)}/>'
            '<ellipse cx="104" cy="214" rx="24" ry="30" fill="#6a5f8b"/>'
            f'<ellipse cx="78" cy="248" rx="18" ry="8" fill="#4a3f6b" {outline(4)}/><ellipse cx="130" cy="248" rx="18" ry="8" fill="#4a3f6b" {outline(4)}/>'
            f'<path d="M52,100 L56,46 L86,76 Z M156,100 L152,46 L122,76 Z" fill="#4a3f6b" {outline(5)}/>'
            '<path d="M60,88 L62,60 L78,76 Z M148,88 L146,60 L130,76 Z" fill="#ff9ac0"/>'
            f'<ellipse cx="104" cy="114" rx="54" ry="48" fill="#4a3f6b" {outline(5)}/>'
            '<ellipse cx="82" cy="108" rx="13" ry="15" fill="#b8f07a"/><ellipse cx="126" cy="108" rx="13" ry="15" fill="#b8f07a"/>'
            '<ellipse cx="82" cy="110" rx="5" ry="11" fill="#2b3a55"/><ellipse cx="126" cy="110" rx="5" ry="11" fill="#2b3a55"/>'
            '<circle cx="86" cy="102" r="4" fill="#fff"/><circle cx="130" cy="102" r="4" fill="#fff"/>'
            '<path d="M99,126 L109,126 L104,132 Z" fill="#ff9ac0"/>' + mouth +
            '<path d="M64,126 L36,120 M64,134 L38,138 M144,126 L172,120 M144,134 L170,138" stroke="#fff" stroke-width="2.5" stroke-linecap="round" opacity="0.8"/>'
            # a small witch hat
            f'<path d="M62,70 Q104,56 146,70 Q128,74 120,72 L112,14 Q106,10 104,16 L88,72 Q80,74 62,70 Z" fill="#2b3a55" {outline(3)}/>'
            '<path d="M90,62 Q104,58 118,62 L117,54 Q104,50 91,54 Z" fill="#ff9a2e"/>'
            # pumpkin at its feet
            f'<g transform="translate(4,176) scale(0.7)">{pumpkin(2)}</g>')


def unicorn_avatar(f2):
    head_rot = -6 if f2 else 0
    mane_cols = ["#f0524f", "#ff9a2e", "#ffd23f", "#5cc13b", "#3a9df0", "#a35de0"]
    mane = "".join(f'<path d="M{120 + i * 8},{40 + i * 12} Q{96 + i * 6},{70 + i * 14} {108 + i * 4},{110 + i * 12}" stroke="{c}" stroke-width="13" fill="none" stroke-linecap="round"/>'
                   for i, c in enumerate(mane_cols))
    mouth = ('<ellipse cx="200" cy="118" rx="8" ry="6" fill="#8a2a4a"/>' if f2 else
             '<path d="M190,116 Q200,124 210,114" stroke="#2b3a55" stroke-width="4" fill="none" stroke-linecap="round"/>')
    sparkle = (f'<polygon points="{star_polygon(236, 30, 14, 5, 4)}" fill="#ffd23f"/><polygon points="{star_polygon(214, 8, 8, 3, 4)}" fill="#ff7eb6"/>' if f2 else
               f'<polygon points="{star_polygon(232, 40, 9, 3.5, 4)}" fill="#ffd23f"/>')
    return ('<path d="M66,180 Q30,176 22,210 Q40,200 50,214 Q56,196 70,200" fill="#a35de0"/>'
            f'<path d="M60,150 Q56,120 96,120 L170,124 Q200,130 196,172 Q192,200 170,202 L80,202 Q58,196 60,150 Z" fill="#fff" {outline(5)}/>'
            + "".join(f'<rect x="{x}" y="190" width="22" height="46" rx="9" fill="#fff" {outline(5)}/>'
                      f'<rect x="{x}" y="226" width="22" height="12" rx="4" fill="#c9b8ff" {outline(4)}/>' for x in (72, 100, 146, 172))
            + f'<g transform="rotate({head_rot} 150 110)">'
            f'<path d="M136,150 Q126,100 148,70 Q170,44 200,62 Q226,80 226,108 Q226,130 204,132 Q176,134 170,150 Z" fill="#fff" {outline(5)}/>'
            f'<path d="M168,58 L186,6 L188,62 Z" fill="url(#horn)" {outline(4)}/>'
            f'<path d="M154,64 L150,40 L168,56 Z" fill="#fff" {outline(4)}/>'
            + mane +
            '<ellipse cx="186" cy="90" rx="7" ry="9" fill="#2b3a55"/><circle cx="188" cy="86" r="3" fill="#fff"/>'
            '<path d="M178,78 L172,72 M186,76 L184,69 M194,78 L196,71" stroke="#2b3a55" stroke-width="3" stroke-linecap="round"/>'
            '<ellipse cx="206" cy="108" rx="8" ry="5" fill="#ff9ac0" opacity="0.7"/>' + mouth + '</g>' + sparkle)


def sheet(name, fw, fh, draw, vb_w, vb_h):
    frames = "".join(f'<svg x="{i * fw}" y="0" width="{fw}" height="{fh}" viewBox="0 0 {vb_w} {vb_h}">{draw(i == 1)}</svg>'
                     for i in range(2))
    put(name, svg(2 * fw, fh, frames, defs=vgrad("horn", "#fff5a0", "#ffb300")))


sheet("avatars/winter_santa_256.svg", 173, 256, santa_avatar, 173, 256)
sheet("avatars/halloween_cat_256.svg", 208, 256, cat_avatar, 208, 256)
sheet("avatars/fairytale_unicorn_256.svg", 256, 242, unicorn_avatar, 256, 242)


# ----------------------------------------------------------------- write ---
if __name__ == "__main__":
    check = "--check" in sys.argv[1:]  # report drawings that differ from this script, write nothing
    stale = []
    for name, content in sorted(OUT.items()):
        path = os.path.join(ART_DIR, name)
        if os.path.exists(path) and open(path).read() == content:
            continue  # unchanged: keep its time stamp, so the build renders nothing again
        stale.append(name)
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(content)
    if check:
        for name in stale:
            print(f"out of date: {name}")
        sys.exit(1 if stale else 0)
    print(f"{len(OUT)} drawings, {len(stale)} written")
