"""Sea life, drawn around its centre, facing right."""

import math

from svgkit import (INK, circle, ellipse, rect, path, poly, line, group, place, shade, face, eye, smile, cheeks, _f)


def fish(x, y, s=1.0, colour="#ff9f1c", stripes="#ffffff", flip=False):
    c = colour
    return place(group(
        path("M-40,0 L-70,-26 L-64,0 L-70,26 Z", c, 4),
        ellipse(0, 0, 46, 30, c, 4),
        path("M-6,-28 Q6,0 -6,28", "none", 8, stripes), path("M-26,-20 Q-16,0 -26,20", "none", 6, stripes),
        path("M0,-28 Q14,-46 30,-24", c, 4), eye(22, -6, 8), smile(30, 10, 6, 4, 3)), x, y, s, flip)


def whale(x, y, s=1.0, colour="#4a8fe0", flip=False):
    c = colour
    return place(group(
        path("M-130,-20 C-160,-40 -180,-70 -170,-80 C-150,-70 -140,-50 -120,-50 C-140,-70 -140,-100 -126,-104 "
             "C-116,-80 -110,-50 -100,-40 Z", c, 4),
        path("M-120,-30 C-120,-110 -20,-130 60,-110 C130,-94 150,-40 140,0 C120,40 -60,40 -100,20 C-116,10 -120,-10 "
             "-120,-30 Z", c, 4),
        path("M-80,16 C-40,40 100,40 136,4 C120,20 -40,30 -80,16 Z", "#dff2ff", 3),
        path("M-20,24 Q20,40 50,20", "none", 0),
        eye(80, -40, 11), smile(100, -4, 24, 10, 4), cheeks(90, -14, 24, 7),
        path("M20,-120 Q10,-160 -10,-170 M20,-120 Q24,-170 20,-190 M20,-120 Q36,-160 56,-168", "none", 6, "#8fd6ff"),
        path("M-10,-40 Q0,10 30,10 Q20,-20 -10,-40 Z", shade(c, 0.85), 3.5)), x, y, s, flip)


def octopus(x, y, s=1.0, colour="#b06cff"):
    c = colour
    legs = []
    for i in range(6):
        lx = -60 + i * 24
        bend = 20 if i % 2 else -20
        legs.append(path(f"M{lx},-20 Q{lx + bend},40 {lx - bend * 0.5},70", "none", 18, INK))
        legs.append(path(f"M{lx},-20 Q{lx + bend},40 {lx - bend * 0.5},70", "none", 11, c))
    return place(group(
        *legs, ellipse(0, -60, 70, 66, c, 4), ellipse(-24, -90, 16, 10, "#ffffff", 0, op=0.35),
        eye(-22, -50, 12), eye(22, -50, 12), smile(0, -26, 16, 10, 4), cheeks(0, -30, 40, 8),
        *[circle(-62 + i * 24, 20, 4, shade(c, 1.4), 0) for i in range(6)]), x, y, s)


def crab(x, y, s=1.0, colour="#ff5d4d"):
    c = colour
    legs = []
    for side in (-1, 1):
        for i in range(3):
            legs.append(path(f"M{side * 40},{-20 + i * 12} l{side * 34},{10 + i * 6} l{side * 6},18", "none", 6, c))
    return place(group(
        *[path(l[l.find('d="') + 3:l.find('"', l.find('d="') + 3)], "none", 11, INK) for l in legs], *legs,
        path("M-50,-30 Q-70,-70 -84,-86", "none", 6), path("M50,-30 Q70,-70 84,-86", "none", 6),
        path("M-84,-86 C-110,-96 -110,-130 -86,-134 L-84,-112 L-70,-120 C-66,-100 -70,-90 -84,-86 Z", c, 4),
        path("M84,-86 C110,-96 110,-130 86,-134 L84,-112 L70,-120 C66,-100 70,-90 84,-86 Z", c, 4),
        ellipse(0, -20, 56, 36, c, 4), line(-14, -52, -18, -76, 4), line(14, -52, 18, -76, 4),
        eye(-18, -80, 9), eye(18, -80, 9), smile(0, -12, 14, 8, 3.5), cheeks(0, -18, 32, 6)), x, y, s)


def starfish(x, y, s=1.0, colour="#ffb02e", rot=0):
    from svgkit import star_points
    pts = star_points(0, 0, 42, 20)
    return place(group(poly(pts, colour, 4), eye(-8, -4, 5, sw=2), eye(8, -4, 5, sw=2), smile(0, 6, 6, 4, 2.5)),
                 x, y, s, rot=rot)


def jellyfish(x, y, s=1.0, colour="#ff8fd0"):
    return place(group(
        *[path(f"M{dx},0 q8,20 0,40 q-8,20 0,40", "none", 5, shade(colour, 0.8)) for dx in (-24, -8, 8, 24)],
        path("M-40,0 Q-40,-60 0,-60 Q40,-60 40,0 Q30,8 20,0 Q10,8 0,0 Q-10,8 -20,0 Q-30,8 -40,0 Z", colour, 4),
        eye(-12, -26, 6), eye(12, -26, 6), smile(0, -12, 6, 4, 3)), x, y, s)


def turtle(x, y, s=1.0, shell="#3fae49", skin="#9bd85a", flip=False):
    return place(group(
        ellipse(-50, 30, 26, 12, skin, 4, rot=30), ellipse(40, 34, 26, 12, skin, 4, rot=-30),
        ellipse(-50, -30, 30, 12, skin, 4, rot=-30), ellipse(50, -30, 30, 12, skin, 4, rot=30),
        ellipse(96, -6, 32, 24, skin, 4), ellipse(0, 0, 74, 50, shell, 4),
        path("M-30,-30 L0,-44 L30,-30 L30,10 L0,24 L-30,10 Z", shade(shell, 1.3), 3.5),
        eye(104, -12, 7), smile(114, 4, 8, 5, 3)), x, y, s, flip)


def seahorse(x, y, s=1.0, colour="#ffd23f"):
    c = colour
    return place(group(
        path("M0,-80 C40,-86 50,-50 30,-30 C10,-10 40,10 30,40 C20,60 -6,60 -4,40 C0,30 12,30 10,40 "
             "C6,20 -20,0 -10,-30 C-18,-40 -30,-46 -40,-44 L-42,-62 C-24,-62 -14,-70 0,-80 Z", c, 4),
        path("M30,-60 l14,4 l-10,8 l14,4 l-12,8", "none", 4, shade(c, 0.8)), eye(6, -62, 6)), x, y, s)


def dolphin(x, y, s=1.0, colour="#7fa8d9", flip=False):
    c = colour
    return place(group(
        path("M-120,-10 L-150,-40 L-140,-6 L-156,20 Z", c, 4),
        path("M-120,-8 C-100,-70 40,-80 90,-40 L140,-30 Q140,-16 96,-10 C60,20 -80,30 -120,-8 Z", c, 4),
        path("M-60,-56 L-40,-96 L-10,-64 Z", c, 4), path("M-10,8 L10,40 L20,4 Z", c, 4),
        path("M-100,0 C-60,20 40,16 90,-12 C40,6 -40,10 -100,0 Z", "#e6f3ff", 0),
        eye(64, -42, 7), smile(110, -20, 16, 4, 3)), x, y, s, flip)


def shark(x, y, s=1.0, flip=False):
    c = "#8aa0b8"
    return place(group(
        path("M-140,-10 L-180,-60 L-166,-6 L-186,40 Z", c, 4),
        path("M-150,-6 C-110,-70 60,-80 150,-20 C120,30 -100,40 -150,-6 Z", c, 4),
        path("M-30,-64 L-10,-120 L30,-66 Z", c, 4),
        path("M-130,0 C-60,24 80,20 140,-10 C80,0 -60,4 -130,0 Z", "#f0f4f8", 0),
        eye(90, -30, 9), path("M96,0 Q116,12 136,-6", "#ffffff", 3.5), cheeks(100, -10, 16, 6)), x, y, s, flip)
