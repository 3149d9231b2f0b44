"""The horses pack: horses and ponies through the year."""

import math

from svgkit import circle, ellipse, face, group, line, path, place, poly, rect, star_points
from nature import (ball, barn, butterfly, cloud, fence, flag, flowers, ground, hay, hills, leaf, moon, MORNING,
                    mountains, NIGHT, rainbow, rock, shell, sky, stars, sun, SUNSET, tree, water, WINTER)
from animals import horse, critter, hen, chick, bird
from vehicles import wheel, balloon
from seasons import child, leaf_pile
from nature import snowflakes as _snow
from props import castle
from scenes_cats import flowerpot

BAY = "#a0683a"
CHESTNUT = "#c98a4b"
GREYH = "#d8d8e0"
WHITEH = "#ffffff"
BLACKH = "#3a2a22"
PALOMINO = "#f2c46b"


def foal(x, y, s=1.0, colour=CHESTNUT, mane="#6b3b1f", flip=False):
    return horse(x, y, s * 0.55, colour, mane, flip)


def saddle(colour="#e8302e"):
    return group(path("M-30,-136 Q0,-150 30,-136 L34,-110 L-34,-110 Z", colour, 4), line(0, -110, 0, -70, 4),
                 rect(-6, -74, 12, 12, "#cfcfd8", 3))


def rider(horse_svg, skin="#f2c9a0", coat="#3bb0ff", hair="#6b3b1f", helmet="#2b2b33"):
    kid = group(rect(-14, -150, 28, 40, coat, 4, 8), rect(-6, -118, 12, 40, "#3b3b4a", 4, 5),
                circle(0, -176, 24, skin, 4), path("M-24,-180 Q-24,-206 0,-206 Q24,-206 24,-180 Z", helmet, 4),
                rect(-28, -186, 56, 8, helmet, 3, 4), face(0, -172, 0.62), ellipse(20, -130, 8, 18, coat, 4, rot=-40))
    return group(horse_svg, place(kid, 0, -50, 1.0))


def blanket(colour="#3b7dd8"):
    return group(path("M-60,-130 L50,-130 L56,-80 L-66,-80 Z", colour, 4),
                 path("M-60,-120 L50,-120", "none", 4, "#ffd23f"))


def flower_crown():
    return group(*[circle(80 + i * 10, -214 + abs(i - 2) * 3, 6, c, 2.5)
                   for i, c in enumerate(("#ff5d8f", "#ffd23f", "#ffffff", "#b06cff", "#ff8a3d"))])


def cart(x, y, s=1.0, load=None):
    return place(group(rect(-120, -90, 200, 60, "#c9863a", 4, 6), wheel(-70, -24, 30, "#e8c08a"), wheel(40, -24, 30, "#e8c08a"),
                       line(80, -64, 140, -80, 6, "#8a5a3a"), load or ""), x, y, s)


def stable(x, y, s=1.0):
    return place(group(rect(-200, -220, 400, 220, "#c0392b", 4), poly([(-220, -214), (0, -300), (220, -214)], "#8a2a22", 4),
                       rect(-80, -170, 160, 110, "#3a2418", 4), rect(-90, -60, 180, 60, "#d9a066", 4),
                       path("M-90,-60 L90,0 M90,-60 L-90,0", "none", 4)), x, y, s)


def carousel(x, y, s=1.0):
    parts = [path("M-260,-300 L0,-380 L260,-300 Z", "#ff5d8f", 4),
             *[path(f"M{-260 + i * 65},-300 q32.5,30 65,0", "#ffd23f" if i % 2 else "#ffffff", 4) for i in range(8)],
             poly(star_points(0, -396, 20, 9), "#ffd23f", 3.5), rect(-16, -300, 32, 300, "#ffd23f", 4),
             ellipse(0, 0, 280, 30, "#b06cff", 4)]
    for i, (hx, c) in enumerate(((-170, WHITEH), (170, PALOMINO))):
        parts += [line(hx, -300, hx, -20, 6, "#cfcfd8"),
                  place(horse(0, 0, 0.7, c, "#ff8fb8" if i == 0 else "#b06cff", flip=(i == 1)), hx - (0 if i else 0), -60)]
    return place(group(*parts), x, y, s)


def rocking_horse(x, y, s=1.0):
    return place(group(path("M-170,0 Q0,60 170,0", "none", 16, "#8a5a3a"), path("M-170,0 Q0,60 170,0", "none", 8, "#c9863a"),
                       line(-80, 20, -60, -60, 8, "#8a5a3a"), line(80, 20, 60, -60, 8, "#8a5a3a"),
                       place(horse(0, 0, 1.0, "#ffffff", "#e8302e"), 0, 30, 0.8), saddle_at(0, -50)), x, y, s)


def saddle_at(x, y):
    return place(path("M-30,-40 Q0,-54 30,-40 L34,-14 L-34,-14 Z", "#3b7dd8", 4), x, y)


def cactus(x, y, s=1.0):
    return place(group(rect(-16, -160, 32, 160, "#4cbb5c", 4, 16), rect(-60, -120, 24, 60, "#4cbb5c", 4, 12),
                       rect(-60, -76, 50, 20, "#4cbb5c", 4, 10), rect(36, -100, 24, 50, "#4cbb5c", 4, 12),
                       rect(12, -62, 48, 20, "#4cbb5c", 4, 10), circle(0, -166, 8, "#ff5d8f", 3)), x, y, s)


def royal_carriage(x, y, s=1.0):
    return place(group(path("M-90,-40 Q-110,-160 0,-170 Q110,-160 90,-40 Z", "#ffb02e", 4),
                       path("M-50,-60 Q-60,-130 0,-136 Q60,-130 50,-60 Z", "#bfeaff", 4),
                       poly([(-16, -170), (0, -200), (16, -170)], "#ffd23f", 3.5), wheel(-70, -20, 30, "#ffd23f"),
                       wheel(70, -20, 30, "#ffd23f"), line(90, -50, 180, -70, 6, "#8a5a3a")), x, y, s)


def h_meadow(sc):
    sc.add(sky(sc, "#7cc8f7", "#fff2c4"), sun(650, 90, 40), cloud(180, 80), hills(sc, 320, "#a6de6a", 30, seed=401),
           ground(sc, 350, "#86cf52"), flowers(401, 400, 508, 14), horse(340, 480, 1.35, WHITEH, "#c9a070"))


def h_foal(sc):
    sc.add(sky(sc, "#a8e6ff", "#ffffff"), tree(660, 380, 1.2, fruit="#ff4d4d"), hills(sc, 330, "#8fd46a", 30, seed=402),
           ground(sc, 360, "#74c44a"), horse(260, 480, 1.1, BAY, "#3a2418"), foal(540, 490, 1.1, CHESTNUT, "#6b3b1f", True),
           butterfly(440, 200, 0.8, "#ffd23f"))


def h_rider(sc):
    sc.add(sky(sc, "#8fd8ff", "#f0fbff"), cloud(600, 70, 0.8), hills(sc, 330, "#9bd85a", 25, seed=403),
           ground(sc, 360, "#7cc84a"), fence(380, "#ffffff", x0=500, x1=780),
           place(rider(group(horse(0, 0, 1.0, PALOMINO, "#ffffff"), saddle())), 330, 480, 1.2), flowers(403, 440, 508, 6))


def h_jump(sc):
    sc.add(sky(sc, "#6ec8ff", "#e8f8ff"), cloud(140, 80, 0.8), ground(sc, 380, "#74c44a"),
           *[rect(x, 380, 60, 16, "#e8302e" if (x // 60) % 2 else "#ffffff", 3.5) for x in range(300, 480, 60)],
           line(300, 470, 300, 360, 8, "#ffffff"), line(480, 470, 480, 360, 8, "#ffffff"),
           rect(300, 420, 180, 14, "#ffffff", 3.5), place(horse(0, 0, 1.0, BLACKH, "#1a120e"), 380, 350, 1.05, rot=-15),
           flowers(404, 460, 508, 6))


def h_stable(sc):
    sc.add(sky(sc, "#ffd59a", "#fff6dc"), sun(100, 80, 40), stable(470, 380, 1.0), ground(sc, 380, "#b5d96a"),
           horse(330, 490, 1.15, CHESTNUT, "#6b3b1f"), hay(680, 480, 1.0), chick(120, 490, 1.2), chick(170, 496, 0.9, True))


def h_cart(sc):
    sc.add(sky(sc, *MORNING), sun(120, 90, 40), hills(sc, 320, "#d8d860", 30, seed=406), ground(sc, 350, "#c9d96a"),
           rect(-10, 430, 790, 40, "#e8d8b0", 4),
           cart(220, 470, 1.1, group(hay(-70, -90, 0.7), hay(20, -90, 0.7))), horse(520, 470, 1.0, GREYH, "#ffffff"),
           line(370, 410, 440, 400, 5, "#8a5a3a"))


def h_carousel(sc):
    sc.add(sky(sc, "#ffd0e8", "#fff8fc"), *[party(x, y, c) for x, y, c in ((80, 200, "#ff4d4d"), (700, 170, "#3bb0ff"))],
           ground(sc, 430, "#8ccc55"), carousel(384, 470, 1.0))


def party(x, y, c):
    from scenes_cats import party_balloon
    return party_balloon(x, y, 1.0, c)


def h_rocking(sc):
    sc.add(sky(sc, "#fff0b8", "#fffaf0"), *[rect(x, -10, 36, 420, "#ffe08a", 0) for x in range(0, 780, 80)],
           rect(-10, 400, 790, 120, "#c9a070", 4), ellipse(420, 470, 300, 40, "#3bb0ff", 4),
           ellipse(420, 470, 230, 26, "#ff8fb8", 0),
           rect(80, 80, 160, 130, "#ffffff", 4, 6), rect(90, 90, 140, 110, "#8fd6ff", 0), cloud(160, 140, 0.4),
           rocking_horse(420, 440, 1.2), place(critter("bear", "#c98a4a"), 700, 480, 0.5),
           ball(160, 470, 26, ("#ffd23f", "#ffffff", "#4cd964")))


def h_beach(sc):
    sc.add(sky(sc, *SUNSET), sun(384, 300, 80, True), water(sc, 320, "#2f7fd0"), ground(sc, 400, "#f2c98a"),
           horse(260, 490, 1.0, WHITEH, "#c9a070"), horse(560, 490, 0.8, BAY, "#3a2418", True), shell(420, 500, 0.8))


def h_snow(sc):
    sc.add(sky(sc, *WINTER), mountains(sc, 330, ("#a9c0e8", "#d0e0f8")), ground(sc, 360, "#ffffff"),
           tree(90, 400, 0.9, "#3f9b5a", shape="pine"), tree(680, 400, 1.0, "#3f9b5a", shape="pine"),
           place(group(horse(0, 0, 1.0, CHESTNUT, "#6b3b1f"), blanket("#e8302e")), 380, 480, 1.25), _snow(411, 40))


def h_pony_crown(sc):
    sc.add(sky(sc, "#c8b8ff", "#f4f0ff"), moon(650, 80, 30, False), cloud(200, 90, 0.7, "#fff0fa"),
           hills(sc, 330, "#8fd0a0", 30, seed=412), ground(sc, 370, "#6cc07a"),
           flowers(412, 390, 508, 18), place(group(horse(0, 0, 1.0, "#ffffff", "#ff8fd0"), flower_crown()), 340, 480, 1.2),
           butterfly(580, 180, 1.0, "#3bb0ff"), butterfly(200, 160, 0.8, "#ffd23f", 15))


def h_apple(sc):
    sc.add(sky(sc, "#a8e6ff", "#ffffff"), tree(560, 470, 2.3, "#4cbb3c", "#8a5a2e", "#e8302e"), ground(sc, 400, "#7cc84a"),
           horse(250, 490, 1.15, BAY, "#3a2418"), circle(390, 470, 12, "#e8302e", 3), circle(700, 490, 12, "#e8302e", 3))


def h_river(sc):
    sc.add(sky(sc, "#9fe4ff", "#f0fff0"), mountains(sc, 290, ("#8fb0a0",), False, 413), ground(sc, 320, "#7cc84a"),
           path("M-10,420 Q200,380 400,430 Q600,480 780,420 L780,512 L-10,512 Z", "#4aa8e0", 4),
           horse(420, 450, 1.0, GREYH, "#ffffff"), rock(120, 460, 0.8), duck(640, 480, 0.6))


def duck(x, y, s):
    from animals import duck as d
    return d(x, y, s)


def h_dog_friend(sc):
    sc.add(sky(sc, "#8fd8ff", "#ffffff"), barn(650, 380, 0.8), ground(sc, 370, "#8ccc55"), fence(390, "#ffffff", x0=-10, x1=400),
           horse(300, 480, 1.15, CHESTNUT, "#3a2418"), critter("dog", "#ffffff", x=560, y=490, s=0.7),
           flowers(415, 450, 508, 5))


def h_race(sc):
    sc.add(sky(sc, "#72c8ff", "#f0fbff"), hills(sc, 300, "#8fd46a", 25, seed=416), ground(sc, 330, "#74c44a"),
           rect(-10, 370, 790, 140, "#c9a06a", 4), line(-10, 370, 780, 370, 6, "#ffffff"),
           place(horse(0, 0, 1.0, BLACKH, "#1a120e"), 240, 450, 0.8, rot=-6), place(horse(0, 0, 1.0, PALOMINO, "#ffffff"),
                                                                               520, 500, 0.8, rot=-6),
           flag(720, 360, 0.9, "#e8302e"))


def h_night(sc):
    sc.add(sky(sc, *NIGHT), stars(417, 70), moon(620, 100, 46), hills(sc, 360, "#2f5a4a", 25, seed=417),
           ground(sc, 390, "#3a6a4a"), horse(330, 480, 1.25, WHITEH, "#b0b0d0"), owl(680, 380, 0.6))


def owl(x, y, s):
    from animals import owl as o
    return o(x, y, s)


def h_rainbow(sc):
    sc.add(sky(sc, "#8fd3ff", "#e8f8ff"), rainbow(384, 420, 330, 18), cloud(130, 110), cloud(650, 100, 0.8),
           ground(sc, 400, "#74c44a"), horse(360, 490, 1.1, PALOMINO, "#fff3d6"), flowers(418, 440, 508, 8))


def h_autumn(sc):
    sc.add(sky(sc, "#ffcf8a", "#fff4e0"), tree(110, 420, 1.4, "#ff8a1c", "#8a4f2a"), tree(680, 420, 1.3, "#e8302e", "#8a4f2a"),
           ground(sc, 380, "#c9a04a"), leaf_pile(600, 500, 0.7, seed=419), horse(340, 490, 1.15, BAY, "#3a2418"),
           leaf(300, 180, 1.0, "#ffb02e", 30), leaf(500, 130, 1.0, "#e8302e", -40))


def h_royal(sc):
    sc.add(sky(sc, "#b8d8ff", "#fff0f8"), castle(620, 380, 0.8), ground(sc, 380, "#8fd46a"),
           rect(-10, 420, 790, 50, "#e8d8b0", 4), royal_carriage(180, 470, 1.0),
           place(group(horse(0, 0, 1.0, WHITEH, "#ffd23f"), path("M60,-230 l10,-20 l10,20 Z", "#ffd23f", 3)), 420, 470, 0.9))


def h_cowboy(sc):
    sc.add(sky(sc, "#ffb36b", "#fff0c8"), sun(640, 120, 50), hills(sc, 340, "#e8b86a", 30, seed=421),
           ground(sc, 370, "#f0cf8a"), cactus(100, 470, 1.0), cactus(700, 440, 0.7),
           place(group(horse(0, 0, 1.0, CHESTNUT, "#3a2418"), saddle("#8a5a3a"),
                       place(critter("dog", "#d9a066", extra=group(rect(-60, -152, 120, 10, "#a0683a", 3.5, 4),
                                                                   path("M-34,-150 Q-30,-190 0,-190 Q30,-190 34,-150 Z",
                                                                        "#a0683a", 4))), 0, -70, 0.62)), 384, 480, 1.15))


def h_balloons(sc):
    sc.add(sky(sc, "#7fd0ff", "#fff2d8"), balloon(150, 250, 0.55), balloon(620, 200, 0.7, ("#4cd964", "#ffffff", "#b06cff")),
           hills(sc, 380, "#8fd46a", 30, seed=422), ground(sc, 410, "#74c44a"), horse(384, 490, 1.0, GREYH, "#8a8a96"))


def h_ponies(sc):
    sc.add(sky(sc, "#c8f0ff", "#ffffff"), sun(650, 80, 40), ground(sc, 360, "#8ccc55"), fence(390, "#f2e1c0"),
           horse(150, 490, 0.7, "#ffb3d9", "#b06cff"), horse(390, 490, 0.7, WHITEH, "#3bb0ff"),
           horse(630, 490, 0.7, CHESTNUT, "#ffd23f"))


def h_farm(sc):
    sc.add(sky(sc, "#ffe3a8", "#fffbe8"), barn(200, 380, 1.0), ground(sc, 370, "#b5d96a"),
           horse(480, 480, 1.05, "#ffffff", "#3a2a22"), hen(700, 490, 0.8), chick(640, 490, 1.0), chick(100, 490, 1.0))


def h_blossom(sc):
    sc.add(sky(sc, "#c8f0ff", "#fff8fc"), tree(110, 420, 1.5, "#ffb3d9", "#8a5a2e", "#ffffff"),
           tree(660, 420, 1.4, "#ffc8e0", "#8a5a2e", "#ffffff"), ground(sc, 380, "#8ad452"),
           *[circle(x, y, 5, "#ffb3d9", 1.5) for x, y in ((300, 200), (420, 160), (500, 260), (260, 300), (560, 330))],
           foal(384, 490, 1.3, PALOMINO, "#ffffff"), flowers(424, 430, 508, 10))


HORSES = [h_meadow, h_foal, h_rider, h_jump, h_stable, h_cart, h_carousel, h_rocking, h_beach, h_snow, h_pony_crown,
          h_apple, h_river, h_dog_friend, h_race, h_night, h_rainbow, h_autumn, h_royal, h_cowboy, h_balloons,
          h_ponies, h_farm, h_blossom]
