"""The fairy-tale pack: unicorns, friendly dragons, fairies and castles."""

import math

from svgkit import (cheeks, circle, ellipse, eye, face, group, INK, line, path, place, poly, rect, shade, smile,
                    star_points, W)
from nature import (butterfly, cloud, flowers, ground, hills, lily, moon, mountains, rainbow, sky, snowflakes, stars,
                    sun, SUNSET, tree)
from animals import horse, critter, owl, mushroom, snail
from dinos import egg
from seasons import child
from scenes_bugs import dragonfly, big_flower, stem
from props import castle
from scenes_dogs import crown, book

PINK_MANE = "#ff8fd0"


def unicorn(x, y, s=1.0, colour="#ffffff", mane=PINK_MANE, flip=False, wings=False):
    parts = []
    if wings:
        parts.append(path("M-20,-120 C-60,-220 -150,-220 -170,-170 C-130,-170 -110,-150 -100,-130 C-80,-150 -50,-140 -20,-110 Z",
                          "#ffffff", 4))
    parts += [horse(0, 0, 1.0, colour, mane), poly([(94, -210), (112, -272), (110, -206)], "#ffd23f", 4),
              path("M98,-226 L110,-232 M100,-244 L112,-250", "none", 3, "#ffb02e")]
    return place(group(*parts), x, y, s, flip)


def dragon(x, y, s=1.0, colour="#7ed957", belly="#fff3b0", flip=False, fire=False, sleepy=False):
    c = colour
    parts = [path("M30,-30 C110,-30 130,-80 110,-110 L130,-120 L104,-130 C120,-70 80,-50 30,-50 Z", c, 4),
             path("M-30,-120 C-90,-190 -150,-170 -160,-120 C-130,-130 -110,-110 -100,-96 C-80,-110 -60,-100 -40,-86 Z",
                  shade(c, 0.85), 4),
             path("M30,-120 C90,-190 150,-170 160,-120 C130,-130 110,-110 100,-96 C80,-110 60,-100 40,-86 Z",
                  shade(c, 0.85), 4),
             ellipse(0, -56, 50, 56, c, 4), ellipse(0, -48, 32, 40, belly, 0),
             *[path(f"M-24,{-70 + i * 16} q24,8 48,0", "none", 2.5, shade(belly, 0.85)) for i in range(4)],
             ellipse(-26, -6, 20, 11, c, 4), ellipse(26, -6, 20, 11, c, 4),
             ellipse(-44, -60, 12, 22, c, 4, rot=20), ellipse(44, -60, 12, 22, c, 4, rot=-20),
             poly([(-30, -150), (-40, -186), (-14, -160)], "#ffd23f", 3.5), poly([(30, -150), (40, -186), (14, -160)], "#ffd23f", 3.5),
             circle(0, -128, 46, c, 4), ellipse(0, -104, 28, 18, shade(c, 1.3), 3),
             circle(-8, -106, 3, INK, 0), circle(8, -106, 3, INK, 0), cheeks(0, -112, 32, 6)]
    if sleepy:
        parts.append(path("M-26,-134 q9,8 18,0 M8,-134 q9,8 18,0", "none", 4))
    else:
        parts += [eye(-17, -136, 9), eye(17, -136, 9)]
    parts.append(smile(0, -96, 10, 6, 3))
    if fire:
        parts += [path("M10,-100 Q60,-130 120,-110 Q80,-100 120,-80 Q60,-86 10,-96 Z", "#ffb02e", 3.5),
                  path("M20,-100 Q60,-116 96,-104 Q60,-98 20,-98 Z", "#ffe14d", 0)]
    return place(group(*parts), x, y, s, flip)


def fairy(x, y, s=1.0, dress="#ff8fd0", hair="#ffd23f", wand=True):
    wings = group(ellipse(-40, -120, 34, 22, "#bfeaff", 3.5, rot=-30, op=0.85), ellipse(40, -120, 34, 22, "#bfeaff", 3.5, rot=30, op=0.85),
                  ellipse(-30, -90, 22, 14, "#e0f6ff", 3, rot=20, op=0.85), ellipse(30, -90, 22, 14, "#e0f6ff", 3, rot=-20, op=0.85))
    body = group(path("M-30,-40 L0,-120 L30,-40 Z", dress, 4), line(-8, -40, -10, 0, 5), line(8, -40, 10, 0, 5),
                 circle(0, -146, 28, "#f2c9a0", 4), path("M-30,-150 Q-30,-186 0,-186 Q30,-186 30,-150 Q14,-170 0,-162 Q-14,-170 -30,-150 Z",
                                                        hair, 4),
                 face(0, -142, 0.7))
    parts = [wings, body]
    if wand:
        parts += [line(24, -80, 60, -130, 4, "#8a5a3a"), poly(star_points(62, -136, 14, 6), "#ffd23f", 3),
                  *[circle(62 + dx, -136 + dy, 3, "#ffffff", 0) for dx, dy in ((20, -10), (-10, -24), (26, 14))]]
    return place(group(*parts), x, y, s)


def princess(x, y, s=1.0, dress="#b06cff"):
    return place(group(path("M-50,0 L-20,-110 L20,-110 L50,0 Z", dress, 4), rect(-18, -130, 36, 30, dress, 4, 8),
                       circle(0, -156, 30, "#f2c9a0", 4),
                       path("M-32,-160 Q-36,-196 0,-196 Q36,-196 32,-160 L36,-120 L24,-120 L24,-160 Q0,-176 -24,-160 L-24,-120 L-36,-120 Z",
                            "#8a4a2a", 4),
                       face(0, -152, 0.75), place(crown(), 0, -96, 0.6)), x, y, s)


def wizard(x, y, s=1.0):
    return place(group(path("M-44,0 L-24,-110 L24,-110 L44,0 Z", "#3b3b9a", 4),
                       *[poly(star_points(px, py, 7, 3), "#ffd23f", 0) for px, py in ((-16, -30), (14, -70), (-4, -90))],
                       circle(0, -136, 28, "#f2c9a0", 4), path("M-24,-120 Q0,-60 24,-120 Z", "#ffffff", 4),
                       face(0, -138, 0.7), path("M-44,-156 L0,-250 L44,-156 Z", "#3b3b9a", 4), ellipse(0, -156, 54, 12, "#3b3b9a", 4),
                       poly(star_points(4, -200, 12, 5), "#ffd23f", 2.5)), x, y, s)


def crystal(x, y, s=1.0, colour="#b06cff"):
    return place(group(poly([(-20, 0), (-26, -80), (0, -120), (26, -80), (20, 0)], colour, 4),
                       path("M0,-120 L0,0 M-26,-80 L26,-80", "none", 2.5, shade(colour, 1.4)),
                       poly([(-50, 0), (-56, -40), (-40, -64), (-26, -40), (-30, 0)], shade(colour, 1.2), 4),
                       poly([(30, 0), (34, -50), (50, -70), (62, -44), (54, 0)], shade(colour, 0.85), 4)), x, y, s)


def mushroom_house(x, y, s=1.0, cap="#e84b4b"):
    return place(group(rect(-50, -110, 100, 110, "#f7ecd6", 4, 14), path("M-90,-100 Q-90,-200 0,-200 Q90,-200 90,-100 Z", cap, 4),
                       *[circle(cx, cy, r, "#ffffff", 0) for cx, cy, r in ((-40, -150, 14), (20, -170, 12), (50, -130, 10))],
                       path("M-16,0 L-16,-40 Q0,-58 16,-40 L16,0 Z", "#8a5a3a", 3.5), circle(30, -70, 12, "#ffe97a", 3.5)), x, y, s)


def lollipop(x, y, s=1.0, colour="#ff5d8f"):
    return place(group(line(0, 0, 0, -120, 8, "#ffffff"), circle(0, -150, 40, colour, 4),
                       path("M0,-150 m-24,0 a24,24 0 1 1 24,24 a14,14 0 1 1 -14,-14", "none", 6, "#ffffff")), x, y, s)


def candy_cane(x, y, s=1.0):
    return place(group(path("M0,0 L0,-140 Q0,-180 36,-180 Q70,-180 70,-146", "none", 20, INK),
                       path("M0,0 L0,-140 Q0,-180 36,-180 Q70,-180 70,-146", "none", 13, "#ffffff"),
                       *[line(-6, -20 - i * 28, 6, -34 - i * 28, 8, "#e8302e") for i in range(5)]), x, y, s)


def treasure(x, y, s=1.0):
    return place(group(rect(-60, -60, 120, 60, "#a0683a", 4, 6), path("M-60,-60 Q0,-110 60,-60 Z", "#c9863a", 4),
                       *[circle(cx, cy, 10, "#ffd23f", 3) for cx, cy in ((-80, -8), (-90, 4), (80, -4), (92, 6), (-20, -70))],
                       rect(-12, -44, 24, 24, "#ffd23f", 3)), x, y, s)


def cloud_island(sc, x, y, s=1.0):
    return place(group(cloud(0, 0, 2.2), cloud(-120, 20, 1.2), cloud(130, 24, 1.3)), x, y, s)


def sparkles(seed, n=14, area=(0, 0, W, 300)):
    import random
    rnd = random.Random(seed)
    return group(*[poly(star_points(rnd.uniform(area[0], area[2]), rnd.uniform(area[1], area[3]), rnd.uniform(6, 12),
                                    rnd.uniform(2.5, 4), 4), rnd.choice(("#ffffff", "#fff27a", "#ffd0f0")), 2) for _ in range(n)])


def m_cloud_rainbow(sc):
    sc.add(sky(sc, "#b8a8ff", "#ffe0f4"), rainbow(384, 420, 340, 18), sparkles(601), cloud_island(sc, 384, 470, 1.2),
           unicorn(330, 440, 1.05))


def m_forest(sc):
    sc.add(sky(sc, "#2a4a6a", "#6ab0a0"), sparkles(602, 20), tree(80, 420, 1.5, "#2e8a5a", shape="pine"),
           tree(700, 420, 1.4, "#2e8a5a", shape="pine"), ground(sc, 400, "#3f8a5a"), mushroom(170, 480, 1.4, "#b06cff"),
           mushroom(600, 490, 1.1, "#3bb0ff"), unicorn(360, 490, 1.05, "#ffffff", "#6af0ff"), owl(690, 250, 0.6))


def m_castle(sc):
    sc.add(sky(sc, "#ffd0e8", "#fff6fa"), cloud(130, 90), cloud(650, 70, 0.8), castle(560, 380, 1.0),
           ground(sc, 380, "#8fd46a"), unicorn(230, 490, 0.95, "#ffffff", "#b06cff"), flowers(603, 430, 508, 8))


def m_baby(sc):
    sc.add(sky(sc, "#c8f0ff", "#fff8fc"), sun(650, 80, 40), hills(sc, 330, "#c6ec8a", 25, seed=604),
           ground(sc, 360, "#9ce07a"), unicorn(260, 480, 0.95, "#ffffff", "#ffb02e"),
           unicorn(560, 490, 0.55, "#ffe0f0", PINK_MANE, True), flowers(604, 420, 508, 10))


def m_night(sc):
    sc.add(sky(sc, "#1a1050", "#5a3a9a"), stars(605, 80), moon(620, 100, 50), hills(sc, 380, "#3a3a7a", 25, seed=605),
           ground(sc, 410, "#4a4a9a"), unicorn(330, 490, 1.1, "#f4f0ff", "#6af0ff"), sparkles(605, 10, (100, 300, 700, 420)))


def m_dragon_castle(sc):
    sc.add(sky(sc, "#8fd8ff", "#fff0e0"), castle(600, 390, 0.8), ground(sc, 390, "#8fd46a"), dragon(300, 490, 1.6),
           flowers(606, 440, 508, 6))


def m_hatching(sc):
    sc.add(sky(sc, "#ffb36b", "#fff0c8"), volcano(600, 360, 0.9, False), ground(sc, 360, "#c9a06a"),
           ellipse(330, 470, 200, 40, "#a0683a", 4), egg(420, 470, 1.0, "#e6f0ff", "#b090ff"),
           place(dragon(0, 0, 1.0, "#ff8fb8", "#fff3d6"), 280, 470, 0.8), egg(520, 480, 0.7, "#fff3d6", "#7fd0a0"))


def volcano(x, y, s, smoke):
    from nature import volcano as v
    return v(x, y, s, smoke)


def m_fairy(sc):
    sc.add(sky(sc, "#d8f8e0", "#ffffff"), ground(sc, 380, "#8ccc55"),
           *[place(group(stem(0, 0, 0, -120, 8), big_flower(0, -140, 0.5, c)), x, 500) for x, c in
             ((110, "#ff5d8f"), (230, "#ffd23f"), (560, "#b06cff"), (680, "#ff8a3d"))],
           fairy(384, 380, 1.5), sparkles(607, 16, (150, 60, 620, 300)))


def m_mushroom_village(sc):
    sc.add(sky(sc, "#a8e6ff", "#ffffff"), sun(650, 80, 40), ground(sc, 380, "#7cc84a"),
           mushroom_house(180, 440, 1.0), mushroom_house(560, 430, 1.2, "#3bb0ff"), mushroom_house(380, 470, 0.7, "#ffb02e"),
           fairy(680, 300, 0.6), snail(300, 490, 0.6), flowers(608, 450, 508, 8))


def m_princess(sc):
    sc.add(sky(sc, "#ffe0f0", "#fffbe8"), cloud(140, 80), hills(sc, 340, "#b8e08a", 25, seed=609), ground(sc, 370, "#9ce07a"),
           princess(230, 480, 1.3), unicorn(520, 490, 0.9, "#ffffff", "#ffd23f", True), flowers(609, 430, 508, 8))


def m_pegasus(sc):
    sc.add(sky(sc, "#5ab8f5", "#e0f4ff"), cloud(140, 420, 1.6), cloud(640, 440, 1.4), cloud(400, 480, 1.2),
           cloud(620, 100, 0.8), place(unicorn(0, 0, 1.0, "#ffffff", "#b06cff", wings=True), 360, 360, 1.1, rot=-8),
           sun(100, 90, 40))


def m_crystals(sc):
    sc.add(sky(sc, "#2a1a4a", "#5a3a7a"), path("M-10,-10 L780,-10 L780,120 Q600,60 384,90 Q160,120 -10,60 Z", "#3a2a5a", 4),
           ground(sc, 400, "#4a3a6a"), crystal(140, 440, 1.4, "#6af0ff"), crystal(620, 450, 1.6, "#ff8fd0"),
           crystal(380, 470, 0.9, "#ffd23f"), unicorn(380, 490, 0.7, "#ffffff", "#6af0ff"), sparkles(610, 16))


def m_waterfall(sc):
    sc.add(sky(sc, "#a8e6ff", "#f0fff8"), rainbow(300, 300, 200, 14),
           path("M200,-10 L360,-10 L380,380 L180,380 Z", "#8a7a6a", 4),
           path("M240,40 L320,40 L330,390 L230,390 Z", "#bfeaff", 3.5),
           *[line(250 + i * 16, 60, 252 + i * 16, 380, 3, "#ffffff", op=0.7) for i in range(5)],
           ground(sc, 380, "#7cc84a"), ellipse(280, 430, 170, 36, "#5ab8ec", 4),
           unicorn(560, 490, 0.95, "#ffffff", "#3bb0ff"), flowers(611, 460, 508, 6))


def m_bubbles(sc):
    sc.add(sky(sc, "#bff0ff", "#ffffff"), hills(sc, 340, "#a6e36a", 25, seed=612), ground(sc, 380, "#86d452"),
           dragon(260, 490, 1.4, "#5aa9e6", "#e0f4ff"),
           *[circle(x, y, r, "#ffffff", 3, "#8fd0ff", op=0.6) for x, y, r in
             ((400, 260, 30), (480, 200, 40), (580, 150, 26), (560, 280, 22), (660, 220, 34), (700, 110, 20))],
           *[circle(x - r * 0.4, y - r * 0.4, r * 0.22, "#ffffff", 0) for x, y, r in ((480, 200, 40), (660, 220, 34))])


def m_wizard(sc):
    sc.add(sky(sc, "#3a2a6a", "#8a5ab0"), stars(613, 40), moon(640, 90, 36), rect(-10, 400, 790, 120, "#5a4a8a", 4),
           wizard(300, 490, 1.4), place(book(0, 0, 1.0, "#e8302e"), 480, 470, 1.4), sparkles(613, 20, (380, 200, 700, 420)),
           critter("cat", "#3a3a46", "#ffffff", x=640, y=490, s=0.6))


def m_winter(sc):
    sc.add(sky(sc, "#7a5ad0", "#ffb0d8"), stars(614, 30, (0, 0, 768, 200), 4), moon(640, 90, 36),
           mountains(sc, 330, ("#9a8ae0", "#c0b0f0")), ground(sc, 360, "#ffffff"),
           tree(90, 400, 0.9, "#3f9b7a", shape="pine"), tree(690, 410, 1.0, "#3f9b7a", shape="pine"),
           *[circle(x, y, 7, c, 2.5) for x, y, c in ((70, 340, "#ff4d4d"), (100, 300, "#ffd23f"), (120, 360, "#3bb0ff"),
                                                     (670, 340, "#ffd23f"), (700, 300, "#ff4d4d"), (720, 370, "#4cd964"))],
           unicorn(360, 490, 1.05, "#ffffff", "#ff5d8f"), snowflakes(614, 30), sparkles(614, 8))


def m_tea(sc):
    teapot = group(ellipse(0, -40, 50, 40, "#ffffff", 4), path("M44,-50 Q80,-60 84,-90", "none", 8),
                   path("M-46,-60 Q-80,-40 -46,-20", "none", 6), rect(-20, -86, 40, 10, "#ff8fb8", 3.5, 4),
                   circle(0, -92, 8, "#ff8fb8", 3), *[circle(cx, -40, 6, "#ff8fb8", 0) for cx in (-20, 0, 20)])
    sc.add(sky(sc, "#ffe0ec", "#fffaf0"), ground(sc, 360, "#a6dc6a"), rect(160, 400, 460, 20, "#ffffff", 4, 6),
           line(200, 420, 200, 500, 8, "#c9863a"), line(580, 420, 580, 500, 8, "#c9863a"), place(teapot, 384, 400, 1.0),
           unicorn(160, 490, 0.7, "#ffffff", PINK_MANE), dragon(640, 490, 0.9, "#b06cff", "#ffe0f0", True),
           place(group(rect(-20, -30, 40, 30, "#3bb0ff", 3.5, 4)), 300, 400), place(group(rect(-20, -30, 40, 30, "#ffd23f", 3.5, 4)), 470, 400))


def m_treasure(sc):
    sc.add(sky(sc, "#4a3a2a", "#8a6a4a"), path("M-10,-10 L780,-10 L780,100 Q600,40 384,70 Q160,100 -10,40 Z", "#3a2a1a", 4),
           ground(sc, 380, "#7a5a3a"), treasure(520, 470, 1.5), dragon(260, 490, 1.3, "#ff6f6f", "#fff3b0", sleepy=True),
           path("M330,300 L350,300 L330,320 L350,320 M360,260 L384,260 L360,284 L384,284", "none", 4, "#ffffff"),
           crystal(700, 480, 0.7, "#6af0ff"))


def m_candy(sc):
    sc.add(sky(sc, "#ffc8e8", "#fff4fa"), cloud(120, 90, 1.0, "#ffeef8"), cloud(620, 70, 0.8, "#ffeef8"),
           hills(sc, 340, "#ffb0d8", 30, seed=616), ground(sc, 380, "#a6e8c8"), lollipop(90, 470, 1.2),
           lollipop(680, 460, 1.0, "#3bb0ff"), candy_cane(200, 480, 0.9), candy_cane(580, 480, 0.8),
           unicorn(380, 490, 0.9, "#ffffff", "#ffd23f"))


def m_fairy_dragonfly(sc):
    sc.add(sky(sc, "#a8f0e0", "#ffffff"), ground(sc, 300, "#6cbf4a"), ellipse(384, 440, 420, 110, "#3ba7e6", 4),
           lily(200, 450, 1.2), lily(600, 420, 1.0), place(dragonfly(0, 0, 1.0, "#3bb0ff", 10), 380, 250, 2.6),
           place(fairy(0, 0, 1.0, "#ffd23f", "#ff8a3d", wand=False), 380, 230, 0.55))


def m_sky_castle(sc):
    sc.add(sky(sc, "#7ac8ff", "#f0f8ff"), sun(100, 80, 40), cloud_island(sc, 420, 430, 1.3),
           castle(420, 420, 1.0, "#fff6d0", "#3bb0ff"), fairy(670, 220, 0.6), cloud(150, 300, 0.8))


def m_butterflies(sc):
    sc.add(sky(sc, "#ffd0e8", "#fff8ec"), sun(650, 80, 40), hills(sc, 330, "#ffb8d8", 25, seed=619), ground(sc, 370, "#c8e8a0"),
           unicorn(330, 490, 1.05, "#ffffff", "#b06cff"), butterfly(560, 200, 1.1, "#3bb0ff"),
           butterfly(160, 180, 0.9, "#ffd23f", 15), butterfly(640, 320, 0.8, "#ff6fb5", -20), flowers(619, 430, 508, 10))


def m_dragon_village(sc):
    from nature import house
    sc.add(sky(sc, *SUNSET), sun(620, 260, 60, False), hills(sc, 380, "#c96a4a", 20, seed=620), ground(sc, 420, "#8a9a4a"),
           house(120, 460, 0.6, "#ffd7a8", "#e2473c"), house(300, 470, 0.5, "#d8f0c0", "#3b7dd8"), house(640, 460, 0.6),
           place(dragon(0, 0, 1.0, "#4cbb5c"), 400, 260, 1.1, rot=-10))


def m_garden(sc):
    gnome = group(path("M-30,0 L-20,-60 L20,-60 L30,0 Z", "#3b7dd8", 4), circle(0, -76, 20, "#f2c9a0", 4),
                  path("M-20,-70 Q0,-20 20,-70 Z", "#ffffff", 4), path("M-24,-84 L0,-150 L24,-84 Z", "#e8302e", 4),
                  eye(-7, -82, 4, sw=1.5), eye(7, -82, 4, sw=1.5), circle(0, -74, 5, "#ff9f8a", 0))
    sc.add(sky(sc, "#bff0ff", "#fffff0"), ground(sc, 360, "#7cc84a"),
           *[place(group(stem(0, 0, 0, -220, 12), big_flower(0, -240, 0.9, c)), x, 510) for x, c in
             ((140, "#ff5d8f"), (640, "#b06cff"))],
           place(gnome, 390, 480, 1.6), mushroom(270, 490, 1.0), mushroom(520, 490, 0.8, "#ffb02e"), sparkles(621, 12))


FANTASY = [m_cloud_rainbow, m_forest, m_castle, m_baby, m_night, m_dragon_castle, m_hatching, m_fairy,
           m_mushroom_village, m_princess, m_pegasus, m_crystals, m_waterfall, m_bubbles, m_wizard, m_winter,
           m_tea, m_treasure, m_candy, m_fairy_dragonfly, m_sky_castle, m_butterflies, m_dragon_village, m_garden]
