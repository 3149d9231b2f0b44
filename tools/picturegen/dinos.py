"""Friendly dinosaurs, feet on y = 0, facing right."""

from svgkit import (INK, circle, ellipse, rect, path, poly, line, group, place, shade, face, eye, smile, cheeks, _f)


def _belly(d, c):
    return path(d, c, 0)


def trex(x, y, s=1.0, colour="#4cbb5c", flip=False, roar=False):
    c = colour
    return place(group(
        path("M-40,-90 C-120,-90 -170,-60 -200,-40 C-150,-40 -110,-40 -40,-50 Z", c, 4),
        rect(-40, -60, 26, 60, c, 4, 10), ellipse(-20, -2, 24, 10, c, 4),
        ellipse(0, -100, 64, 62, c, 4),
        ellipse(22, -96, 30, 46, shade(c, 1.4), 0, rot=-20),
        rect(14, -60, 26, 60, shade(c, 0.9), 4, 10), ellipse(36, -2, 24, 10, shade(c, 0.9), 4),
        path("M30,-180 Q40,-230 100,-226 Q150,-222 150,-180 Q150,-150 110,-146 L50,-140 Q30,-150 30,-180 Z", c, 4),
        path("M60,-146 L140,-150 Q150,-130 120,-122 L70,-120 Z", shade(c, 1.4), 4) if roar else
        path("M70,-160 Q110,-146 140,-168", "none", 4),
        *([poly([(80, -148), (86, -140), (92, -148)], "#fff", 2), poly([(110, -149), (116, -141), (122, -149)], "#fff", 2)]
          if roar else []),
        eye(84, -196, 11), circle(134, -202, 3.5, INK, 0), cheeks(100, -172, 22, 7),
        path("M52,-100 q16,0 20,10 M56,-86 q16,0 18,10", "none", 6, INK),
        *[circle(-30 + i * 18, -146 + (i % 2) * 10, 6, shade(c, 0.75), 0) for i in range(3)]), x, y, s, flip)


def stego(x, y, s=1.0, colour="#ff9f4a", plates="#ff5d5d", flip=False):
    c = colour
    pl = [poly([(px - 22, py + 10), (px, py - 36), (px + 22, py + 10)], plates, 4)
          for px, py in ((-80, -110), (-40, -136), (4, -142), (48, -128), (84, -100))]
    return place(group(
        *pl,
        path("M-100,-60 C-160,-60 -190,-40 -210,-20 L-180,-16 L-190,-4 C-150,-20 -120,-24 -90,-30 Z", c, 4),
        poly([(-190, -20), (-212, -44), (-180, -30)], "#fff3b0", 3), poly([(-170, -26), (-182, -56), (-156, -34)], "#fff3b0", 3),
        rect(-80, -60, 26, 60, c, 4, 10), rect(50, -60, 26, 60, c, 4, 10),
        ellipse(0, -76, 110, 56, c, 4),
        path("M-60,-40 Q0,-10 60,-40 Q40,-24 0,-22 Q-40,-24 -60,-40 Z", shade(c, 1.4), 0),
        rect(-40, -50, 26, 50, shade(c, 0.9), 4, 10), rect(90, -50, 26, 50, shade(c, 0.9), 4, 10),
        path("M96,-96 Q140,-110 160,-92 Q176,-70 150,-60 L104,-60 Z", c, 4),
        eye(140, -86, 8), smile(154, -70, 8, 5, 3), cheeks(138, -68, 10, 5)), x, y, s, flip)


def trike(x, y, s=1.0, colour="#5aa9e6", frill="#ffd23f", flip=False):
    c = colour
    return place(group(
        path("M-90,-60 C-150,-60 -170,-30 -180,-16 C-140,-20 -110,-24 -80,-30 Z", c, 4),
        rect(-70, -60, 28, 60, c, 4, 10), rect(40, -60, 28, 60, c, 4, 10),
        ellipse(-10, -70, 100, 52, c, 4),
        rect(-30, -50, 28, 50, shade(c, 0.9), 4, 10), rect(70, -50, 28, 50, shade(c, 0.9), 4, 10),
        ellipse(96, -110, 44, 60, frill, 4, rot=-20),
        *[circle(96 + dx, -110 + dy, 5, shade(frill, 0.8), 0) for dx, dy in ((-20, -30), (10, -50), (30, -20), (-30, 10))],
        path("M90,-96 Q150,-120 176,-80 Q190,-50 150,-44 L96,-50 Z", c, 4),
        poly([(120, -108), (150, -150), (136, -104)], "#fff3e0", 3.5),
        poly([(100, -104), (118, -150), (112, -100)], "#fff3e0", 3.5),
        poly([(170, -76), (196, -92), (180, -66)], "#fff3e0", 3.5),
        eye(140, -86, 8), smile(160, -60, 10, 6, 3), cheeks(142, -64, 12, 5)), x, y, s, flip)


def longneck(x, y, s=1.0, colour="#b37ee0", flip=False):
    c = colour
    return place(group(
        path("M-90,-70 C-180,-70 -230,-40 -260,-10 C-200,-24 -140,-30 -80,-36 Z", c, 4),
        rect(-80, -60, 28, 60, c, 4, 10), rect(40, -60, 28, 60, c, 4, 10),
        path("M50,-110 C80,-160 90,-240 110,-290 L150,-280 C130,-230 120,-160 100,-80 Z", c, 4),
        ellipse(-10, -76, 100, 56, c, 4),
        path("M-60,-40 Q0,-14 60,-40 Q40,-26 0,-24 Q-40,-26 -60,-40 Z", shade(c, 1.35), 0),
        rect(-40, -50, 28, 50, shade(c, 0.9), 4, 10), rect(70, -50, 28, 50, shade(c, 0.9), 4, 10),
        ellipse(150, -300, 48, 28, c, 4, rot=-8), eye(154, -312, 8), smile(172, -290, 10, 6, 3),
        cheeks(160, -290, 14, 5), circle(-40, -100, 9, shade(c, 0.8), 0), circle(-4, -112, 11, shade(c, 0.8), 0),
        circle(30, -98, 8, shade(c, 0.8), 0)), x, y, s, flip)


def ptero(x, y, s=1.0, colour="#ff7aa2", flip=False):
    c = colour
    return place(group(
        path("M-10,-10 C-60,-60 -120,-50 -150,-30 C-110,-26 -90,-10 -70,0 C-50,-10 -30,-6 -10,0 Z", c, 4),
        path("M10,-10 C60,-60 120,-50 150,-30 C110,-26 90,-10 70,0 C50,-10 30,-6 10,0 Z", c, 4),
        ellipse(0, -4, 20, 28, c, 4), circle(0, -44, 22, c, 4),
        path("M-6,-62 L-40,-84 L0,-64 Z", c, 3.5), path("M16,-46 L62,-40 L16,-34 Z", "#ffd23f", 3.5),
        eye(6, -48, 6), cheeks(0, -36, 12, 4)), x, y, s, flip)


def egg(x, y, s=1.0, colour="#fff3d6", spots="#7fd0a0", cracked=False, baby=None):
    parts = []
    if baby:
        parts += [circle(0, -62, 26, baby, 4), eye(-8, -68, 6), eye(10, -68, 6), smile(2, -52, 8, 5, 3)]
    parts.append(path("M-34,-40 Q-34,0 0,0 Q34,0 34,-40 " + ("L24,-50 L14,-40 L2,-52 L-10,-40 L-22,-50 Z" if cracked
                      else "Q34,-90 0,-90 Q-34,-90 -34,-40 Z"), colour, 4))
    parts += [circle(-12, -22, 6, spots, 0), circle(14, -14, 5, spots, 0)]
    if not cracked:
        parts += [circle(8, -60, 7, spots, 0), circle(-14, -56, 4, spots, 0)]
    return place(group(*parts), x, y, s)


def ankylo(x, y, s=1.0, colour="#c9a14a", flip=False):
    c = colour
    return place(group(
        path("M-90,-40 C-150,-40 -170,-30 -190,-26", "none", 16, INK), path("M-90,-40 C-150,-40 -170,-30 -190,-26", "none", 9, c),
        ellipse(-196, -26, 22, 16, shade(c, 0.8), 4),
        rect(-60, -40, 26, 40, c, 4, 10), rect(40, -40, 26, 40, c, 4, 10),
        path("M-110,-40 Q-100,-120 0,-120 Q100,-120 110,-40 Z", c, 4),
        *[poly([(px - 14, -40 - h * 0.35), (px, -40 - h), (px + 14, -40 - h * 0.35)], "#fff3d6", 3)
          for px, h in ((-80, 60), (-40, 86), (0, 94), (40, 86), (80, 60))],
        path("M100,-70 Q140,-80 150,-56 Q152,-34 124,-30 L100,-32 Z", c, 4),
        eye(130, -60, 7), smile(140, -42, 7, 4, 3)), x, y, s, flip)
