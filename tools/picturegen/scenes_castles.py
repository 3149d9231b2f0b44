"""The castles pack: knights, kings and queens, towers and friendly dragons."""

import math

from svgkit import circle, ellipse, face, group, INK, line, path, place, poly, rect, star_points
from nature import (bush, butterfly, cloud, flag, flowers, ground, hills, moon, NIGHT, rainbow, sky, snowflakes, stars,
                    sun, SUNSET, water)
from animals import horse, critter, owl
from vehicles import balloon, boat
from seasons import snowman
from scenes_dogs import crown, castle_small, bench
from scenes_fantasy import dragon, princess, wizard, treasure, sparkles
from scenes_cats import cake, party_balloon


def big_castle(x, y, s=1.0, wall="#d8d0e8", roof="#3b7dd8", flag_col="#e8302e"):
    parts = [rect(-220, -200, 90, 200, wall, 4), rect(130, -200, 90, 200, wall, 4), rect(-130, -150, 260, 150, wall, 4),
             poly([(-232, -196), (-175, -290), (-118, -196)], roof, 4), poly([(118, -196), (175, -290), (232, -196)], roof, 4),
             rect(-50, -270, 100, 130, wall, 4), poly([(-62, -266), (0, -360), (62, -266)], roof, 4),
             *[rect(px, -166, 24, 18, wall, 4) for px in range(-130, 130, 44)],
             path("M-44,0 L-44,-80 Q0,-124 44,-80 L44,0 Z", "#6a3a1a", 4),
             *[line(px, -100, px, 0, 3, "#4a2a10") for px in (-22, 0, 22)],
             *[rect(px, -150, 22, 34, "#9fe0ff", 3.5, 10) for px in (-186, 164)], rect(-11, -240, 22, 34, "#9fe0ff", 3.5, 10),
             line(0, -360, 0, -400, 4), poly([(0, -400), (36, -390), (0, -380)], flag_col, 3),
             line(-175, -290, -175, -320, 4), poly([(-175, -320), (-145, -312), (-175, -304)], "#ffd23f", 3),
             line(175, -290, 175, -320, 4), poly([(175, -320), (205, -312), (175, -304)], "#ffd23f", 3)]
    return place(group(*parts), x, y, s)


def knight(x, y, s=1.0, plume="#e8302e", shield="#3b7dd8", emblem="#ffd23f", flip=False, lance=False):
    armour = "#cfd6e0"
    parts = [rect(-24, -50, 18, 50, armour, 4, 6), rect(6, -50, 18, 50, armour, 4, 6),
             ellipse(-16, -4, 16, 8, "#8a96a8", 4), ellipse(16, -4, 16, 8, "#8a96a8", 4),
             path("M-36,-40 L-30,-114 Q0,-124 30,-114 L36,-40 Z", armour, 4), rect(-36, -56, 72, 12, "#8a5a3a", 3.5, 4),
             circle(0, -150, 36, armour, 4), rect(-28, -160, 56, 30, "#f2c9a0", 3.5, 10), face(0, -146, 0.7),
             path("M-36,-164 Q0,-200 36,-164", "none", 0), path("M0,-186 Q30,-226 46,-196 Q30,-200 6,-184 Z", plume, 3.5),
             path("M-60,-110 L-20,-110 L-20,-60 Q-40,-36 -60,-60 Z", shield, 4),
             poly(star_points(-40, -86, 12, 5), emblem, 2.5)]
    if lance:
        parts.append(line(30, -80, 130, -190, 8, "#a0683a"))
    else:
        parts += [line(34, -70, 80, -150, 7, "#dcdce6"), line(24, -80, 48, -66, 7, "#8a5a3a")]
    return place(group(*parts), x, y, s, flip)


def king(x, y, s=1.0, robe="#b06cff"):
    return place(group(path("M-54,0 L-30,-120 L30,-120 L54,0 Z", robe, 4), path("M-54,0 L-44,-40 L44,-40 L54,0 Z", "#ffffff", 4),
                       circle(0, -150, 32, "#f2c9a0", 4), path("M-26,-136 Q0,-90 26,-136 Z", "#c9c9d8", 4),
                       face(0, -154, 0.72), place(crown(), 0, -77, 0.7)), x, y, s)


def jester(x, y, s=1.0):
    return place(group(rect(-24, -50, 18, 50, "#e8302e", 4, 6), rect(6, -50, 18, 50, "#ffd23f", 4, 6),
                       path("M-36,-40 L-30,-114 L0,-118 L0,-40 Z", "#4cd964", 4), path("M0,-40 L0,-118 L30,-114 L36,-40 Z", "#b06cff", 4),
                       circle(0, -148, 30, "#f2c9a0", 4), face(0, -146, 0.7),
                       path("M-30,-164 L-60,-200 L-20,-178 L0,-206 L20,-178 L60,-200 L30,-164 Z", "#3b7dd8", 4),
                       circle(-60, -202, 7, "#ffd23f", 3), circle(0, -208, 7, "#ffd23f", 3), circle(60, -202, 7, "#ffd23f", 3)), x, y, s)


def banner_line(y, colours=("#e8302e", "#ffd23f", "#3b7dd8", "#4cd964", "#b06cff")):
    out = [path(f"M-10,{y} Q384,{y + 40} 780,{y}", "none", 3)]
    for i, x in enumerate(range(30, 780, 70)):
        yy = y + 40 * (1 - ((x - 384) / 394) ** 2) * 0.5
        out.append(poly([(x - 14, yy), (x + 14, yy), (x, yy + 30)], colours[i % len(colours)], 3))
    return group(*out)


def drawbridge(sc, y=400):
    return group(path(f"M-10,{y} Q384,{y + 30} 780,{y} L780,{y + 60} L-10,{y + 60} Z", "#4aa8e0", 4),
                 path(f"M300,{y - 10} L470,{y - 10} L470,{y + 60} L300,{y + 60} Z", "#a0683a", 4),
                 *[line(300, y + k, 470, y + k, 2.5, "#6a3a1a") for k in (10, 30, 50)])


def c_castle(sc):
    sc.add(sky(sc, "#8fd8ff", "#f0faff"), cloud(120, 90), cloud(660, 120, 0.8), hills(sc, 360, "#8fd46a", 25, seed=901),
           big_castle(384, 400, 1.0), ground(sc, 400, "#74c44a"), flowers(901, 430, 508, 10))


def c_knight(sc):
    sc.add(sky(sc, "#a8dcff", "#ffffff"), castle_small(620, 380, 1.0), hills(sc, 350, "#9bd85a", 20, seed=902),
           ground(sc, 380, "#74c44a"), knight(300, 490, 1.4), flag(120, 420, 0.8, "#ffd23f"))


def c_king(sc):
    sc.add(sky(sc, "#7a2a3a", "#c0504a"), rect(-10, 400, 790, 120, "#8a5a3a", 4),
           rect(300, 120, 170, 290, "#ffd23f", 4, 20), rect(320, 140, 130, 250, "#e8302e", 0, 16),
           rect(260, 380, 250, 30, "#ffd23f", 4, 8), king(384, 440, 1.4),
           *[rect(x, 60, 40, 140, c, 4, 4) for x, c in ((80, "#3b7dd8"), (650, "#4cd964"))],
           *[poly(star_points(x + 20, 120, 12, 5), "#ffd23f", 2.5) for x in (80, 650)])


def c_princess_tower(sc):
    sc.add(sky(sc, "#ffc8e0", "#fff6fa"), cloud(160, 100, 0.8), ground(sc, 440, "#8fd46a"),
           rect(460, 120, 140, 330, "#e8d8f8", 4), poly([(440, 124), (530, 10), (620, 124)], "#ff5d8f", 4),
           rect(495, 170, 70, 70, "#9fe0ff", 4, 30), place(princess(0, 0, 1.0, "#ff8fd0"), 530, 250, 0.5),
           path("M560,240 Q600,340 580,440", "none", 16, "#c9862a"), knight(230, 490, 1.1, plume="#4cd964"))


def c_dragon_friend(sc):
    sc.add(sky(sc, "#9fe4ff", "#f0fff0"), castle_small(120, 370, 0.7), ground(sc, 380, "#7cc84a"),
           dragon(520, 490, 1.4, "#ff8a3d", "#fff3b0"), knight(260, 490, 1.0, plume="#b06cff", shield="#e8302e"))


def c_tournament(sc):
    sc.add(sky(sc, "#7cc8f7", "#fff6dc"), banner_line(60), ground(sc, 330, "#9cd05a"), rect(-10, 380, 790, 16, "#a0683a", 4),
           *[rect(x, 330, 12, 70, "#a0683a", 3) for x in range(20, 780, 120)],
           place(group(horse(0, 0, 1.0, "#ffffff", "#3a2a22"), place(knight(0, 0, 1.0, lance=True), 0, -60, 0.7)), 300, 490, 1.0),
           flag(700, 380, 0.8, "#3b7dd8"))


def c_drawbridge(sc):
    sc.add(sky(sc, "#8ad0ff", "#ffffff"), cloud(600, 70, 0.8), big_castle(384, 400, 0.9, "#e0d0c0", "#e8302e"),
           drawbridge(sc, 400), rect(-10, 460, 790, 60, "#74c44a", 4), knight(560, 500, 0.7), duck(150, 430, 0.6))


def duck(x, y, s):
    from animals import duck as d
    return d(x, y, s)


def c_feast(sc):
    sc.add(sky(sc, "#8a4a3a", "#c9704a"), rect(-10, 380, 790, 140, "#6a3a2a", 4), banner_line(40),
           rect(120, 360, 530, 26, "#c9863a", 4, 4), place(cake(0, 0, 1.0), 384, 360),
           *[circle(x, 350, 14, c, 3) for x, c in ((200, "#e8302e"), (240, "#ffd23f"), (540, "#4cd964"), (580, "#ff9f1c"))],
           king(200, 500, 0.8), princess(560, 500, 0.8, "#3bb0ff"))


def c_jester(sc):
    sc.add(sky(sc, "#ffe0a8", "#fffbe8"), banner_line(60, ("#ff5d8f", "#3bb0ff", "#ffd23f")), ground(sc, 380, "#a6dc6a"),
           jester(384, 490, 1.4), *[circle(x, y, 14, c, 3.5) for x, y, c in ((300, 200, "#e8302e"), (384, 160, "#4cd964"),
                                                                           (470, 200, "#3bb0ff"))],
           castle_small(680, 400, 0.6))


def c_wizard_tower(sc):
    sc.add(sky(sc, "#2a1a5a", "#6a4aa0"), stars(910, 50), moon(120, 90, 36), ground(sc, 420, "#3a3a6a"),
           rect(500, 100, 130, 330, "#8a8ab0", 4), poly([(480, 104), (565, -20), (650, 104)], "#3b3b9a", 4),
           rect(540, 160, 50, 60, "#fff8a0", 4, 24), wizard(300, 490, 1.3), sparkles(910, 16, (150, 120, 480, 380)))


def c_winter_castle(sc):
    sc.add(sky(sc, "#b8d0ff", "#f0f6ff"), big_castle(384, 380, 0.85, "#ffffff", "#6ab0ff"), ground(sc, 380, "#ffffff"),
           snowman(130, 470, 0.55), knight(620, 490, 0.9, plume="#3bb0ff"), snowflakes(911, 40))


def c_night_castle(sc):
    sc.add(sky(sc, *NIGHT), stars(912, 60), moon(620, 100, 50), big_castle(300, 420, 0.8, "#6a6a9a", "#3a3a7a", "#ffd23f"),
           ground(sc, 420, "#2a4a3a"), *[rect(x, y, 14, 20, "#fff8a0", 0) for x, y in ((150, 330), (431, 330), (292, 250))],
           owl(640, 380, 0.7))


def c_dragon_flight(sc):
    sc.add(sky(sc, *SUNSET), sun(620, 260, 60, False), castle_small(150, 440, 0.9), hills(sc, 420, "#c96a4a", 20, seed=913),
           place(group(dragon(0, 0, 1.0, "#4cbb5c"), place(knight(0, 0, 1.0), 0, -100, 0.4)), 450, 270, 1.1, rot=-8))


def c_treasure(sc):
    sc.add(sky(sc, "#4a3a5a", "#8a6a7a"), rect(-10, -10, 790, 530, "#7a6a7a", 0),
           *[rect(x, y, 100, 50, "#8a7a8a", 3, 4) for y in range(0, 400, 52) for x in range(-60 + (y // 52 % 2) * 50, 790, 102)],
           rect(-10, 400, 790, 120, "#5a4a5a", 4), treasure(400, 480, 1.8), knight(160, 490, 1.0, plume="#ffd23f"),
           critter("mouse", "#b0b0bb", x=640, y=490, s=0.5))


def c_balloon(sc):
    sc.add(sky(sc, "#7fd0ff", "#fff2d8"), cloud(160, 120, 0.8), big_castle(580, 460, 0.7), ground(sc, 460, "#8fd46a"),
           balloon(220, 360, 0.9, ("#e8302e", "#ffd23f", "#3b7dd8")), place(king(0, 0, 1.0), 220, 320, 0.25))


def c_garden(sc):
    sc.add(sky(sc, "#c8f0ff", "#ffffff"), big_castle(384, 340, 0.6), ground(sc, 340, "#7cc84a"),
           *[bush(x, 420, 0.8, "#3fa63a", c) for x, c in ((100, "#ff5d8f"), (260, "#ffd23f"), (500, "#b06cff"), (660, "#ff4d4d"))],
           ellipse(384, 470, 90, 22, "#5ab8ec", 4), princess(200, 500, 0.8, "#ffd23f"), butterfly(560, 200, 0.8, "#3bb0ff"))


def c_ship(sc):
    sc.add(sky(sc, "#5cc2f5", "#e8f8ff"), big_castle(620, 330, 0.55, "#e0d0c0", "#e8302e"), water(sc, 340, "#2f7fd0"),
           boat(330, 420, 1.2, "#ffffff", "#b06cff"), place(king(0, 0, 1.0), 290, 380, 0.3))


def c_horse_ride(sc):
    sc.add(sky(sc, "#a8e6ff", "#ffffff"), sun(650, 80, 40), castle_small(640, 380, 0.8), hills(sc, 360, "#8fd46a", 25, seed=918),
           ground(sc, 390, "#74c44a"),
           place(group(horse(0, 0, 1.0, "#c98a4b", "#3a2418"), place(princess(0, 0, 1.0, "#ff5d8f"), 0, -80, 0.45)), 300, 490, 1.1))


def c_bridge(sc):
    sc.add(sky(sc, "#ffe0c8", "#fff8f0"), castle_small(120, 380, 0.8), castle_small(650, 380, 0.8), ground(sc, 380, "#8ccc55"),
           path("M200,420 Q384,300 570,420", "none", 30, "#a09080"), path("M200,420 Q384,300 570,420", "none", 4, INK),
           knight(384, 340, 0.7), water(sc, 440, "#4aa8e0"))


def c_music(sc):
    lute = group(ellipse(0, 0, 28, 22, "#c9863a", 4), circle(0, 0, 7, INK, 0), rect(20, -5, 60, 10, "#8a5a3a", 3.5, 3))
    sc.add(sky(sc, "#ffd0e8", "#fff8fc"), big_castle(600, 360, 0.5), ground(sc, 370, "#a6dc6a"),
           princess(250, 490, 1.2, "#3bb0ff"), place(lute, 300, 400, 1.0, rot=-20),
           *[path(f"M{x},{y} q8,-16 16,0 l0,-30", "none", 4) for x, y in ((380, 240), (430, 200), (340, 180))])


def c_dragon_egg(sc):
    from dinos import egg
    sc.add(sky(sc, "#ffb36b", "#fff0c8"), castle_small(620, 380, 0.8), ground(sc, 380, "#c9a06a"),
           ellipse(330, 470, 200, 40, "#a0683a", 4), egg(330, 470, 1.3, "#ff8fd0", "#ffd23f"),
           knight(150, 490, 0.9, plume="#4cd964"), dragon(520, 490, 0.7, "#b06cff", "#ffe0f0"))


def c_rainbow(sc):
    sc.add(sky(sc, "#8fd3ff", "#e8f8ff"), rainbow(384, 380, 330, 18), big_castle(384, 420, 0.65, "#fff6d0", "#ff8fd0"),
           ground(sc, 420, "#8fd46a"), flowers(922, 450, 508, 10))


def c_queen(sc):
    sc.add(sky(sc, "#3a5a9a", "#8aa0d8"), rect(-10, 400, 790, 120, "#5a4a8a", 4),
           *[rect(x, 40, 60, 300, c, 0, 4) for x, c in ((60, "#e8302e"), (650, "#e8302e"))],
           rect(300, 120, 170, 290, "#ffd23f", 4, 20), rect(320, 140, 130, 250, "#3bb0ff", 0, 16),
           princess(384, 460, 1.3, "#ff5d8f"), critter("dog", "#ffffff", x=560, y=490, s=0.55))


def c_picnic(sc):
    sc.add(sky(sc, "#8fdcff", "#f2fbff"), big_castle(600, 330, 0.5), ground(sc, 340, "#86d452"),
           path("M60,440 L520,420 L600,510 L20,512 Z", "#e8302e", 4),
           *[line(60 + i * 60, 438 - i * 2.6, 30 + i * 72, 510, 6, "#ffffff") for i in range(8)],
           knight(200, 480, 0.9), dragon(420, 480, 0.8, "#4cd964", sleepy=True))


CASTLES = [c_castle, c_knight, c_king, c_princess_tower, c_dragon_friend, c_tournament, c_drawbridge, c_feast, c_jester,
           c_wizard_tower, c_winter_castle, c_night_castle, c_dragon_flight, c_treasure, c_balloon, c_garden, c_ship,
           c_horse_ride, c_bridge, c_music, c_dragon_egg, c_rainbow, c_queen, c_picnic]
