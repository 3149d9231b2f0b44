"""Skies, grounds, plants and weather."""

import math
import random

from svgkit import (INK, W, H, circle, ellipse, rect, path, poly, line, group, place, star_points, shade, face, smile,
                 eye, _f)


def sky(sc, top, bottom):
    return rect(-10, -10, W + 20, H + 20, sc.linear([(0, top), (1, bottom)]), 0)


DAY = ("#4fb3f2", "#c9ecff")
MORNING = ("#7cc8f7", "#fff2c4")
SUNSET = ("#ff8a5c", "#ffe08a")
DUSK = ("#5a4da8", "#f59ac0")
NIGHT = ("#151a4a", "#3b3f8c")
SPACE = ("#0b0d2b", "#2a1a55")
SEA = ("#38b6e8", "#0b4f9c")
WINTER = ("#9fd3f5", "#eef8ff")


def sun(x, y, r=42, happy=True, colour="#ffd23f"):
    rays = []
    for i in range(12):
        a = math.radians(i * 30)
        rays.append(line(x + math.cos(a) * (r + 8), y + math.sin(a) * (r + 8),
                         x + math.cos(a) * (r + 24), y + math.sin(a) * (r + 24), 6, "#ffb52e"))
    return group(*rays, circle(x, y, r, colour, 4),
                 face(x, y + 4, r / 30) if happy else "")


def moon(x, y, r=36, happy=True):
    return group(circle(x, y, r, "#fff3b0", 4), circle(x - r * 0.35, y - r * 0.3, r * 0.16, "#f0dd8a", 0),
                 circle(x + r * 0.4, y + r * 0.35, r * 0.12, "#f0dd8a", 0),
                 face(x, y + 3, r / 32) if happy else "")


def cloud(x, y, s=1.0, colour="#ffffff"):
    return place(group(
        path("M-60,20 C-80,20 -82,-6 -58,-8 C-58,-34 -22,-40 -12,-20 C-2,-46 42,-44 44,-14 "
             "C70,-16 74,20 50,20 Z", colour, 4)), x, y, s)


def stars(seed, n=40, area=(0, 0, W, 330), big=6):
    rnd = random.Random(seed)
    out = []
    for i in range(n):
        x = rnd.uniform(area[0], area[2])
        y = rnd.uniform(area[1], area[3])
        if i < big:
            out.append(poly(star_points(x, y, 11, 5), "#fff27a", 2.5))
        else:
            out.append(circle(x, y, rnd.uniform(1.5, 3.2), "#ffffff", 0, op=rnd.uniform(0.6, 1)))
    return group(*out)


def hills(sc, y, colour, amp=30, seed=1, n=3):
    rnd = random.Random(seed)
    pts = [f"M-20,{H + 20}", f"L-20,{y}"]
    step = (W + 40) / n
    x = -20
    for i in range(n):
        cx = x + step / 2
        peak = y - amp * rnd.uniform(0.6, 1.3)
        pts.append(f"Q{_f(cx)},{_f(peak - amp * 0.6)} {_f(x + step)},{_f(y + rnd.uniform(-8, 8))}")
        x += step
    pts.append(f"L{W + 20},{H + 20} Z")
    fill = sc.linear([(0, shade(colour, 1.15)), (1, shade(colour, 0.85))])
    return path(" ".join(pts), fill, 4)


def ground(sc, y, colour, wavy=True):
    if wavy:
        d = (f"M-20,{y + 10} C{W * 0.25},{y - 14} {W * 0.5},{y + 22} {W * 0.75},{y} "
             f"S{W + 20},{y + 6} {W + 20},{y} L{W + 20},{H + 20} L-20,{H + 20} Z")
    else:
        d = f"M-20,{y} L{W + 20},{y} L{W + 20},{H + 20} L-20,{H + 20} Z"
    fill = sc.linear([(0, shade(colour, 1.1)), (1, shade(colour, 0.8))])
    return path(d, fill, 4)


def grass_tufts(seed, y0, y1, n=14, colour="#3f9b2f"):
    rnd = random.Random(seed)
    out = []
    for _ in range(n):
        x = rnd.uniform(10, W - 10)
        y = rnd.uniform(y0, y1)
        out.append(path(f"M{_f(x - 8)},{_f(y)} Q{_f(x - 6)},{_f(y - 12)} {_f(x - 10)},{_f(y - 18)} "
                        f"M{_f(x)},{_f(y)} Q{_f(x + 1)},{_f(y - 14)} {_f(x + 2)},{_f(y - 22)} "
                        f"M{_f(x + 8)},{_f(y)} Q{_f(x + 8)},{_f(y - 10)} {_f(x + 13)},{_f(y - 16)}",
                        "none", 3, colour))
    return group(*out)


def flower(x, y, colour="#ff5d8f", s=1.0, centre="#ffd23f"):
    petals = [circle(math.cos(math.radians(a)) * 9, -40 + math.sin(math.radians(a)) * 9, 8, colour, 2.5)
              for a in range(0, 360, 72)]
    return place(group(path("M0,0 Q-3,-20 0,-38", "none", 4, "#2f8a2a"),
                       ellipse(-8, -16, 8, 4, "#4cbb3c", 2.5, rot=-30),
                       *petals, circle(0, -40, 7, centre, 2.5)), x, y, s)


def flowers(seed, y0, y1, n=8, colours=("#ff5d8f", "#ffd23f", "#b06cff", "#ff8a3d", "#ffffff")):
    rnd = random.Random(seed)
    return group(*[flower(rnd.uniform(20, W - 20), rnd.uniform(y0, y1), rnd.choice(colours),
                          rnd.uniform(0.6, 0.9)) for _ in range(n)])


def tree(x, y, s=1.0, leaves="#45b540", trunk="#9a5b2e", fruit=None, shape="round"):
    parts = [rect(-11, -70, 22, 72, trunk, 4, 5)]
    if shape == "round":
        parts += [circle(-30, -92, 34, leaves, 4), circle(30, -92, 34, leaves, 4), circle(0, -120, 42, leaves, 4),
                  circle(0, -84, 30, leaves, 0)]
        if fruit:
            parts += [circle(fx, fy, 7, fruit, 2.5) for fx, fy in ((-30, -96), (18, -128), (28, -86), (-8, -108))]
    elif shape == "pine":
        parts = [rect(-9, -30, 18, 32, trunk, 4, 4),
                 poly([(-50, -24), (0, -90), (50, -24)], leaves, 4),
                 poly([(-40, -64), (0, -130), (40, -64)], leaves, 4),
                 poly([(-30, -100), (0, -160), (30, -100)], leaves, 4)]
    elif shape == "palm":
        parts = [path("M-6,0 Q-4,-70 10,-140 L22,-138 Q10,-70 10,0 Z", trunk, 4)]
        for a, l in ((-160, 70), (-120, 64), (-60, 64), (-20, 70), (-90, 50)):
            r = math.radians(a)
            ex, ey = 16 + math.cos(r) * l, -140 + math.sin(r) * l
            mx, my = 16 + math.cos(r) * l * 0.5, -140 + math.sin(r) * l * 0.5 - 18
            parts.append(path(f"M16,-140 Q{_f(mx)},{_f(my - 10)} {_f(ex)},{_f(ey + 14)} "
                              f"Q{_f(mx)},{_f(my + 12)} 16,-140 Z", leaves, 3.5))
        parts += [circle(8, -136, 8, "#8a5a2b", 3), circle(22, -134, 8, "#8a5a2b", 3)]
    return place(group(*parts), x, y, s)


def bush(x, y, s=1.0, colour="#3fa63a", berries=None):
    parts = [circle(-22, -18, 22, colour, 4), circle(22, -18, 22, colour, 4), circle(0, -30, 26, colour, 4),
             rect(-40, -20, 80, 20, colour, 0)]
    parts.append(line(-44, 0, 44, 0, 4))
    if berries:
        parts += [circle(bx, by, 5, berries, 2) for bx, by in ((-20, -24), (6, -40), (24, -18), (-4, -16))]
    return place(group(*parts), x, y, s)


def mountains(sc, y, colours=("#8d7bc4", "#a796d8"), snow=True, seed=3):
    rnd = random.Random(seed)
    out = []
    for k, colour in enumerate(colours):
        for i in range(4):
            cx = -60 + i * 260 + k * 130 + rnd.uniform(-30, 30)
            h = rnd.uniform(150, 230) - k * 40
            w = rnd.uniform(170, 230)
            out.append(poly([(cx - w, y), (cx, y - h), (cx + w, y)], colour, 4))
            if snow:
                out.append(poly([(cx - w * 0.28, y - h * 0.72), (cx, y - h), (cx + w * 0.28, y - h * 0.72),
                                 (cx + w * 0.12, y - h * 0.66), (cx, y - h * 0.74), (cx - w * 0.12, y - h * 0.66)],
                                "#ffffff", 3))
    return group(*out)


def rainbow(cx, cy, r=260, width=16):
    cols = ["#ff4d4d", "#ff9f1c", "#ffe14d", "#4cd964", "#3ba7ff", "#8f5bff"]
    out = []
    for i, c in enumerate(cols):
        rr = r - i * width
        out.append(path(f"M{cx - rr},{cy} A{rr},{rr} 0 0 1 {cx + rr},{cy}", "none", width + 0.5, c))
    return group(*out)


def water(sc, y, colour="#2f9be0", waves=True):
    fill = sc.linear([(0, shade(colour, 1.15)), (1, shade(colour, 0.7))])
    d = f"M-20,{y}"
    x = -20
    while x < W + 20:
        d += f" q20,-12 40,0 q20,12 40,0"
        x += 80
    d += f" L{W + 40},{H + 20} L-20,{H + 20} Z"
    out = [path(d, fill, 4)]
    if waves:
        rnd = random.Random(y)
        for _ in range(8):
            wx, wy = rnd.uniform(20, W - 60), rnd.uniform(y + 30, H - 20)
            out.append(path(f"M{_f(wx)},{_f(wy)} q12,-8 24,0 q12,8 24,0", "none", 3, "#ffffff", op=0.6))
    return group(*out)


def snowflakes(seed, n=40, op=0.95):
    rnd = random.Random(seed)
    return group(*[circle(rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(3, 7), "#ffffff", 1.5, "#b7d3ea",
                          op=op) for _ in range(n)])


def raindrops(seed, n=40):
    rnd = random.Random(seed)
    out = []
    for _ in range(n):
        x, y = rnd.uniform(0, W), rnd.uniform(0, 380)
        out.append(path(f"M{_f(x)},{_f(y)} q-5,10 0,13 q5,-3 0,-13 Z", "#7fc8ff", 2, "#3a86c8"))
    return group(*out)


def butterfly(x, y, s=1.0, colour="#ff6fb5", rot=-10):
    return place(group(
        ellipse(-16, -10, 16, 14, colour, 3, rot=-20), ellipse(16, -10, 16, 14, colour, 3, rot=20),
        ellipse(-12, 10, 11, 9, shade(colour, 1.3), 3, rot=20), ellipse(12, 10, 11, 9, shade(colour, 1.3), 3, rot=-20),
        circle(-16, -10, 5, "#ffffff", 0, op=0.7), circle(16, -10, 5, "#ffffff", 0, op=0.7),
        ellipse(0, 0, 4, 16, INK, 0), path("M-2,-15 Q-8,-28 -12,-28 M2,-15 Q8,-28 12,-28", "none", 2.5)),
        x, y, s, rot=rot)


def fence(y, colour="#f2e1c0", x0=-10, x1=W + 10, h=60):
    out = [rect(x0, y - h * 0.7, x1 - x0, 10, colour, 3), rect(x0, y - h * 0.35, x1 - x0, 10, colour, 3)]
    x = x0 + 10
    while x < x1:
        out.append(path(f"M{x},{y} L{x},{y - h} L{x + 10},{y - h - 10} L{x + 20},{y - h} L{x + 20},{y} Z", colour, 3))
        x += 42
    return group(*out)


def rock(x, y, s=1.0, colour="#9a9aa6"):
    return place(group(path("M-40,0 Q-44,-26 -20,-34 Q0,-48 22,-32 Q44,-24 40,0 Z", colour, 4),
                       path("M-18,-24 Q-6,-30 6,-26", "none", 3, "#ffffff", op=0.5)), x, y, s)


def bubbles(seed, n=14, area=(0, 0, W, H)):
    rnd = random.Random(seed)
    out = []
    for _ in range(n):
        x, y, r = rnd.uniform(area[0], area[2]), rnd.uniform(area[1], area[3]), rnd.uniform(5, 13)
        out.append(circle(x, y, r, "#ffffff", 2.5, "#ffffff", op=0.35))
        out.append(circle(x - r * 0.35, y - r * 0.35, r * 0.25, "#ffffff", 0, op=0.9))
    return group(*out)


def seaweed(x, y, s=1.0, colour="#2fb36b", h=140):
    d = f"M0,0 Q-18,{-h * 0.25} 0,{-h * 0.5} Q18,{-h * 0.75} 0,{-h} Q26,{-h * 0.75} 14,{-h * 0.5} Q-4,{-h * 0.25} 14,0 Z"
    return place(path(d, colour, 3.5), x, y, s)


def coral(x, y, s=1.0, colour="#ff6f91"):
    d = ("M-8,0 L-8,-40 Q-30,-50 -30,-80 Q-30,-90 -22,-90 Q-14,-90 -16,-78 Q-14,-60 -4,-56 L-4,-96 "
         "Q-4,-108 4,-108 Q12,-108 12,-96 L12,-60 Q24,-64 24,-84 Q24,-94 32,-94 Q40,-94 38,-82 "
         "Q36,-52 12,-42 L12,0 Z")
    return place(path(d, colour, 3.5), x, y, s)


def shell(x, y, s=1.0, colour="#ffb3c6"):
    return place(group(path("M-20,0 Q-24,-26 0,-30 Q24,-26 20,0 Z", colour, 3),
                       path("M0,-28 L0,-2 M-10,-25 L-6,-2 M10,-25 L6,-2", "none", 2.5)), x, y, s)


def leaf(x, y, s=1.0, colour="#e8742b", rot=0):
    return place(group(path("M0,-16 Q14,-6 0,16 Q-14,-6 0,-16 Z", colour, 2.5),
                       line(0, -12, 0, 14, 2)), x, y, s, rot=rot)


def volcano(x, y, s=1.0, smoke=True):
    parts = [poly([(-150, 0), (-40, -170), (40, -170), (150, 0)], "#8a5a44", 4),
             path("M-40,-170 Q-20,-150 -30,-120 Q-10,-130 0,-100 Q8,-130 24,-118 Q16,-150 40,-170 Z", "#ff6a2a", 3.5),
             ellipse(0, -170, 40, 10, "#ffb02e", 3.5)]
    if smoke:
        parts += [circle(-10, -205, 22, "#cfc6c0", 3.5), circle(18, -235, 28, "#dcd4cf", 3.5),
                  circle(-6, -272, 32, "#e9e3df", 3.5)]
    return place(group(*parts), x, y, s)


def fern(x, y, s=1.0, colour="#2e9e48"):
    out = [path("M0,0 Q-10,-60 10,-120", "none", 4, "#22733a")]
    for i in range(7):
        t = i / 7
        bx, by = -5 * t + 2, -18 - t * 95
        out.append(ellipse(bx - 16, by, 17 - t * 8, 6, colour, 2.5, rot=-25))
        out.append(ellipse(bx + 16, by - 4, 17 - t * 8, 6, colour, 2.5, rot=25))
    return place(group(*out), x, y, s)


def house(x, y, s=1.0, wall="#ffd7a8", roof="#e2473c", door="#8a4f2a"):
    return place(group(
        rect(-70, -100, 140, 100, wall, 4), poly([(-86, -96), (0, -170), (86, -96)], roof, 4),
        rect(-18, -58, 36, 58, door, 4, 6), circle(10, -30, 3, "#ffd23f", 0),
        rect(-58, -82, 30, 28, "#9fe0ff", 4), rect(28, -82, 30, 28, "#9fe0ff", 4),
        line(-43, -82, -43, -54, 3), line(43, -82, 43, -54, 3),
        rect(36, -160, 20, 36, "#b5533a", 4)), x, y, s)


def barn(x, y, s=1.0):
    return place(group(
        rect(-100, -140, 200, 140, "#d93b30", 4),
        poly([(-116, -134), (-70, -200), (70, -200), (116, -134)], "#8c2b22", 4),
        rect(-40, -100, 80, 100, "#f7efe0", 4), path("M-40,-100 L40,0 M40,-100 L-40,0", "none", 4),
        rect(-22, -180, 44, 34, "#f7efe0", 4), rect(-14, -174, 28, 24, "#5a3a2a", 0),
        line(-100, -70, -60, -70, 4), line(60, -70, 100, -70, 4)), x, y, s)


def city(seed, y, colours=("#8fa7d9", "#a9b9e6", "#c2a9e0", "#9fd0c9"), night=False):
    rnd = random.Random(seed)
    out = []
    x = -10
    while x < W + 10:
        w = rnd.uniform(60, 110)
        h = rnd.uniform(90, 220)
        c = rnd.choice(colours)
        out.append(rect(x, y - h, w, h + 4, c, 4, 4))
        for wy in range(int(y - h + 16), int(y - 20), 30):
            for wx in range(int(x + 12), int(x + w - 20), 24):
                lit = night and rnd.random() < 0.6
                out.append(rect(wx, wy, 12, 16, "#ffe97a" if lit else ("#5a6a9a" if night else "#eaf6ff"), 2.5, 2))
        x += w + rnd.uniform(4, 20)
    return group(*out)


def road(sc, y, h=90, colour="#5a5a66"):
    out = [rect(-10, y, W + 20, h, colour, 4), rect(-10, y - 10, W + 20, 12, "#b8b8c4", 4)]
    for x in range(0, W, 90):
        out.append(rect(x + 10, y + h / 2 - 4, 50, 8, "#ffffff", 0))
    return group(*out)


def rails(y):
    out = [rect(-10, y, W + 20, 10, "#8a6a4a", 3)]
    for x in range(-10, W + 20, 34):
        out.append(rect(x, y + 6, 12, 14, "#6b4a2a", 2.5))
    out.append(line(-10, y + 4, W + 10, y + 4, 5, "#6a6a75"))
    return group(*out)


def lighthouse(x, y, s=1.0):
    return place(group(
        path("M-40,0 L-26,-200 L26,-200 L40,0 Z", "#ffffff", 4),
        path("M-36,-50 L36,-50 L33,-90 L-33,-90 Z M-30,-130 L30,-130 L28,-165 L-28,-165 Z", "#e8302e", 4),
        rect(-30, -236, 60, 36, "#ffe97a", 4, 4), path("M-38,-236 L0,-266 L38,-236 Z", "#e8302e", 4),
        path("M30,-226 L140,-250 L140,-190 L30,-214 Z", "#fff8a0", 0, op=0.5)), x, y, s)


def palm_island(sc, x, y, s=1.0):
    return place(group(ellipse(0, 0, 120, 26, "#f2cf7a", 4), tree(10, 6, 0.9, "#45b540", "#b07a3e", shape="palm")),
                 x, y, s)


def hay(x, y, s=1.0):
    return place(group(ellipse(0, -36, 44, 38, "#f2cf5a", 4),
                       path("M-30,-50 q30,-10 60,0 M-36,-30 q36,-10 72,0 M-30,-12 q30,-8 60,0", "none", 3, "#c99a2a")),
                 x, y, s)


def puddle(x, y, s=1.0, colour="#7fc8ff"):
    return place(ellipse(0, 0, 80, 16, colour, 3.5), x, y, s)


def lily(x, y, s=1.0):
    return place(group(path("M0,0 L60,-6 A60,18 0 1 1 56,12 Z", "#4cbb3c", 3.5),
                       circle(20, -8, 10, "#ff9fc8", 3)), x, y, s)


def bamboo(x, y, h=300, s=1.0):
    out = []
    for i in range(int(h / 50)):
        out.append(rect(-10, -50 * (i + 1), 20, 50, "#7cc84a", 3.5, 4))
    out.append(ellipse(18, -h * 0.6, 22, 7, "#4cbb3c", 3, rot=-30))
    out.append(ellipse(-18, -h * 0.8, 22, 7, "#4cbb3c", 3, rot=30))
    return place(group(*out), x, y, s)


def carrot(x, y, s=1.0, rot=0):
    return place(group(path("M-8,-30 Q0,-40 8,-30 L0,10 Z", "#ff8a1c", 3.5),
                       path("M0,-34 l-8,-18 M0,-34 l0,-20 M0,-34 l8,-18", "none", 4, "#3f9b2f")), x, y, s, rot=rot)


def ball(x, y, r=24, colours=("#ff4d4d", "#ffffff", "#3b7dd8")):
    a, b, c = colours
    return group(circle(x, y, r, a, 4), path(f"M{x - r},{y} Q{x},{y - r * 0.6} {x + r},{y}", "none", r * 0.35, b),
                 circle(x, y, r, "none", 4))


def flag(x, y, s=1.0, colour="#ff4d4d"):
    return place(group(line(0, 0, 0, -110, 5), path("M0,-110 L60,-96 L0,-80 Z", colour, 4)), x, y, s)


def honey_pot(x, y, s=1.0):
    return place(group(path("M-30,0 Q-40,-40 -24,-56 L24,-56 Q40,-40 30,0 Z", "#e0a43a", 4),
                       rect(-30, -66, 60, 14, "#c9862a", 4, 5), path("M-20,-56 q4,16 10,0 q6,20 12,0", "#ffd23f", 3)),
                 x, y, s)


def cheese(x, y, s=1.0):
    return place(group(poly([(-40, 0), (40, 0), (40, -40), (-40, -16)], "#ffd23f", 4),
                       circle(-10, -14, 6, "#e0b020", 0), circle(18, -24, 7, "#e0b020", 0)), x, y, s)


def acacia(x, y, s=1.0):
    return place(group(path("M-8,0 L-4,-90 L-40,-130 M-4,-90 L30,-124", "none", 12, "#7a4a2a"),
                       ellipse(0, -140, 110, 26, "#6aa63a", 4)), x, y, s)
