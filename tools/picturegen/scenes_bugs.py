"""The garden bugs pack: bees, butterflies, ladybirds and their friends, seen up close."""

import math
import random

from svgkit import cheeks, circle, ellipse, eye, group, INK, line, path, place, poly, rect, shade, smile, star_points
from nature import (bush, cloud, flag, flowers, grass_tufts, ground, hills, honey_pot, lily, moon, puddle, rainbow,
                    raindrops, sky, stars, sun, tree)
from animals import bee, ladybird, snail, frog, mushroom, duck
from nature import butterfly as _butterfly
from scenes_cats import sunflower

LEAF = "#4cbb3c"


def big_leaf(x, y, s=1.0, colour=LEAF, rot=0):
    return place(group(path("M-160,0 Q-80,-110 80,-80 Q170,-60 190,0 Q170,60 80,80 Q-80,110 -160,0 Z", colour, 5),
                       path("M-160,0 L180,0", "none", 4, shade(colour, 0.75)),
                       *[path(f"M{x0},0 q30,-30 60,-44 M{x0},0 q30,30 60,44", "none", 3, shade(colour, 0.75))
                         for x0 in (-100, -30, 40)]), x, y, s, rot=rot)


def big_flower(x, y, s=1.0, colour="#ff5d8f", centre="#ffd23f"):
    petals = [ellipse(math.cos(math.radians(a)) * 60, math.sin(math.radians(a)) * 60, 46, 30, colour, 4, rot=a)
              for a in range(0, 360, 60)]
    return place(group(*petals, circle(0, 0, 40, centre, 4),
                       *[circle(math.cos(math.radians(a)) * 20, math.sin(math.radians(a)) * 20, 4, shade(centre, 0.8), 0)
                         for a in range(0, 360, 45)]), x, y, s)


def stem(x0, y0, x1, y1, w=10):
    return path(f"M{x0},{y0} Q{(x0 + x1) / 2 - 30},{(y0 + y1) / 2} {x1},{y1}", "none", w, "#3f9b2f")


def caterpillar(x, y, s=1.0, colour="#7ed957", n=6, flip=False):
    parts = []
    for i in range(n - 1, -1, -1):
        bx = -i * 30
        by = -20 - (10 if i % 2 else 0)
        parts.append(circle(bx, by, 22, colour if i % 2 else shade(colour, 0.85), 4))
        parts.append(line(bx, by + 20, bx, by + 28, 4))
    parts += [circle(26, -40, 28, "#ffd23f", 4), line(16, -66, 8, -88, 4), line(36, -66, 44, -88, 4),
              circle(8, -90, 5, "#e8302e", 2.5), circle(44, -90, 5, "#e8302e", 2.5),
              eye(16, -46, 7), eye(38, -46, 7), smile(28, -30, 8, 5, 3), cheeks(28, -34, 18, 4)]
    return place(group(*parts), x, y, s, flip)


def ant(x, y, s=1.0, colour="#c0392b", flip=False, carry=None):
    parts = [path("M-30,0 l-10,14 M-6,-4 l0,18 M16,0 l10,14", "none", 4)]
    parts += [ellipse(-34, -14, 18, 14, colour, 3.5), circle(-6, -16, 10, colour, 3.5), circle(20, -24, 14, colour, 3.5),
              path("M24,-36 q6,-16 16,-18 M16,-36 q0,-16 -6,-22", "none", 3), eye(24, -26, 4.5, sw=2)]
    if carry:
        parts.append(carry)
    return place(group(*parts), x, y, s, flip)


def dragonfly(x, y, s=1.0, colour="#3bb0ff", rot=0):
    return place(group(
        ellipse(-20, -22, 36, 10, "#ffffff", 3, rot=-20, op=0.8), ellipse(22, -22, 36, 10, "#ffffff", 3, rot=20, op=0.8),
        ellipse(-18, -6, 30, 8, "#ffffff", 3, rot=-8, op=0.8), ellipse(18, -6, 30, 8, "#ffffff", 3, rot=8, op=0.8),
        rect(-5, -10, 10, 90, colour, 3.5, 5), circle(0, -20, 13, colour, 3.5), eye(-6, -24, 5, sw=2), eye(6, -24, 5, sw=2)),
        x, y, s, rot=rot)


def firefly(x, y, s=1.0):
    return place(group(circle(0, 10, 26, "#fff27a", 0, op=0.35), ellipse(0, 6, 10, 12, "#fff27a", 3),
                       ellipse(0, -8, 8, 9, "#5a4a3a", 3), ellipse(-10, -10, 10, 5, "#ffffff", 2, op=0.8),
                       ellipse(10, -10, 10, 5, "#ffffff", 2, op=0.8), eye(-3, -10, 2.6, sw=1.2), eye(3, -10, 2.6, sw=1.2)),
                 x, y, s)


def web(cx, cy, r=160):
    out = []
    for i in range(8):
        a = math.radians(i * 45)
        out.append(line(cx, cy, cx + math.cos(a) * r, cy + math.sin(a) * r, 2.5, "#ffffff", op=0.9))
    for k in range(1, 5):
        rr = r * k / 4.4
        pts = [(cx + math.cos(math.radians(i * 45)) * rr, cy + math.sin(math.radians(i * 45)) * rr) for i in range(9)]
        out.append(path("M" + " L".join(f"{px:.1f},{py:.1f}" for px, py in pts), "none", 2.5, "#ffffff", op=0.9))
    out += [circle(cx + 60, cy - 30, 5, "#bfeaff", 1.5, "#ffffff"), circle(cx - 50, cy + 50, 4, "#bfeaff", 1.5, "#ffffff")]
    return group(*out)


def spider(x, y, s=1.0, colour="#8a5ad0"):
    legs = []
    for side in (-1, 1):
        for i in range(4):
            a = -40 + i * 26
            legs.append(path(f"M{side * 20},0 q{side * 30},{a - 20} {side * 50},{a + 20}", "none", 5))
    return place(group(*legs, circle(0, 0, 30, colour, 4), circle(0, -34, 20, colour, 4),
                       eye(-8, -38, 6, sw=2), eye(8, -38, 6, sw=2), smile(0, -26, 6, 4, 2.5), cheeks(0, -28, 14, 4)), x, y, s)


def worm(x, y, s=1.0, colour="#ff8fb8"):
    return place(group(path("M-60,0 Q-40,-30 -20,0 Q0,30 20,0 Q30,-20 40,-40", "none", 22, INK),
                       path("M-60,0 Q-40,-30 -20,0 Q0,30 20,0 Q30,-20 40,-40", "none", 15, colour),
                       circle(44, -46, 16, colour, 4), eye(40, -50, 5, sw=2), eye(52, -50, 5, sw=2), smile(47, -40, 5, 3, 2.5)),
                 x, y, s)


def apple(x, y, s=1.0, hole=False):
    return place(group(path("M0,-70 C-60,-100 -90,-20 -50,20 C-30,40 -10,30 0,24 C10,30 30,40 50,20 C90,-20 60,-100 0,-70 Z",
                            "#e8302e", 5), path("M0,-70 q0,-20 10,-30", "none", 6, "#6a3a1a"),
                       ellipse(24, -90, 18, 8, LEAF, 3, rot=-20), ellipse(-30, -40, 10, 16, "#ffffff", 0, op=0.4),
                       circle(20, -10, 20, "#fff3d6", 4) if hole else ""), x, y, s)


def grasshopper(x, y, s=1.0, colour="#7ed957", rot=0):
    return place(group(path("M-40,-10 L-70,-60 L-20,-20", "none", 6, shade(colour, 0.8)),
                       path("M-20,-14 L-50,20 M0,-14 L-10,20", "none", 4),
                       ellipse(-20, -20, 50, 16, colour, 4), circle(36, -30, 18, colour, 4),
                       path("M40,-46 q10,-30 40,-40 M30,-46 q0,-30 20,-50", "none", 3), eye(40, -34, 6, sw=2),
                       smile(44, -22, 5, 3, 2.5)), x, y, s, rot=rot)


def beetle(x, y, s=1.0, colour="#3b7dd8"):
    return place(group(path("M-30,-6 l-16,12 M0,-4 l0,16 M30,-6 l16,12", "none", 4),
                       ellipse(0, -30, 40, 32, colour, 4), line(0, -60, 0, 0, 3), circle(0, -64, 16, "#2b2b33", 4),
                       ellipse(-16, -40, 8, 10, "#ffffff", 0, op=0.4), eye(-6, -66, 5, sw=2), eye(6, -66, 5, sw=2)), x, y, s)


def cricket_violin(x, y, s=1.0):
    return place(group(grasshopper(0, 0, 1.0, "#9bd85a"),
                       place(group(ellipse(0, 0, 16, 24, "#c9863a", 3.5), rect(-3, -50, 6, 36, "#6a3a1a", 2)), 50, -30, 0.9, rot=-30),
                       line(30, -70, 80, 0, 3, "#8a5a3a")), x, y, s)


def beehive(x, y, s=1.0):
    return place(group(line(0, -160, 0, -130, 5, "#6a3a1a"),
                       *[ellipse(0, -110 + i * 26, 40 + i * 6, 16, "#ffc93c", 4) for i in range(5)],
                       path("M-10,0 L-10,-16 Q0,-26 10,-16 L10,0 Z", "#3a2418", 3)), x, y, s)


def lantern(x, y, s=1.0):
    return place(group(line(0, -120, 0, -90, 4), circle(0, -40, 60, "#fff27a", 0, op=0.3),
                       rect(-24, -90, 48, 70, "#fff6c0", 4, 8), rect(-30, -96, 60, 10, "#8a5a3a", 4, 4),
                       rect(-30, -22, 60, 10, "#8a5a3a", 4, 4)), x, y, s)


def b_beehive(sc):
    sc.add(sky(sc, "#a8e6ff", "#ffffff"), sun(650, 80, 40), path("M-10,140 Q200,120 330,150", "none", 22, "#8a5a3a"),
           beehive(250, 300, 1.2), ground(sc, 380, "#7cc84a"), flowers(301, 400, 508, 12),
           bee(420, 200, 1.8), bee(580, 300, 1.1, 15), bee(130, 330, 0.9, -15), honey_pot(640, 480, 1.2))


def b_butterfly(sc):
    sc.add(sky(sc, "#c8f4ff", "#fffbe8"), stem(384, 520, 384, 330, 14), big_leaf(300, 440, 0.6, rot=-30),
           big_flower(330, 320, 1.5, "#ff8fb8"), place(_butterfly(0, 0, 1.0, "#b06cff"), 580, 150, 2.6, rot=15),
           big_flower(90, 460, 0.6, "#ffd23f", "#ff8a1c"), big_flower(690, 440, 0.7, "#3bb0ff"))


def b_ladybird_leaf(sc):
    sc.add(sky(sc, "#b8f0c8", "#f8fff0"), big_leaf(384, 300, 1.8, "#5cc84a", rot=-10),
           place(ladybird(0, 0), 384, 300, 4.0), circle(150, 220, 14, "#bfeaff", 3, "#ffffff"),
           circle(620, 360, 10, "#bfeaff", 3, "#ffffff"), ladybird(650, 150, 1.5))


def b_caterpillar(sc):
    sc.add(sky(sc, "#9fe0ff", "#f0fff0"), path("M-10,420 Q380,380 780,430 L780,520 L-10,520 Z", "#6a4a2a", 4),
           big_leaf(400, 360, 1.6, "#7ed957", rot=-8), path("M560,300 a30,30 0 0 1 40,40 Z", "#ffffff", 0),
           caterpillar(420, 330, 1.6), sun(100, 80, 36))


def b_snail_rainbow(sc):
    sc.add(sky(sc, "#8fd3ff", "#e8f8ff"), rainbow(384, 400, 330, 18), cloud(150, 100), cloud(650, 90, 0.9),
           ground(sc, 380, "#74c44a"), snail(380, 480, 2.2, "#ff9f4a"), mushroom(140, 480, 1.4), flowers(305, 430, 508, 6),
           puddle(620, 470, 1.0))


def b_ants(sc):
    sc.add(sky(sc, "#ffe9a8", "#fffbe8"), sun(650, 80, 40), ground(sc, 330, "#a6dc6a"),
           path("M20,440 Q140,260 260,440 Z", "#c9884a", 4), path("M120,440 Q140,390 160,440 Z", "#3a2418", 0),
           *[ant(320 + i * 130, 450 - (i % 2) * 10, 1.6, carry=place(
               [circle(0, 0, 12, c, 3), ellipse(0, 0, 18, 10, c, 3), poly(star_points(0, 0, 14, 6), c, 3)][i % 3], 20, -48))
             for i, c in enumerate(("#e8302e", "#ffd23f", "#4cd964", "#3bb0ff"))],
           flowers(306, 470, 508, 6))


def b_dragonfly(sc):
    sc.add(sky(sc, "#8fe0ff", "#eafff0"), ground(sc, 270, "#6cbf4a"), ellipse(384, 420, 420, 120, "#3ba7e6", 4),
           lily(220, 440, 1.6), lily(520, 400, 1.2), lily(640, 470, 0.9),
           place(group(line(0, 0, 0, -120, 4, "#3f7a3a"), ellipse(0, -130, 9, 26, "#7a4a2a", 3)), 80, 400),
           dragonfly(400, 200, 1.9, "#3bb0ff", -10), dragonfly(640, 140, 0.9, "#ff5d8f", 20))


def b_fireflies(sc):
    sc.add(sky(sc, "#101848", "#3a3f8c"), stars(308, 40), moon(640, 90, 36), hills(sc, 330, "#24503f", 30, seed=308),
           ground(sc, 380, "#2f6a4a"), grass_tufts(308, 390, 505, 16, "#4a9a5a"),
           *[firefly(x, y, s) for x, y, s in ((200, 240, 1.8), (400, 300, 1.4), (560, 220, 2.0), (300, 160, 1.0),
                                              (660, 340, 1.2), (120, 380, 1.0), (480, 420, 1.3))])


def b_spider(sc):
    sc.add(sky(sc, "#ffd59a", "#fff6e0"), sun(650, 90, 40), line(160, 40, 160, 520, 12, "#8a5a3a"),
           line(620, 40, 620, 520, 12, "#8a5a3a"), web(390, 240, 210), spider(390, 250, 1.4),
           ground(sc, 450, "#8ccc55"), flowers(309, 470, 508, 6), bee(700, 160, 0.7))


def b_worm_apple(sc):
    sc.add(sky(sc, "#b8f0ff", "#ffffff"), tree(130, 400, 1.3, fruit="#e8302e"), ground(sc, 380, "#7cc84a"),
           apple(430, 450, 2.3, hole=True), worm(476, 434, 1.0), apple(660, 480, 0.8), ladybird(250, 480, 1.2))


def b_grasshopper(sc):
    sc.add(sky(sc, "#a0e8ff", "#ffffff"), sun(100, 80, 40), ground(sc, 440, "#7cc84a"),
           *[path(f"M{x},520 Q{x + 10},{400 - (x * 7) % 120} {x + 24},{300 - (x * 13) % 140}", "none", 8,
                  ("#3f9b2f", "#5cc84a", "#2e8a3a")[(x // 30) % 3]) for x in range(0, 780, 30)],
           grasshopper(380, 250, 2.2, "#9bd85a", -15), butterfly_small(640, 150))


def butterfly_small(x, y):
    return _butterfly(x, y, 0.9, "#ffb02e")


def b_beetle(sc):
    sc.add(sky(sc, "#ffc8e0", "#fff8f8"), sun(110, 80, 40), hills(sc, 300, "#c6ec8a", 25, seed=311),
           ground(sc, 330, "#8ccc55"), bush(620, 340, 1.4, berries="#b06cff"), flowers(411, 340, 420, 8),
           beetle(330, 480, 2.2, "#3b7dd8"), circle(520, 450, 40, "#b06cff", 4), circle(506, 436, 10, "#ffffff", 0, op=0.6),
           mushroom(120, 480, 1.0, "#ffb02e"), flowers(311, 460, 508, 5))


def b_bee_honey(sc):
    sc.add(sky(sc, "#fff0a8", "#fffbe8"), *[poly([(x + 30 * math.cos(math.radians(a)), y + 30 * math.sin(math.radians(a)))
                                                  for a in range(0, 360, 60)], "#ffd23f", 4)
                                            for x in range(30, 800, 90) for y in (40, 118, 196)],
           ground(sc, 300, "#8ccc55"), honey_pot(300, 480, 2.4), bee(520, 330, 2.4), flowers(312, 440, 508, 6))


def b_cocoon(sc):
    sc.add(sky(sc, "#b0f0e0", "#ffffff"), path("M-10,120 Q400,90 780,140", "none", 20, "#8a5a3a"),
           caterpillar(170, 400, 1.0), place(group(line(0, 0, 0, 40, 3), ellipse(0, 80, 30, 50, "#c9a86a", 4),
                                                    path("M-24,60 q24,10 48,0 M-26,90 q26,10 52,0", "none", 3)), 400, 104),
           _butterfly(620, 300, 2.2, "#ff6fb5"), ground(sc, 460, "#7cc84a"), flowers(313, 480, 508, 6))


def b_snail_race(sc):
    sc.add(sky(sc, "#8fd8ff", "#f0fff0"), cloud(200, 80), ground(sc, 330, "#8ccc55"),
           rect(-10, 360, 790, 40, "#e8d8b0", 0), rect(-10, 440, 790, 40, "#e8d8b0", 0),
           line(660, 340, 660, 500, 8, "#ffffff"), *[rect(650, y, 20, 20, "#2b2b33" if (y // 20) % 2 else "#ffffff", 0)
                                                     for y in range(340, 500, 20)],
           snail(300, 400, 1.3, "#ff5d8f"), snail(430, 480, 1.3, "#3bb0ff"), flag(720, 360, 0.9, "#ffd23f"))


def b_mushroom_bugs(sc):
    sc.add(sky(sc, "#c0e8ff", "#f8fff0"), tree(640, 400, 1.3, "#2e9e48", shape="pine"), ground(sc, 380, "#74c44a"),
           mushroom(330, 480, 3.6), ladybird(280, 330, 1.3), ladybird(390, 300, 1.1), ladybird(360, 470, 1.0),
           snail(560, 480, 0.9), mushroom(120, 480, 1.2, "#ffb02e"))


def b_cricket(sc):
    sc.add(sky(sc, "#2a1a66", "#8a5ad0"), stars(317, 40), moon(120, 90, 36), ground(sc, 380, "#3a6a4a"),
           place(group(circle(0, 0, 90, "#ffd23f", 0, op=0.15)), 384, 300),
           cricket_violin(384, 360, 1.8), *[path(f"M{x},{y} q8,-16 16,0 l0,-30", "none", 4, "#ffffff")
                                           for x, y in ((560, 200), (620, 260), (200, 240))],
           big_leaf(384, 440, 1.0, "#3f9b5a"))


def b_lavender(sc):
    sc.add(sky(sc, "#ffd8f0", "#fff8fc"), sun(650, 90, 40), hills(sc, 300, "#c8b0e8", 20, seed=318),
           ground(sc, 330, "#8fbf5a"))
    for row in range(5):
        for i in range(12):
            x = -10 + i * 70 + (row % 2) * 35
            y = 350 + row * 36
            sc.add(line(x, y, x, y - 40, 4, "#5a8a3a"), ellipse(x, y - 48, 7, 18, "#9b6bff", 2.5))
    sc.add(_butterfly(250, 200, 1.8, "#ffd23f"), _butterfly(520, 150, 1.3, "#3bb0ff", 15), bee(620, 260, 1.0))


def b_dragonfly_frog(sc):
    sc.add(sky(sc, "#c8f0ff", "#ffffff"), ground(sc, 320, "#7cc84a"), ellipse(384, 470, 420, 90, "#3ba7e6", 4),
           lily(330, 470, 2.4), frog(330, 460, 1.6, "#5cc94a"), dragonfly(600, 200, 1.6, "#ff9f1c", 15),
           place(group(line(0, 0, 0, -150, 4, "#3f7a3a"), ellipse(0, -160, 9, 26, "#7a4a2a", 3)), 680, 420))


def b_moth(sc):
    sc.add(sky(sc, "#1a2050", "#4a3a8a"), stars(320, 30), rect(560, 80, 14, 440, "#3a3a46", 4), lantern(567, 200, 1.6),
           ground(sc, 440, "#2f5a4a"),
           place(_butterfly(0, 0, 1.0, "#e0c8a0"), 380, 220, 2.2, rot=10), firefly(200, 380, 1.2), firefly(700, 420, 1.0))


def b_sunflower_bee(sc):
    sc.add(sky(sc, "#6ec8ff", "#fff8d0"), place(sunflower(0, 0, 1.0), 384, 560, 3.0), bee(560, 170, 1.8),
           bee(170, 300, 1.0, -20), cloud(140, 80, 0.7))


def b_ant_umbrella(sc):
    sc.add(sky(sc, "#8aa0c8", "#dde6f4"), cloud(200, 70, 1.0, "#e6ebf5"), cloud(560, 60, 1.1, "#e6ebf5"),
           raindrops(321, 40), ground(sc, 400, "#86c45a"), puddle(560, 470, 1.4),
           place(group(line(0, 0, 0, -150, 5, "#3f9b2f"),
                       path("M-110,-150 Q0,-250 110,-150 Q0,-180 -110,-150 Z", LEAF, 4),
                       path("M-100,-154 L100,-154", "none", 3, shade(LEAF, 0.75))), 360, 470, 1.0),
           ant(360, 480, 1.8, "#e8302e"), snail(620, 470, 0.7))


def b_leaf_boat(sc):
    sc.add(sky(sc, "#a0e0ff", "#ffffff"), sun(650, 80, 40), ground(sc, 330, "#7cc84a"),
           ellipse(384, 440, 380, 90, "#5ab8ec", 4),
           place(group(big_leaf(0, 0, 0.8, "#ffb02e"), line(0, -10, 0, -120, 4, "#6a3a1a"),
                       path("M4,-116 L70,-70 L4,-40 Z", "#ffffff", 3.5), ladybird(-50, -6, 1.6)), 384, 430, 1.0),
           duck(640, 440, 0.7), flowers(322, 480, 508, 4))


def b_party(sc):
    sc.add(sky(sc, "#ffe6f0", "#fffbe8"), ground(sc, 360, "#8ccc55"), stem(384, 520, 384, 280, 16),
           big_leaf(300, 400, 0.5, rot=-40), big_leaf(470, 380, 0.5, rot=200), big_flower(384, 240, 1.3, "#ff5d5d"),
           bee(200, 160, 1.2), _butterfly(590, 140, 1.3, "#3bb0ff"), ladybird(130, 470, 1.4), snail(620, 480, 1.0),
           caterpillar(240, 480, 0.6), dragonfly(660, 320, 0.8, "#b06cff"),
           *[poly(star_points(x, y, 10, 4), c, 2) for x, y, c in ((100, 80, "#ffd23f"), (680, 60, "#ff8fb8"), (300, 60, "#6ac8ff"))])


BUGS = [b_beehive, b_butterfly, b_ladybird_leaf, b_caterpillar, b_snail_rainbow, b_ants, b_dragonfly, b_fireflies,
        b_spider, b_worm_apple, b_grasshopper, b_beetle, b_bee_honey, b_cocoon, b_snail_race, b_mushroom_bugs,
        b_cricket, b_lavender, b_dragonfly_frog, b_moth, b_sunflower_bee, b_ant_umbrella, b_leaf_boat, b_party]
