"""The dogs pack: thirty pictures of dogs at work and at play."""

import math
import random

from svgkit import circle, ellipse, group, INK, line, path, place, poly, rect, shade, star_points
from nature import (ball, barn, bush, butterfly, carrot, city, cloud, fence, flag, flower, flowers, ground, hills,
                    house, lily, moon, mountains, NIGHT, palm_island, rails, road, shell, sky, snowflakes, stars, sun,
                    tree, water, WINTER)
from animals import bird, chick, critter, duck, frog, owl
from vehicles import boat, car, car_face, fire_engine, train, wheel
from seasons import sled
from sea import fish
from dinos import egg

TAN = "#d9a066"
BROWN = "#8a5a3a"
GOLD = "#f2c46b"
WHITE = "#f8f8f8"
BLACKDOG = "#3a3a46"
GREYDOG = "#b8b8c4"


def dog(colour, x, y, s=1.0, extra="", **kw):
    return critter("dog", colour, x=x, y=y, s=s, extra=extra, **kw)


# ---- hats and props, in the dog's own coordinates (head centre at 0, -118) ----

def cap(colour="#e8302e"):
    return group(path("M-46,-140 Q-46,-182 0,-182 Q46,-182 46,-140 Z", colour, 4), rect(-10, -150, 80, 12, colour, 4, 6))


def helmet(colour="#ffd23f"):
    return group(path("M-50,-136 Q-50,-190 0,-190 Q50,-190 50,-136 Z", colour, 4), rect(-56, -142, 112, 12, colour, 4, 6),
                 circle(0, -168, 10, "#ffffff", 3))


def chef_hat():
    return group(rect(-30, -170, 60, 30, "#ffffff", 4), circle(-22, -180, 18, "#ffffff", 4), circle(22, -180, 18, "#ffffff", 4),
                 circle(0, -190, 20, "#ffffff", 4), rect(-28, -172, 56, 10, "#ffffff", 0))


def pirate_hat():
    return group(path("M-64,-146 Q0,-210 64,-146 Q0,-166 -64,-146 Z", "#2b2b33", 4), circle(0, -166, 8, "#ffffff", 0),
                 path("M-20,-130 L20,-126", "none", 0))


def crown():
    return group(poly([(-34, -150), (-34, -190), (-17, -170), (0, -196), (17, -170), (34, -190), (34, -150)], "#ffd23f", 4),
                 circle(0, -166, 6, "#e8302e", 2.5))


def spots(seed, n=8):
    rnd = random.Random(seed)
    return group(*[circle(rnd.uniform(-30, 30), rnd.uniform(-90, -20), rnd.uniform(5, 9), BLACKDOG, 0) for _ in range(n)],
                 circle(-24, -140, 8, BLACKDOG, 0), circle(20, -100, 6, BLACKDOG, 0))


def collar(colour="#e8302e"):
    return group(rect(-32, -80, 64, 12, colour, 3.5, 6), circle(0, -64, 8, "#ffd23f", 3))


def doghouse(x, y, s=1.0, colour="#e8742b", name_colour="#ffffff"):
    return place(group(rect(-90, -120, 180, 120, colour, 4), poly([(-110, -112), (0, -200), (110, -112)], "#8a3a2a", 4),
                       path("M-40,0 L-40,-60 Q0,-100 40,-60 L40,0 Z", "#3a2418", 4),
                       rect(-30, -104, 60, 16, name_colour, 3, 4)), x, y, s)


def bone(x, y, s=1.0, rot=0):
    return place(group(path("M-30,-6 L30,-6 L30,6 L-30,6 Z", "#fff6e0", 3.5),
                       circle(-32, -7, 8, "#fff6e0", 3.5), circle(-32, 7, 8, "#fff6e0", 3.5),
                       circle(32, -7, 8, "#fff6e0", 3.5), circle(32, 7, 8, "#fff6e0", 3.5),
                       rect(-30, -5, 60, 10, "#fff6e0", 0)), x, y, s, rot=rot)


def xmas_tree(x, y, s=1.0):
    parts = [rect(-14, -30, 28, 30, "#8a5a3a", 4), tree(0, 0, 1.3, "#2e9e48", shape="pine"),
             poly(star_points(0, -212, 22, 10), "#ffd23f", 3.5)]
    for bx, by, c in ((-30, -60, "#e8302e"), (26, -80, "#3bb0ff"), (-16, -120, "#ffd23f"), (18, -140, "#ff5d8f"),
                      (-4, -170, "#e8302e"), (40, -50, "#b06cff")):
        parts.append(circle(bx, by, 8, c, 3))
    return place(group(*parts), x, y, s)


def gift(x, y, s=1.0, colour="#e8302e", ribbon="#ffd23f"):
    return place(group(rect(-40, -70, 80, 70, colour, 4, 4), rect(-8, -70, 16, 70, ribbon, 0),
                       rect(-46, -84, 92, 18, colour, 4, 4), rect(-8, -84, 16, 18, ribbon, 0),
                       ellipse(-16, -92, 16, 9, ribbon, 3.5, rot=-20), ellipse(16, -92, 16, 9, ribbon, 3.5, rot=20)), x, y, s)


def mailbox(x, y, s=1.0):
    return place(group(rect(-6, -80, 12, 80, "#8a5a3a", 3.5), path("M-40,-80 L-40,-130 Q0,-160 40,-130 L40,-80 Z", "#3b7dd8", 4),
                       rect(40, -150, 6, 40, "#e8302e", 3), rect(40, -150, 24, 14, "#e8302e", 3)), x, y, s)


def letter(x, y, s=1.0, rot=0):
    return place(group(rect(-24, -16, 48, 32, "#ffffff", 3), path("M-24,-16 L0,4 L24,-16", "none", 3),
                       rect(10, -12, 10, 10, "#ff5d8f", 0)), x, y, s, rot=rot)


def bread(x, y, s=1.0):
    return place(group(ellipse(0, -20, 50, 24, "#e0a050", 4),
                       path("M-24,-34 l10,14 M-4,-38 l10,14 M16,-36 l10,14", "none", 4, "#b06a2a")), x, y, s)


def magnifier(x, y, s=1.0):
    return place(group(line(20, 20, 56, 56, 10, "#8a5a3a"), circle(0, 0, 28, "#bfeaff", 5, op=0.9)), x, y, s)


def pawprints(seed, x0, y0, x1, y1, n=6):
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        x, y = x0 + (x1 - x0) * t + (10 if i % 2 else -10), y0 + (y1 - y0) * t
        out.append(group(ellipse(x, y, 9, 7, "#8a5a3a", 0, op=0.7),
                         *[circle(x + dx, y - 10, 3.5, "#8a5a3a", 0, op=0.7) for dx in (-8, 0, 8)]))
    return group(*out)


def frisbee(x, y, s=1.0, colour="#ff5d8f"):
    return place(group(ellipse(0, 0, 34, 12, colour, 4), ellipse(0, -2, 20, 6, shade(colour, 1.3), 0)), x, y, s, rot=-15)


def drum(x, y, s=1.0):
    return place(group(rect(-50, -70, 100, 70, "#e8302e", 4), ellipse(0, -70, 50, 14, "#ffffff", 4),
                       path("M-50,-56 L-20,-10 L10,-56 L40,-10", "none", 4, "#ffd23f"), ellipse(0, 0, 50, 10, "#e8302e", 4)), x, y, s)


def easel(x, y, s=1.0):
    return place(group(line(-50, 0, -10, -220, 7, "#8a5a3a"), line(50, 0, 10, -220, 7, "#8a5a3a"), line(0, -220, 0, 0, 6, "#8a5a3a"),
                       rect(-70, -200, 140, 110, "#ffffff", 4), sun(30, -170, 12, False),
                       path("M-66,-100 Q-30,-150 0,-120 Q30,-90 66,-130 L66,-94 L-66,-94 Z", "#7cc84a", 0),
                       flower(-30, -100, "#ff5d8f", 0.5), rect(-70, -200, 140, 110, "none", 4),
                       rect(-60, -92, 120, 10, "#8a5a3a", 3.5)), x, y, s)


def palette(x, y, s=1.0):
    return place(group(path("M-30,0 Q-40,-36 0,-36 Q40,-36 36,-6 Q20,0 10,-4 Q0,10 -30,0 Z", "#f2d2a0", 3.5),
                       circle(-16, -20, 5, "#e8302e", 0), circle(0, -26, 5, "#3bb0ff", 0), circle(16, -20, 5, "#ffd23f", 0)),
                 x, y, s)


def goal(x, y, s=1.0):
    out = [rect(-120, -130, 240, 130, "none", 8, stroke="#ffffff")]
    for gx in range(-110, 120, 20):
        out.append(line(gx, -130, gx, 0, 1.5, "#ffffff", op=0.7))
    for gy in range(-120, 0, 20):
        out.append(line(-120, gy, 120, gy, 1.5, "#ffffff", op=0.7))
    out.append(rect(-124, -134, 248, 134, "none", 3))
    return place(group(*out), x, y, s)


def football(x, y, r=24):
    pent = poly(star_points(x, y, r * 0.45, r * 0.45, 5), INK, 0)
    return group(circle(x, y, r, "#ffffff", 4), pent)


def tent(x, y, s=1.0):
    return place(group(poly([(-140, 0), (0, -170), (140, 0)], "#ff8a3d", 4), poly([(-40, 0), (0, -120), (40, 0)], "#8a3a1a", 4),
                       line(0, -170, 0, -190, 4)), x, y, s)


def campfire(x, y, s=1.0):
    return place(group(line(-40, 0, 40, -16, 10, "#8a5a3a"), line(-40, -16, 40, 0, 10, "#8a5a3a"),
                       path("M-24,-10 Q-30,-50 -6,-80 Q-2,-50 10,-60 Q30,-40 24,-10 Z", "#ff8a1c", 3.5),
                       path("M-10,-10 Q-14,-34 0,-50 Q10,-30 12,-10 Z", "#ffe14d", 0)), x, y, s)


def pirate_ship(x, y, s=1.0):
    return place(group(
        line(0, -40, 0, -300, 7, "#6a3a1a"), path("M-100,-280 Q0,-250 100,-280 L90,-120 Q0,-100 -90,-120 Z", "#ffffff", 4),
        circle(0, -200, 24, "#2b2b33", 0), circle(-8, -204, 5, "#ffffff", 0), circle(8, -204, 5, "#ffffff", 0),
        poly([(0, -300), (50, -290), (0, -280)], "#2b2b33", 3),
        path("M-200,-60 L200,-60 L150,20 L-160,20 Z", "#9a5a2e", 4), rect(-200, -60, 400, 14, "#6a3a1a", 4),
        *[circle(-120 + i * 60, -20, 9, "#3a2418", 3) for i in range(5)]), x, y, s)


def greenhouse(sc, y=400):
    return group(rect(60, 60, 650, y - 60, "#dff6ff", 4, op=0.6), poly([(40, 70), (385, -30), (730, 70)], "#dff6ff", 4, op=0.6),
                 *[line(60 + i * 65, 60, 60 + i * 65, y, 4, "#ffffff") for i in range(11)],
                 line(60, 230, 710, 230, 4, "#ffffff"))


def castle_small(x, y, s=1.0):
    w = "#c8c8d8"
    return place(group(rect(-110, -150, 60, 150, w, 4), rect(50, -150, 60, 150, w, 4), rect(-50, -110, 100, 110, w, 4),
                       *[rect(px, -168, 16, 18, w, 4) for px in (-110, -88, -66, 50, 72, 94)],
                       path("M-22,0 L-22,-50 Q0,-74 22,-50 L22,0 Z", "#8a5a3a", 4),
                       line(80, -150, 80, -200, 4), poly([(80, -200), (110, -190), (80, -180)], "#e8302e", 3)), x, y, s)


def treehouse(x, y, s=1.0):
    return place(group(rect(-20, -300, 40, 300, "#8a5a3a", 4), circle(-90, -330, 70, "#4cbb3c", 4), circle(90, -330, 70, "#4cbb3c", 4),
                       circle(0, -380, 80, "#4cbb3c", 4), rect(-90, -260, 180, 100, "#e8a05a", 4),
                       poly([(-110, -256), (0, -320), (110, -256)], "#e8302e", 4), rect(-30, -240, 60, 50, "#3a2418", 4),
                       *[line(60, -160 + i * 30, 100, -160 + i * 30, 5, "#6a3a1a") for i in range(6)],
                       line(60, -160, 60, 0, 5, "#6a3a1a"), line(100, -160, 100, 0, 5, "#6a3a1a")), x, y, s)


def bench(x, y, s=1.0):
    return place(group(rect(-110, -60, 220, 16, "#b5814e", 4, 4), rect(-110, -100, 220, 16, "#b5814e", 4, 4),
                       line(-90, -44, -90, 0, 6), line(90, -44, 90, 0, 6)), x, y, s)


def ice_cream(x, y, s=1.0, rot=0):
    return place(group(poly([(-14, 0), (0, 50), (14, 0)], "#f2c27a", 3.5), circle(0, -8, 16, "#ff8fb8", 3.5),
                       circle(0, -30, 14, "#fff3b0", 3.5)), x, y, s, rot=rot)


def book(x, y, s=1.0, colour="#3b7dd8"):
    return place(group(path("M-40,0 L-40,-50 Q-20,-58 0,-50 Q20,-58 40,-50 L40,0 Q20,-8 0,0 Q-20,-8 -40,0 Z", "#ffffff", 4),
                       line(0, -50, 0, 0, 3), path("M-40,0 Q-20,-8 0,0 Q20,-8 40,0 L40,6 L-40,6 Z", colour, 3)), x, y, s)


def bed(x, y, s=1.0):
    return place(group(rect(-200, -120, 20, 120, "#8a5a3a", 4), rect(180, -80, 20, 80, "#8a5a3a", 4),
                       rect(-190, -70, 380, 40, "#ffffff", 4, 8), rect(-60, -80, 250, 50, "#3bb0ff", 4, 10),
                       *[circle(cx, -60, 6, "#ffd23f", 0) for cx in range(-30, 180, 40)],
                       ellipse(-130, -80, 50, 20, "#ffffff", 4)), x, y, s)


def teddy(x, y, s=1.0):
    return place(critter("bear", "#c98a4a"), x, y, s)


# ---- scenes -------------------------------------------------------------------

def g_doghouse(sc):
    sc.add(sky(sc, "#8fd8ff", "#f0fbff"), cloud(200, 80), sun(660, 80, 40), hills(sc, 330, "#9bd85a", 25, seed=201),
           ground(sc, 360, "#7cc84a"), fence(380, "#ffffff", x0=-10, x1=300), doghouse(560, 440, 1.2),
           dog(TAN, 300, 480, 1.15, collar()), bone(450, 490, 0.9, -10), flowers(201, 440, 508, 5))


def g_fire_station(sc):
    sc.add(sky(sc, "#7fc8f7", "#e8f8ff"), rect(380, 120, 400, 260, "#d9b08a", 4),
           rect(420, 200, 150, 180, "#3a3a46", 4), *[line(420, 220 + i * 30, 570, 220 + i * 30, 3, "#555560") for i in range(5)],
           rect(600, 170, 140, 60, "#e8302e", 4, 4), poly(star_points(670, 200, 22, 9), "#ffd23f", 3),
           road(sc, 380, 132, "#8a8a96"), fire_engine(530, 470, 0.9),
           dog(WHITE, 170, 490, 1.05, group(spots(202), helmet("#e8302e"))))


def g_stick(sc):
    sc.add(sky(sc, "#8fdcff", "#e8fff0"), mountains(sc, 300, ("#8fb0a0", "#a9c9b0"), False, 203),
           tree(660, 340, 1.0, "#2e9e48", shape="pine"), tree(720, 350, 0.8, "#2e9e48", shape="pine"),
           ground(sc, 330, "#7cc84a"), ellipse(250, 420, 260, 50, "#5ab8ec", 4),
           dog(GOLD, 500, 480, 1.2, line(-40, -96, 60, -110, 9, "#8a5a3a")), duck(200, 420, 0.6), duck(280, 430, 0.5))


def g_gift(sc):
    sc.add(sky(sc, "#7a3a3a", "#c96a5a"), rect(-10, 380, 790, 140, "#c9a070", 4),
           window_frame_night(560, 90), xmas_tree(130, 470, 1.1), gift(560, 470, 1.2, "#3bb0ff", "#ff5d8f"),
           gift(660, 480, 0.8, "#4cd964", "#ffd23f"), dog(BROWN, 370, 480, 1.1, group(
               path("M-40,-150 Q0,-200 40,-150 Z", "#e8302e", 4), circle(40, -150, 10, "#ffffff", 3),
               rect(-44, -156, 88, 14, "#ffffff", 3.5, 7))))


def window_frame_night(x, y):
    return group(rect(x - 10, y - 10, 180, 150, "#ffffff", 4, 6), rect(x, y, 160, 130, "#1a2050", 4),
                 *[circle(x + 20 + i * 30, y + 20 + (i * 37) % 90, 4, "#ffffff", 0) for i in range(5)],
                 line(x + 80, y, x + 80, y + 130, 6, "#ffffff"), line(x, y + 65, x + 160, y + 65, 6, "#ffffff"))


def g_driver(sc):
    sc.add(sky(sc, "#6ad0ff", "#e8fff0"), sun(100, 80, 40), hills(sc, 330, "#7ed957", 30, seed=205, n=2),
           tree(680, 380, 0.9, fruit="#ff4d4d"), road(sc, 390, 122),
           place(group(car(0, 0, 1.0, "#ff4d4d"), place(critter("dog", TAN, extra=cap("#3bb0ff")), 30, -38, 0.36),
                       path("M-90,-22 L-90,-56 Q-90,-66 -78,-68 L96,-68 Q108,-64 108,-50 L108,-22 Z", "#ff4d4d", 4),
                       rect(98, -56, 12, 10, "#ffe14d", 3, 3), rect(-96, -28, 210, 10, "#c9c9d4", 3.5, 5),
                       car_face(66, -48, 0.8), wheel(-52, -18, 24), wheel(66, -18, 24)), 380, 490, 1.5))


def g_digging(sc):
    sc.add(sky(sc, "#a8e6ff", "#ffffff"), sun(650, 80, 40), ground(sc, 340, "#7cc84a"),
           rect(-10, 420, 790, 100, "#8a5a3a", 4), *[carrot(60 + i * 70, 430, 1.2) for i in range(4)],
           ellipse(520, 430, 80, 20, "#6a3a1a", 4), dog(WHITE, 520, 440, 1.0, group(circle(-20, -60, 16, TAN, 0), collar("#3bb0ff"))),
           bone(640, 470, 0.7, 30), bush(700, 340, 0.8, berries="#ff4d4d"), butterfly(300, 200, 0.9, "#ffd23f"))


def g_frisbee(sc):
    sc.add(sky(sc, "#ff9a6a", "#ffe9b0"), sun(200, 280, 60), water(sc, 300, "#3b8fd8"), ground(sc, 380, "#f6d98a"),
           dog(BLACKDOG, 420, 480, 1.15, collar("#ffd23f"), look=(0.3, -0.8)), frisbee(560, 200, 1.4),
           shell(200, 490, 0.9), tree(700, 400, 0.9, "#3fae49", "#b07a3e", shape="palm"))


def g_sleepy(sc):
    sc.add(sky(sc, *NIGHT), stars(208, 60), moon(620, 100, 46), hills(sc, 360, "#2f5a4a", 20, seed=208),
           ground(sc, 390, "#3a7a4a"), doghouse(330, 470, 1.4, "#3b7dd8"), owl(650, 330, 0.6),
           place(critter("dog", GOLD, sleepy=True), 330, 470, 0.55),
           path("M420,300 L440,300 L420,320 L440,320 M450,260 L474,260 L450,284 L474,284", "none", 4, "#ffffff"))


def g_puppies(sc):
    sc.add(sky(sc, "#ffe0c8", "#fff6ec"), rect(-10, 360, 790, 160, "#d9a86a", 4),
           ellipse(384, 460, 320, 50, "#b06cff", 4), ellipse(384, 460, 260, 36, "#ffd23f", 0),
           dog(TAN, 384, 460, 1.1), dog(WHITE, 190, 490, 0.7), dog(BROWN, 570, 490, 0.7, flip=True),
           dog(GOLD, 680, 470, 0.55), ball(130, 440, 20, ("#4cd964", "#ffffff", "#3bb0ff")))


def g_sled(sc):
    sc.add(sky(sc, *WINTER), mountains(sc, 330, ("#a9c0e8", "#d0e0f8")),
           path("M-10,300 Q300,340 780,460 L780,512 L-10,512 Z", "#ffffff", 4),
           tree(120, 330, 0.7, "#3f9b5a", shape="pine"), tree(700, 460, 0.6, "#3f9b5a", shape="pine"),
           place(group(sled(0, 0, 1.3), place(critter("dog", GREYDOG, extra=rect(-44, -80, 88, 16, "#e8302e", 4, 8)),
                                              0, -36, 0.7)), 380, 410, 1.0, rot=16),
           snowflakes(210, 40))


def g_postman(sc):
    sc.add(sky(sc, "#9fe0ff", "#ffffff"), house(600, 390, 1.0, "#ffd7a8", "#3b7dd8"), ground(sc, 380, "#8ccc55", wavy=False),
           rect(-10, 400, 790, 40, "#e8d8b0", 4), mailbox(420, 420, 1.0),
           dog(TAN, 230, 480, 1.1, group(cap("#3b7dd8"), path("M-40,-40 L40,-70", "none", 5, "#8a5a3a"),
                                         rect(20, -60, 60, 50, "#8a5a3a", 4, 6))),
           letter(320, 300, 1.0, -20), letter(380, 250, 0.8, 15), cloud(200, 80, 0.8))


def g_baker(sc):
    sc.add(sky(sc, "#ffe9c8", "#fff8ec"), rect(-10, 330, 790, 190, "#e8a05a", 4),
           *[rect(x, 60, 50, 40, "#ffffff", 0, 4) for x in range(40, 760, 70)],
           rect(-10, 330, 790, 30, "#ffffff", 4), bread(500, 330, 1.2), bread(620, 330, 1.0),
           place(cake(0, 0, 0.7), 160, 330), dog(GOLD, 384, 480, 1.1, chef_hat()))


def cake(x, y, s=1.0):
    from scenes_cats import cake as _cake
    return _cake(x, y, s)


def g_detective(sc):
    sc.add(sky(sc, "#a8d8ff", "#f0f8ff"), tree(100, 380, 1.2, "#2e9e48"), ground(sc, 350, "#8ccc55"),
           pawprints(212, 420, 370, 740, 500, 7),
           dog(BROWN, 300, 480, 1.15, group(path("M-50,-150 Q0,-200 50,-150 L60,-140 L-60,-140 Z", "#c9a070", 4),
                                              rect(-50, -150, 100, 10, "#6a3a1a", 0))),
           magnifier(440, 360, 1.3), bush(690, 380, 0.8))


def g_pond(sc):
    sc.add(sky(sc, "#9fe4ff", "#f0fff0"), ground(sc, 300, "#7cc84a"), ellipse(480, 420, 300, 80, "#3ba7e6", 4),
           lily(400, 430, 1.0), lily(620, 400, 0.8), duck(480, 420, 0.9), chick(560, 440, 1.0), chick(600, 446, 0.8),
           dog(WHITE, 170, 480, 1.1, group(circle(22, -150, 14, BROWN, 0), collar("#ff5d8f"))),
           frog(700, 480, 0.5))


def g_sailing(sc):
    sc.add(sky(sc, "#5cc2f5", "#e8f8ff"), sun(650, 90, 44), cloud(180, 80, 0.8), water(sc, 330, "#2f9be0"),
           place(group(boat(0, 0, 1.0, "#ffffff", "#3bb0ff"), place(critter("dog", GOLD, extra=cap("#e8302e")), -60, -36, 0.45)),
                 360, 400, 1.2), bird(600, 200, 0.6, "#ffffff"), fish(620, 450, 0.6, "#ffe14d"))


def g_sheepdog(sc):
    sc.add(sky(sc, "#7cc8f7", "#fff2c4"), hills(sc, 300, "#9bd85a", 40, seed=216), ground(sc, 340, "#86cf52"),
           barn(680, 350, 0.6), fence(370, "#ffffff", x0=-10, x1=500),
           critter("sheep", "#ffffff", x=420, y=470, s=0.7), critter("sheep", "#ffffff", x=560, y=480, s=0.6, flip=True),
           critter("sheep", "#ffffff", x=660, y=490, s=0.5), dog(BLACKDOG, 200, 490, 1.1, group(circle(0, -96, 22, "#ffffff", 0),
                                                                                                 collar("#e8302e"))))


def g_drummer(sc):
    sc.add(sky(sc, "#3a1a6a", "#b04a9a"), *[path(f"M{x},-10 L{x + 60},420 L{x - 60},420 Z", "#fff8a0", 0, op=0.18)
                                            for x in (150, 384, 620)],
           rect(-10, 400, 790, 120, "#8a3a5a", 4), drum(384, 480, 1.5),
           dog(TAN, 384, 400, 1.0, group(line(40, -60, 80, -20, 6, "#8a5a3a"), line(-40, -60, -80, -20, 6, "#8a5a3a"))),
           *[poly(star_points(x, y, 14, 6), c, 2.5) for x, y, c in ((100, 100, "#ffd23f"), (680, 90, "#ff8fb8"),
                                                                  (600, 200, "#6af0ff"), (160, 230, "#ffd23f"))])


def g_watering(sc):
    can = group(path("M-40,0 L-40,-60 L40,-60 L40,0 Z", "#3bb0ff", 4), path("M40,-50 L90,-90", "none", 8, "#3bb0ff"),
                path("M-40,-50 Q-70,-30 -40,-10", "none", 6, "#3bb0ff"))
    sc.add(sky(sc, "#b0f0ff", "#ffffff"), sun(100, 80, 40), ground(sc, 360, "#7cc84a"),
           *[flower(460 + i * 70, 490, c, 1.8) for i, c in enumerate(("#ff5d8f", "#ffd23f", "#b06cff", "#ff8a3d"))],
           dog(GREYDOG, 250, 480, 1.1, place(can, 60, -60, 0.8)), raindrops_small(520, 330),
           butterfly(500, 160, 1.0, "#ff6fb5"), butterfly(650, 220, 0.7, "#3bb0ff", 20))


def raindrops_small(x, y):
    return group(*[path(f"M{x + dx},{y + dy} q-4,8 0,10 q4,-2 0,-10 Z", "#7fc8ff", 2, "#3a86c8")
                   for dx, dy in ((0, 0), (20, 16), (40, 4), (60, 20), (10, 34), (50, 40))])


def g_painter(sc):
    sc.add(sky(sc, "#fff0c0", "#fffaf0"), *[rect(x, 40, 60, 50, c, 3, 4) for x, c in ((60, "#8fd6ff"), (150, "#ffb3d9"),
                                                                                  (700, "#b8f0a0"))],
           rect(-10, 380, 790, 140, "#c9a0d8", 4),
           *[circle(x, y, r, c, 0, op=0.7) for x, y, r, c in ((90, 440, 20, "#ff4d4d"), (700, 470, 26, "#3bb0ff"),
                                                             (620, 420, 16, "#ffd23f"), (160, 490, 14, "#4cd964"))],
           easel(520, 470, 1.3), dog(WHITE, 260, 480, 1.1, group(
               path("M-46,-150 Q-40,-190 10,-186 Q50,-180 40,-150 Z", "#e8302e", 4), palette(-60, -40, 0.9))))


def g_football(sc):
    sc.add(sky(sc, "#6ec8ff", "#e8f8ff"), cloud(160, 80, 0.8), rect(-10, 300, 790, 220, "#4cb84a", 4),
           *[rect(x, 300, 80, 220, "#5cc85a", 0) for x in range(-10, 790, 160)], line(-10, 300, 780, 300, 4),
           goal(580, 400, 1.1), dog(GOLD, 260, 480, 1.1, group(rect(-40, -80, 80, 50, "#e8302e", 0, op=0),
                                                               collar("#3bb0ff"))), football(400, 470, 26))


def g_camping(sc):
    sc.add(sky(sc, "#1a2050", "#5a4da8"), stars(221, 60), moon(640, 90, 36), tree(80, 400, 1.2, "#2f6a4a", shape="pine"),
           tree(720, 410, 1.0, "#2f6a4a", shape="pine"), ground(sc, 380, "#3a6a4a"), tent(520, 440, 1.1),
           campfire(330, 470, 1.2), circle(330, 430, 70, "#ffb02e", 0, op=0.15),
           dog(TAN, 180, 480, 1.0), bone(420, 490, 0.6))


def g_city(sc):
    sc.add(sky(sc, "#8ad0ff", "#ffffff"), city(222, 380, ("#ffb3c6", "#ffd59a", "#b3e6c6", "#c2b3ff")),
           rect(-10, 380, 790, 140, "#d8d8e0", 4), *[line(x, 380, x - 30, 512, 3, "#b8b8c4") for x in range(60, 800, 110)],
           party_balloon(470, 240, 1.1, "#ff4d4d"),
           dog(WHITE, 384, 490, 1.1, group(spots(222), collar("#4cd964"))), tree(80, 460, 0.7, fruit="#ffd23f"),
           line(470, 350, 430, 420, 3))


def party_balloon(x, y, s, c):
    from scenes_cats import party_balloon as pb
    return pb(x, y, s, c)


def g_pirate(sc):
    sc.add(sky(sc, "#5cc2f5", "#e8f8ff"), sun(650, 80, 40), cloud(160, 70, 0.7), water(sc, 380, "#2f7fd0"),
           pirate_ship(384, 420, 1.0), place(critter("dog", BROWN, extra=pirate_hat()), 300, 360, 0.6),
           rect(-10, 430, 790, 90, "#2f7fd0", 0, op=0.6), palm_island(sc, 700, 380, 0.5))


def g_greenhouse(sc):
    sc.add(sky(sc, "#c8f4e0", "#ffffff"), ground(sc, 400, "#a8d46a", wavy=False), greenhouse(sc),
           *[place(group(path("M-24,-40 L24,-40 L18,0 L-18,0 Z", "#e8742b", 4),
                         bush(0, -40, 0.5, "#3fa63a", c)), x, 400, 1.0)
             for x, c in ((120, "#ff4d4d"), (220, "#ffd23f"), (560, "#b06cff"), (660, "#ff5d8f"))],
           dog(GOLD, 384, 490, 1.15, path("M-50,-150 Q0,-190 50,-150 L70,-142 L-70,-142 Z", "#ffd23f", 4)),
           butterfly(600, 140, 0.9, "#3bb0ff"))


def g_knight(sc):
    sc.add(sky(sc, "#b0d8ff", "#fff0f8"), cloud(160, 80, 0.8), hills(sc, 340, "#8fd46a", 30, seed=225),
           castle_small(590, 380, 1.1), ground(sc, 380, "#74c44a"),
           dog(GREYDOG, 280, 480, 1.15, group(crown(), path("M40,-40 L40,-10 M20,-40 L60,-40", "none", 0),
                                             line(50, -30, 110, -150, 8, "#cfcfd8"), line(34, -50, 66, -42, 8, "#8a5a3a"))),
           flag(100, 420, 0.8, "#b06cff"))


def g_train(sc):
    sc.add(sky(sc, "#ffd59a", "#fff6dc"), hills(sc, 300, "#c6e07a", 30, seed=226), ground(sc, 340, "#b5d96a"),
           rect(-10, 380, 300, 30, "#d9a066", 4), rails(450),
           place(group(train(0, 0, 1.0, "#e8302e", ("#3bb0ff",)),
                       place(critter("dog", TAN, extra=cap("#2b2b33")), 26, -86, 0.42)), 520, 452, 0.95),
           sun(120, 90, 36))


def g_treehouse(sc):
    sc.add(sky(sc, "#8fdcff", "#f2fbff"), cloud(600, 80, 0.8), ground(sc, 440, "#7cc84a"), treehouse(330, 470, 1.0),
           place(critter("dog", WHITE, extra=collar("#ff5d8f")), 330, 260, 0.42), bird(560, 200, 0.7, "#ff4d4d"),
           flowers(227, 470, 508, 8), bush(650, 470, 1.0, berries="#ffd23f"))


def g_icecream(sc):
    sc.add(sky(sc, "#ffd0e8", "#fff8fc"), sun(650, 80, 40), tree(110, 400, 1.3, "#5cc85a"), ground(sc, 380, "#8ccc55"),
           bench(420, 470, 1.4), dog(GOLD, 420, 420, 0.95, place(ice_cream(0, 0, 1.0), 40, -50, 1.0, rot=-10)),
           flowers(228, 450, 508, 6))


def g_reading(sc):
    sc.add(sky(sc, "#ffe6a8", "#fffbe8"), tree(570, 470, 2.2, "#4cbb3c", "#8a5a2e", "#ff4d4d"), ground(sc, 420, "#8ccc55"),
           dog(BROWN, 330, 480, 1.1, place(book(0, 0, 1.0, "#e8302e"), 0, -40, 0.9)),
           book(160, 490, 0.7, "#4cd964"), book(700, 496, 0.6, "#b06cff"), butterfly(200, 200, 0.8, "#3bb0ff"))


def g_bedtime(sc):
    sc.add(sky(sc, "#c8c8ff", "#eeeeff"), rect(-10, 400, 790, 120, "#8a7ac9", 4), window_frame_night(90, 70),
           bed(430, 480, 1.2), place(critter("dog", TAN, sleepy=True), 330, 420, 0.55), teddy(560, 410, 0.4),
           moon(620, 110, 30))


DOGS = [g_doghouse, g_fire_station, g_stick, g_gift, g_driver, g_digging, g_frisbee, g_sleepy, g_puppies, g_sled,
        g_postman, g_baker, g_detective, g_pond, g_sailing, g_sheepdog, g_drummer, g_watering, g_painter,
        g_football, g_camping, g_city, g_pirate, g_greenhouse, g_knight, g_train, g_treehouse, g_icecream,
        g_reading, g_bedtime]
