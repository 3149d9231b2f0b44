"""Friendly animals, mostly sitting and facing the viewer, standing on y = 0."""

import math

from svgkit import (INK, circle, ellipse, rect, path, poly, line, group, place, shade, face, eye, smile, cheeks, _f)


def _ears(kind, c, inner):
    if kind == "round":
        return [circle(-38, -160, 16, c, 4), circle(38, -160, 16, c, 4),
                circle(-38, -160, 8, inner, 0), circle(38, -160, 8, inner, 0)]
    if kind == "pointy":
        return [poly([(-46, -138), (-40, -184), (-14, -160)], c, 4), poly([(46, -138), (40, -184), (14, -160)], c, 4),
                poly([(-40, -146), (-38, -172), (-22, -158)], inner, 0),
                poly([(40, -146), (38, -172), (22, -158)], inner, 0)]
    if kind == "long":
        return [ellipse(-20, -200, 13, 42, c, 4, rot=-10), ellipse(20, -200, 13, 42, c, 4, rot=10),
                ellipse(-20, -198, 6, 30, inner, 0, rot=-10), ellipse(20, -198, 6, 30, inner, 0, rot=10)]
    if kind == "floppy":
        return [ellipse(-50, -118, 14, 32, c, 4, rot=20), ellipse(50, -118, 14, 32, c, 4, rot=-20)]
    if kind == "mouse":
        return [circle(-42, -162, 24, c, 4), circle(42, -162, 24, c, 4),
                circle(-42, -162, 14, inner, 0), circle(42, -162, 14, inner, 0)]
    if kind == "side":
        return [ellipse(-50, -136, 16, 9, c, 4, rot=-25), ellipse(50, -136, 16, 9, c, 4, rot=25)]
    return []


def critter(kind="bear", colour="#b5793f", belly=None, look=(0, 0), wave=False, s=1.0, x=0, y=0, flip=False,
            extra="", sleepy=False):
    """A sitting animal. `kind` picks ears, snout and markings."""
    c = colour
    belly = belly or shade(c, 1.45)
    inner = "#ffb0c0"
    ears = {"bear": "round", "panda": "round", "koala": "mouse", "cat": "pointy", "fox": "pointy",
            "tiger": "round", "lion": "round", "dog": "floppy", "rabbit": "long", "mouse": "mouse",
            "pig": "pointy", "cow": "side", "monkey": "none", "sheep": "side"}.get(kind, "round")
    parts = []
    # tail behind the body
    if kind in ("cat", "tiger", "lion", "monkey", "mouse"):
        parts.append(path("M30,-20 C80,-20 90,-70 70,-100", "none", 14, INK))
        parts.append(path("M30,-20 C80,-20 90,-70 70,-100", "none", 7, c))
        if kind == "lion":
            parts.append(circle(70, -104, 12, "#c86a1e", 4))
    if kind == "fox":
        parts.append(path("M26,-18 C90,-10 110,-70 80,-96 C70,-60 50,-40 26,-40 Z", c, 4))
        parts.append(path("M80,-96 C86,-80 84,-70 78,-64 C70,-74 70,-88 80,-96 Z", "#ffffff", 3))
    if kind == "rabbit":
        parts.append(circle(40, -22, 14, "#ffffff", 4))
    if kind == "pig":
        parts.append(path("M38,-40 q14,-4 10,-14 q-6,-8 -10,2", "none", 4, "#e27c9a"))
    if kind == "lion":
        mane = []
        for i in range(14):
            a = math.radians(i * 360 / 14)
            mane.append(circle(math.cos(a) * 52, -118 + math.sin(a) * 52, 22, "#d9782a", 4))
        parts += mane + [circle(0, -118, 56, "#d9782a", 0)]
    if kind == "sheep":
        parts += [circle(math.cos(math.radians(a)) * 40, -58 + math.sin(math.radians(a)) * 44, 20, "#ffffff", 4)
                  for a in range(0, 360, 36)]
    # body
    body_col = "#ffffff" if kind == "sheep" else c
    parts.append(ellipse(0, -52, 44, 50, body_col, 4))
    if kind != "sheep":
        parts.append(ellipse(0, -44, 28, 34, belly, 0))
    if kind == "panda":
        parts.append(ellipse(0, -52, 44, 22, "#2b2b33", 0))
        parts.append(path("M-44,-52 a44,50 0 0 0 88,0", "none", 0))
    # feet and arms
    feet = "#2b2b33" if kind == "panda" else c
    parts += [ellipse(-24, -6, 18, 11, feet, 4), ellipse(24, -6, 18, 11, feet, 4)]
    arm_l = ellipse(-40, -56, 12, 22, feet, 4, rot=20)
    arm_r = ellipse(50, -96, 12, 22, feet, 4, rot=-150) if wave else ellipse(40, -56, 12, 22, feet, 4, rot=-20)
    parts += [arm_l, arm_r]
    if kind in ("tiger",):
        parts += [path("M-40,-70 l14,4 M-42,-50 l14,2 M40,-70 l-14,4 M42,-50 l-14,2", "none", 5, INK)]
    # ears, head
    head_col = "#ffffff" if kind == "panda" else c
    ear_col = "#2b2b33" if kind == "panda" else ("#8a8a96" if kind == "koala" else c)
    if kind == "sheep":
        head_col = "#3a2f2a"
        ear_col = "#3a2f2a"
    parts += _ears(ears, ear_col, inner)
    if kind == "monkey":
        parts += [circle(-50, -120, 16, c, 4), circle(50, -120, 16, c, 4),
                  circle(-50, -120, 9, "#f2c9a0", 0), circle(50, -120, 9, "#f2c9a0", 0)]
    if kind == "koala":
        head_col = "#9a9aa6"
    parts.append(circle(0, -118, 48, head_col, 4))
    if kind == "sheep":
        parts += [circle(-20 + i * 10, -164 + (i % 2) * 6, 14, "#ffffff", 3.5) for i in range(5)]
    if kind == "tiger":
        parts += [path("M-8,-166 l4,14 M8,-166 l-4,14 M0,-166 l0,16 M-48,-120 l14,2 M48,-120 l-14,2 "
                       "M-46,-104 l12,0 M46,-104 l-12,0", "none", 5, INK)]
    if kind == "cow":
        parts += [ellipse(-24, -146, 14, 10, "#3a2f2a", 0), ellipse(26, -96, 10, 8, "#3a2f2a", 0),
                  path("M-30,-160 q-14,-18 -4,-26 M30,-160 q14,-18 4,-26", "none", 7, "#f3e6c4"),
                  ellipse(-18, -40, 12, 10, "#3a2f2a", 0), ellipse(20, -64, 14, 10, "#3a2f2a", 0)]
    if kind == "panda":
        parts += [ellipse(-18, -122, 13, 16, "#2b2b33", 0, rot=30), ellipse(18, -122, 13, 16, "#2b2b33", 0, rot=-30)]
    if kind == "monkey":
        parts.append(path("M-34,-118 C-40,-150 -6,-160 0,-138 C6,-160 40,-150 34,-118 C34,-84 -34,-84 -34,-118 Z",
                          "#f2c9a0", 0))
    if kind == "fox":
        parts.append(path("M-46,-112 Q-24,-100 0,-82 Q24,-100 46,-112 Q40,-72 0,-70 Q-40,-72 -46,-112 Z",
                          "#ffffff", 0))
    # snout
    if kind in ("bear", "dog", "lion", "tiger", "panda", "koala"):
        parts.append(ellipse(0, -98, 20, 15, "#f6e2c4" if kind != "koala" else "#d8d8e0", 3))
    if kind in ("pig",):
        parts += [ellipse(0, -100, 18, 13, "#ffb3c6", 3.5), ellipse(-6, -100, 3, 5, INK, 0),
                  ellipse(6, -100, 3, 5, INK, 0)]
    if kind == "cow":
        parts += [ellipse(0, -94, 28, 18, "#ffc2cf", 3.5), ellipse(-9, -94, 3.5, 5, INK, 0),
                  ellipse(9, -94, 3.5, 5, INK, 0)]
    eyes_y = -126
    if sleepy:
        parts.append(path(f"M-26,{eyes_y} q9,8 18,0 M8,{eyes_y} q9,8 18,0", "none", 4))
    else:
        parts += [eye(-17, eyes_y, 9, look), eye(17, eyes_y, 9, look)]
    nose = {"koala": ellipse(0, -104, 11, 13, "#3a2f2a", 3), "pig": "", "cow": "",
            "rabbit": ellipse(0, -108, 6, 4.5, "#ff7aa2", 2.5), "mouse": circle(0, -108, 6, "#ff7aa2", 2.5),
            "cat": poly([(-6, -110), (6, -110), (0, -103)], "#ff7aa2", 2.5)}.get(
        kind, ellipse(0, -104, 8, 6, "#2b2018", 0))
    parts.append(nose)
    mouth_y = -92 if kind not in ("cow",) else -80
    if kind in ("cat", "mouse", "rabbit", "fox"):
        parts.append(path(f"M-10,{mouth_y - 6} q5,7 10,0 q5,7 10,0", "none", 3))
        parts.append(path("M-24,-104 l-26,-4 M-24,-98 l-26,4 M24,-104 l26,-4 M24,-98 l26,4", "none", 2.5))
    elif kind == "monkey":
        parts.append(smile(0, -100, 14, 10, 3.5))
    elif kind in ("pig", "cow"):
        parts.append(smile(0, mouth_y + (4 if kind == "pig" else 0), 10, 6, 3))
    else:
        parts.append(path(f"M0,{mouth_y - 6} L0,{mouth_y - 2} M-10,{mouth_y - 4} q10,10 20,0", "none", 3))
    parts.append(cheeks(0, -106, 30, 6))
    if kind == "lion":
        parts.append(path("M-6,-172 q6,-14 14,-6", "none", 4))
    if extra:
        parts.append(extra)
    return place(group(*parts), x, y, s, flip)


def elephant(x, y, s=1.0, colour="#9fb3c8", flip=False, spray=False):
    c = colour
    parts = [ellipse(-70, -120, 44, 52, c, 4), ellipse(70, -120, 44, 52, c, 4),
             ellipse(-70, -120, 28, 36, "#ffc2d1", 0), ellipse(70, -120, 28, 36, "#ffc2d1", 0),
             ellipse(0, -50, 52, 52, c, 4), ellipse(-28, -8, 20, 12, c, 4), ellipse(28, -8, 20, 12, c, 4),
             circle(0, -120, 54, c, 4),
             path("M-14,-104 C-16,-60 -20,-40 -44,-36 C-56,-36 -58,-52 -46,-54 C-34,-56 -30,-66 -30,-100 Z", c, 4),
             path("M-40,-48 l6,-6 M-36,-62 l8,-4", "none", 3),
             eye(-20, -132, 9), eye(20, -132, 9), cheeks(0, -108, 32, 6),
             path("M6,-96 q12,8 22,-4", "none", 3.5)]
    if spray:
        parts += [circle(-50 + dx, -50 - dy, 5, "#8fd6ff", 2, "#3a86c8") for dx, dy in
                  ((-10, 10), (-22, 24), (-6, 30), (-30, 40), (-16, 48))]
    return place(group(*parts), x, y, s, flip)


def giraffe(x, y, s=1.0, flip=False):
    c = "#f6c445"
    sp = "#c77a2a"
    parts = [rect(-40, -70, 16, 70, c, 4, 6), rect(26, -70, 16, 70, c, 4, 6),
             ellipse(0, -86, 60, 34, c, 4),
             path("M58,-80 q18,4 14,26", "none", 5),
             path("M-34,-100 L-20,-250 L12,-250 L4,-100 Z", c, 4),
             ellipse(-2, -270, 34, 26, c, 4), ellipse(-36, -262, 22, 14, "#f7d98a", 4),
             ellipse(-30, -294, 10, 6, c, 3.5, rot=-30), ellipse(26, -290, 10, 6, c, 3.5, rot=30),
             line(-10, -294, -12, -312, 4), line(8, -294, 10, -312, 4),
             circle(-12, -316, 6, sp, 3), circle(10, -316, 6, sp, 3),
             eye(-10, -276, 7), eye(14, -276, 7), ellipse(-46, -264, 3, 2.5, INK, 0),
             smile(-34, -256, 8, 5, 3)]
    for sx, sy, r in ((-30, -90, 10), (0, -100, 12), (30, -84, 10), (-6, -74, 8), (-16, -140, 8), (-6, -180, 8),
                      (-18, -214, 7), (-2, -130, 6), (-30, -64, 6)):
        parts.append(circle(sx, sy, r, sp, 0))
    return place(group(*parts), x, y, s, flip)


def bird(x, y, s=1.0, colour="#ff5d5d", flip=False, kind="round"):
    c = colour
    parts = [ellipse(0, -30, 32, 28, c, 4), ellipse(-10, -28, 16, 12, shade(c, 0.85), 3, rot=-20),
             poly([(28, -34), (44, -28), (28, -24)], "#ffb02e", 3), eye(14, -38, 6),
             line(-6, -4, -8, 4, 3.5, "#e08a1e"), line(6, -4, 8, 4, 3.5, "#e08a1e"),
             path("M-30,-36 l-14,-8 l4,12 Z", shade(c, 0.8), 3)]
    return place(group(*parts), x, y, s, flip)


def owl(x, y, s=1.0, colour="#a0703a"):
    c = colour
    return place(group(
        ellipse(0, -60, 46, 58, c, 4), ellipse(0, -48, 30, 38, "#f3d9a8", 0),
        poly([(-40, -100), (-34, -130), (-16, -110)], c, 4), poly([(40, -100), (34, -130), (16, -110)], c, 4),
        circle(-18, -86, 18, "#ffffff", 4), circle(18, -86, 18, "#ffffff", 4),
        circle(-18, -86, 10, INK, 0), circle(18, -86, 10, INK, 0),
        circle(-21, -90, 4, "#fff", 0), circle(15, -90, 4, "#fff", 0),
        poly([(-7, -72), (7, -72), (0, -60)], "#ffb02e", 3),
        ellipse(-44, -56, 10, 26, shade(c, 0.8), 4, rot=10), ellipse(44, -56, 10, 26, shade(c, 0.8), 4, rot=-10),
        path("M-14,-30 q4,4 8,0 M6,-30 q4,4 8,0 M-4,-18 q4,4 8,0", "none", 2.5),
        ellipse(-12, -2, 8, 4, "#ffb02e", 3), ellipse(12, -2, 8, 4, "#ffb02e", 3)), x, y, s)


def penguin(x, y, s=1.0, flip=False, scarf=None):
    parts = [ellipse(0, -60, 40, 60, "#2b2f45", 4), ellipse(0, -52, 28, 46, "#ffffff", 0),
             ellipse(-38, -60, 10, 28, "#2b2f45", 4, rot=20), ellipse(38, -60, 10, 28, "#2b2f45", 4, rot=-20),
             ellipse(-14, -2, 14, 6, "#ffa52e", 3), ellipse(14, -2, 14, 6, "#ffa52e", 3),
             eye(-12, -88, 7), eye(12, -88, 7), poly([(-8, -78), (8, -78), (0, -66)], "#ffa52e", 3),
             cheeks(0, -74, 22, 5)]
    if scarf:
        parts += [rect(-32, -66, 64, 12, scarf, 3.5, 6), rect(14, -62, 12, 30, scarf, 3.5, 4)]
    return place(group(*parts), x, y, s, flip)


def frog(x, y, s=1.0, colour="#5cc94a"):
    c = colour
    return place(group(
        ellipse(-34, -8, 24, 10, c, 4), ellipse(34, -8, 24, 10, c, 4),
        ellipse(0, -34, 52, 36, c, 4), ellipse(0, -26, 34, 22, shade(c, 1.5), 0),
        circle(-26, -70, 18, c, 4), circle(26, -70, 18, c, 4), eye(-26, -72, 11), eye(26, -72, 11),
        smile(0, -46, 24, 12, 4), cheeks(0, -48, 36, 6)), x, y, s)


def horse(x, y, s=1.0, colour="#c98a4b", mane="#6b3b1f", flip=False):
    c = colour
    parts = [rect(-62, -80, 16, 80, c, 4, 6), rect(-36, -80, 16, 80, c, 4, 6), rect(32, -80, 16, 80, c, 4, 6),
             rect(56, -80, 16, 80, c, 4, 6),
             rect(-64, -10, 20, 12, "#3a2f2a", 3, 3), rect(-38, -10, 20, 12, "#3a2f2a", 3, 3),
             rect(30, -10, 20, 12, "#3a2f2a", 3, 3), rect(54, -10, 20, 12, "#3a2f2a", 3, 3),
             path("M-70,-100 C-110,-96 -110,-40 -96,-30 C-92,-60 -84,-80 -70,-86 Z", mane, 4),
             ellipse(0, -100, 80, 40, c, 4),
             path("M40,-110 L70,-200 L110,-190 L90,-100 Z", c, 4),
             path("M70,-200 C50,-190 40,-160 34,-120 L50,-120 C56,-160 64,-180 80,-196 Z", mane, 4),
             ellipse(104, -186, 36, 24, c, 4, rot=25), ellipse(126, -172, 18, 14, shade(c, 1.3), 3, rot=25),
             poly([(80, -206), (86, -236), (96, -206)], c, 4),
             eye(96, -196, 7), ellipse(132, -174, 3, 2.5, INK, 0), smile(118, -160, 8, 5, 3)]
    return place(group(*parts), x, y, s, flip)


def hen(x, y, s=1.0, colour="#ffffff", flip=False):
    c = colour
    return place(group(
        path("M-40,-40 C-60,-60 -56,-90 -40,-86 C-40,-70 -30,-60 -20,-56 Z", shade(c, 0.85), 3.5),
        ellipse(0, -40, 42, 34, c, 4), ellipse(-6, -40, 20, 14, shade(c, 0.9), 3, rot=-15),
        circle(30, -76, 22, c, 4),
        path("M22,-96 q2,-12 8,-4 q4,-12 10,-2 q6,-8 8,4 Z", "#e63b3b", 3),
        poly([(50, -80), (64, -74), (50, -68)], "#ffb02e", 3), path("M48,-66 q4,8 -2,10 q-6,-2 2,-10", "#e63b3b", 2.5),
        eye(34, -80, 6), line(-8, -8, -10, 2, 4, "#e08a1e"), line(8, -8, 10, 2, 4, "#e08a1e")), x, y, s, flip)


def chick(x, y, s=1.0, flip=False):
    return place(group(
        circle(0, -22, 20, "#ffe14d", 3.5), circle(10, -44, 14, "#ffe14d", 3.5),
        poly([(22, -46), (32, -42), (22, -38)], "#ff9f1c", 2.5), eye(12, -48, 4.5, sw=2),
        line(-4, -2, -5, 4, 3, "#e08a1e"), line(4, -2, 5, 4, 3, "#e08a1e")), x, y, s, flip)


def duck(x, y, s=1.0, flip=False):
    return place(group(
        ellipse(0, -22, 38, 22, "#ffe14d", 4), path("M-34,-26 l-14,-10 l4,18 Z", "#ffe14d", 3.5),
        circle(22, -52, 18, "#ffe14d", 4), ellipse(44, -48, 14, 6, "#ff9f1c", 3),
        eye(24, -56, 5.5), ellipse(-6, -24, 16, 9, "#f5c92e", 3, rot=-10)), x, y, s, flip)


def snail(x, y, s=1.0, shell_col="#ff9f4a"):
    return place(group(
        path("M-50,0 Q-50,-14 -30,-14 L40,-14 Q58,-14 58,-40 L64,-40 Q70,0 40,0 Z", "#b6e37a", 4),
        circle(0, -40, 34, shell_col, 4), path("M0,-40 m-8,0 a8,8 0 1 1 16,0 a16,16 0 1 1 -32,0 a24,24 0 1 1 48,0",
                                                "none", 3.5),
        line(56, -40, 52, -62, 3), line(64, -40, 70, -60, 3), circle(52, -64, 5, INK, 0), circle(70, -62, 5, INK, 0),
        smile(58, -26, 5, 3, 2.5)), x, y, s)


def bee(x, y, s=1.0, rot=0):
    return place(group(
        ellipse(-6, -22, 12, 16, "#ffffff", 3, rot=-20, op=0.85), ellipse(8, -22, 12, 16, "#ffffff", 3, rot=20, op=0.85),
        ellipse(0, 0, 24, 18, "#ffd23f", 3.5), path("M-8,-16 q-4,16 0,32 M6,-17 q-4,17 0,34", "none", 5),
        circle(22, -4, 12, "#ffd23f", 3.5), eye(24, -6, 4.5, sw=2), path("M-24,0 l-8,0", "none", 3)), x, y, s, rot=rot)


def ladybird(x, y, s=1.0):
    return place(group(
        circle(22, -14, 10, INK, 0), path("M-22,0 a24,22 0 0 1 48,0 Z", "#e63b3b", 4),
        line(2, -22, 2, 0, 3), circle(-10, -8, 4, INK, 0), circle(14, -10, 4, INK, 0), circle(6, -16, 3, INK, 0),
        circle(-4, -16, 3, INK, 0)), x, y, s)


def mushroom(x, y, s=1.0, cap="#e84b4b"):
    return place(group(rect(-10, -30, 20, 30, "#f7ecd6", 3.5, 6),
                       path("M-34,-28 Q-34,-66 0,-66 Q34,-66 34,-28 Z", cap, 4),
                       circle(-14, -46, 6, "#fff", 0), circle(12, -52, 7, "#fff", 0), circle(20, -36, 4, "#fff", 0)),
                 x, y, s)
