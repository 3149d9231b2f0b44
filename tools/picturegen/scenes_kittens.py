"""The kittens pack: little cats in twos and threes, busy with everything."""

import math

from svgkit import circle, ellipse, group, line, path, place, rect
from nature import (bubbles, butterfly, cloud, flower, ground, hills, house, leaf, lily, moon, rails, road, sky,
                    snowflakes, stars, sun, SUNSET, tree)
from animals import critter, duck, bird, mushroom, snail, ladybird
from vehicles import car, train, boat, balloon
from sea import fish
from seasons import snowman, sled, kite, pumpkin
from scenes_cats import (cardboard_box, basket, cushion, party_balloon, cake, sunflower, room, window_frame, flowerpot,
                         fishbowl)
from scenes_dogs import bed, book, drum, easel, palette, tent, campfire, bench, ice_cream

GINGER = "#ff9f4a"
GREY = "#b0b0bb"
BLACK = "#3a3a46"
WHITE = "#f8f8f8"
CREAM = "#f2d2a0"
TABBY = "#c98a5a"


def kitten(colour, x, y, s=0.6, **kw):
    belly = kw.pop("belly", "#ffffff" if colour in (BLACK, GREY) else None)
    return critter("cat", colour, belly, x=x, y=y, s=s * 1.35, **kw)


def trio(y=480, s=0.6, xs=(220, 384, 548), colours=(GINGER, GREY, WHITE), **kw):
    return group(*[kitten(c, x, y, s, flip=(i == 2), **kw) for i, (x, c) in enumerate(zip(xs, colours))])


def yarn(x, y, r=26, colour="#ff5d8f"):
    return group(circle(x, y, r, colour, 4), path(f"M{x - r * 0.8},{y - r * 0.3} q{r * 0.8},{-r * 0.6} {r * 1.6},0 "
                                                  f"M{x - r * 0.8},{y + r * 0.3} q{r * 0.8},{-r * 0.6} {r * 1.6},0", "none", 3))


def k_yarn_tangle(sc):
    room(sc, "#e0f0ff", "#c9a070")
    sc.add(path("M120,470 Q250,380 380,470 T640,460", "none", 4, "#ff5d8f"), path("M150,490 Q300,420 460,490", "none", 4, "#3bb0ff"),
           yarn(640, 460, 30), yarn(120, 470, 24, "#3bb0ff"), trio(480, 0.6, (230, 384, 540), (GINGER, BLACK, CREAM)))


def k_boxes(sc):
    room(sc, "#fff0d0", "#d9a86a")
    sc.add(kitten(GREY, 200, 420, 0.6), cardboard_box(200, 480, 0.75), kitten(GINGER, 520, 430, 0.6, look=(-0.5, 0)),
           cardboard_box(520, 480, 0.75), kitten(WHITE, 370, 490, 0.5))


def k_basket_sleep(sc):
    room(sc, "#c8f0e0", "#6fa8e8")
    sc.add(window_frame(520, 70, 170, 140, ("#1a2050", "#3a3f8c"), sc),
           *[kitten(c, x, 440, 0.55, sleepy=True) for x, c in ((300, GINGER), (384, GREY), (468, CREAM))],
           basket(384, 490, 1.3), *[path(f"M{x},{y} l16,0 l-16,16 l16,0", "none", 4, "#6a5ab0") for x, y in ((560, 200), (600, 150))])


def k_flowers(sc):
    sc.add(sky(sc, "#b8f0ff", "#ffffff"), sun(650, 80, 40), ground(sc, 380, "#7cc84a"),
           *[flower(x, 500, c, 1.6) for x, c in ((90, "#ff5d8f"), (200, "#ffd23f"), (560, "#b06cff"), (680, "#ff8a3d"))],
           kitten(WHITE, 330, 480, 0.65, look=(0.5, -0.8)), kitten(BLACK, 440, 490, 0.55), butterfly(400, 220, 1.0, "#ff6fb5"))


def k_milk(sc):
    room(sc, "#ffe6f0", "#c9a070")
    sc.add(ellipse(384, 480, 70, 20, "#3bb0ff", 4), ellipse(384, 472, 56, 10, "#ffffff", 0),
           kitten(GINGER, 260, 480, 0.6, look=(0.6, 0.6)), kitten(TABBY, 510, 480, 0.6, look=(-0.6, 0.6), flip=True))


def k_shelf(sc):
    room(sc, "#ffd0a0", "#6fb8e8")
    sc.add(rect(80, 160, 600, 16, "#8a5a3a", 4), rect(80, 300, 600, 16, "#8a5a3a", 4),
           *[rect(x, 110, 22, 50, c, 3, 3) for x, c in ((200, "#4cd964"), (226, "#ffd23f"), (252, "#b06cff"), (500, "#ff5d8f"),
                                                      (526, "#3bb0ff"))],
           *[book(x, 160, 0.7, c) for x, c in ((140, "#e8302e"), (640, "#3bb0ff"))], flowerpot(600, 300, 0.8),
           kitten(GREY, 300, 160, 0.45), kitten(GINGER, 420, 300, 0.45, flip=True), kitten(BLACK, 200, 480, 0.55))


def k_snow(sc):
    sc.add(sky(sc, "#6aa8f0", "#e0f0ff"), house(130, 340, 0.8, "#ffd7a8", "#e2473c"), ground(sc, 330, "#ffffff"),
           tree(680, 380, 1.0, "#3f9b5a", shape="pine"),
           place(group(sled(0, 0, 1.6), kitten(GINGER, -40, -40, 0.5, extra=rect(-44, -80, 88, 16, "#3bb0ff", 4, 8)),
                       kitten(WHITE, 40, -40, 0.5, extra=rect(-44, -80, 88, 16, "#ff5d8f", 4, 8))), 400, 470, 1.0),
           snowflakes(1201, 40))


def k_pumpkins(sc):
    sc.add(sky(sc, "#ffcf8a", "#fff4e0"), ground(sc, 380, "#c9a04a"), pumpkin(200, 490, 1.4), pumpkin(560, 490, 1.4),
           kitten(BLACK, 200, 420, 0.5), kitten(GINGER, 560, 420, 0.5), kitten(CREAM, 384, 490, 0.5),
           leaf(300, 180, 1.0, "#e8302e", 20))


def k_bath_bubbles(sc):
    sc.add(sky(sc, "#ffd0e4", "#fff0f6"), *[rect(x, y, 58, 58, "#ffb0d0", 0, 4) for x in range(0, 770, 128) for y in (20, 148, 276)],
           rect(-10, 420, 790, 100, "#4cc3b0", 4),
           place(group(path("M-130,-80 L130,-80 Q130,0 50,0 L-50,0 Q-130,0 -130,-80 Z", "#ffd23f", 4)), 384, 480, 1.3),
           kitten(WHITE, 330, 390, 0.5), kitten(GREY, 440, 390, 0.5),
           place(group(path("M-130,-80 L130,-80 Q130,-30 100,-20 L-100,-20 Q-130,-30 -130,-80 Z", "#ffd23f", 4)), 384, 480, 1.3),
           *[circle(x, y, r, "#ffffff", 3, "#8ab8e0") for x, y, r in ((270, 370, 22), (320, 380, 18), (460, 370, 22), (500, 380, 18))],
           bubbles(1204, 12, (200, 80, 600, 300)))


def k_garden_mushrooms(sc):
    sc.add(sky(sc, "#d8ffe0", "#ffffff"), ground(sc, 360, "#7cc84a"), mushroom(150, 480, 1.8), mushroom(620, 480, 1.5, "#ffb02e"),
           kitten(TABBY, 380, 480, 0.7, look=(-0.4, 0.6)), snail(480, 495, 0.5), ladybird(260, 495, 1.2))


def k_piano(sc):
    room(sc, "#a8d8ff", "#a08060")
    sc.add(ellipse(384, 470, 300, 36, "#ff5d5d", 4), ellipse(384, 470, 230, 24, "#ffd23f", 0))
    keys = group(rect(-200, -40, 400, 40, "#ffffff", 4), *[line(-200 + i * 25, -40, -200 + i * 25, 0, 2) for i in range(16)],
                 *[rect(-186 + i * 25, -40, 12, 24, "#2b2b33", 0) for i in range(16) if i % 7 not in (2, 6)])
    sc.add(rect(184, 200, 400, 200, "#3a2a22", 4, 10), place(keys, 384, 400, 1.0),
           kitten(GINGER, 300, 320, 0.45), kitten(WHITE, 460, 330, 0.45, flip=True),
           *[path(f"M{x},{y} q8,-16 16,0 l0,-30", "none", 4) for x, y in ((200, 160), (560, 130), (620, 190))])


def k_drawing(sc):
    room(sc, "#fffbe0", "#d0b0e0")
    sc.add(easel(560, 470, 1.2), kitten(BLACK, 260, 480, 0.6, extra=place(palette(0, 0, 1.0), -60, -40, 1.0)),
           *[circle(x, y, 10, c, 0, op=0.8) for x, y, c in ((120, 470, "#ff4d4d"), (180, 500, "#3bb0ff"), (400, 500, "#ffd23f"))])


def k_car(sc):
    sc.add(sky(sc, "#8fe0ff", "#fff8e0"), hills(sc, 330, "#9bd85a", 30, seed=1213), road(sc, 390, 122),
           place(group(car(0, 0, 1.0, "#b06cff"), kitten(GINGER, -10, -66, 0.24), kitten(WHITE, 34, -66, 0.24)), 380, 490, 1.5))


def k_balloons(sc):
    sc.add(sky(sc, "#ffe0f8", "#fffaf0"), ground(sc, 390, "#a6e36a"),
           *[party_balloon(x, y, 1.0, c) for x, y, c in ((220, 150, "#ff4d4d"), (384, 110, "#ffd23f"), (540, 150, "#3bb0ff"))],
           trio(490, 0.55, (220, 384, 540), (GREY, GINGER, CREAM), wave=True))


def k_fishbowl(sc):
    room(sc, "#c8f0ff", "#c9a070")
    sc.add(rect(250, 330, 270, 20, "#8a5a3a", 4, 4), fishbowl(384, 330, 0.9),
           kitten(GINGER, 230, 490, 0.55, look=(0.6, -0.6)), kitten(BLACK, 540, 490, 0.55, look=(-0.6, -0.6), flip=True))


def k_picnic(sc):
    sc.add(sky(sc, "#9fe4ff", "#ffffff"), tree(120, 400, 1.3, fruit="#ff4d4d"), ground(sc, 380, "#86d452"),
           path("M240,420 L660,410 L720,510 L200,512 Z", "#ffd23f", 4),
           *[line(240 + i * 60, 419 - i * 1.4, 210 + i * 70, 510, 6, "#ffffff") for i in range(8)],
           kitten(WHITE, 380, 470, 0.5), kitten(GINGER, 540, 470, 0.5, flip=True), place(cake(0, 0, 0.5), 460, 470))


def k_tent(sc):
    sc.add(sky(sc, "#1a2050", "#5a4da8"), stars(1217, 50), moon(120, 90, 36), ground(sc, 380, "#3a6a4a"),
           tent(450, 450, 1.2), kitten(GINGER, 450, 450, 0.4), campfire(200, 480, 1.0),
           kitten(GREY, 640, 490, 0.45, flip=True))


def k_train(sc):
    sc.add(sky(sc, "#6ec8ff", "#e8f8ff"), cloud(200, 80, 0.8), hills(sc, 300, "#7ed957", 30, seed=1218), ground(sc, 340, "#5cb84a"),
           rails(450),
           train(520, 452, 0.9, "#ff5d8f", ("#3bb0ff", "#ffd23f")),
           *[kitten(c, x, 380, 0.3) for x, c in ((375, GINGER), (240, WHITE), (105, BLACK))])


def k_sunflowers(sc):
    sc.add(sky(sc, "#56c0ff", "#e6f8ff"), *[sunflower(x, 520, 2.2) for x in (120, 640)], ground(sc, 440, "#9cd05a"),
           kitten(CREAM, 320, 480, 0.6), kitten(BLACK, 450, 490, 0.5, flip=True), bee(560, 200, 0.8))


def bee(x, y, s):
    from animals import bee as b
    return b(x, y, s)


def k_boat_pond(sc):
    sc.add(sky(sc, *SUNSET), sun(600, 200, 50, False), ground(sc, 280, "#8fbf4a"), ellipse(384, 420, 420, 110, "#2fc0c0", 4),
           place(group(boat(0, 0, 1.0, "#ffffff", "#ff5d8f"), kitten(GINGER, -50, -34, 0.3), kitten(WHITE, 40, -34, 0.28)),
                 384, 420, 0.9), duck(620, 430, 0.6), lily(160, 440, 1.0))


def k_ice_cream(sc):
    sc.add(sky(sc, "#ffd0e8", "#fff8fc"), sun(650, 80, 40), ground(sc, 380, "#8ccc55"), bench(384, 470, 1.5),
           kitten(GREY, 300, 410, 0.5, extra=place(ice_cream(0, 0, 1.0), 40, -40, 1.0, rot=-10)),
           kitten(GINGER, 460, 410, 0.5, flip=True, extra=place(ice_cream(0, 0, 1.0), 40, -40, 1.0, rot=-10)))


def k_kite(sc):
    sc.add(sky(sc, "#9fd8ff", "#fffbe8"), cloud(160, 100, 0.8), hills(sc, 380, "#a6de6a", 40, seed=1222, n=2),
           ground(sc, 420, "#86cf52"), kite(540, 120, 0.8, ("#4cd964", "#ffd23f")), path("M520,430 Q480,320 540,200", "none", 2.5),
           kitten(TABBY, 480, 490, 0.6), kitten(WHITE, 330, 495, 0.5))


def k_drums(sc):
    sc.add(sky(sc, "#ffe0b0", "#fff8ec"), rect(-10, 400, 790, 120, "#8a6aa8", 4), drum(384, 470, 1.4),
           kitten(BLACK, 384, 380, 0.5), kitten(GINGER, 180, 490, 0.5), kitten(WHITE, 590, 490, 0.5, flip=True),
           *[path(f"M{x},{y} q8,-16 16,0 l0,-30", "none", 4) for x, y in ((260, 200), (480, 170), (560, 240))])


def k_bedtime_story(sc):
    sc.add(sky(sc, "#2a2a6a", "#5a5a9a"), rect(-10, 400, 790, 120, "#6a5a9a", 4), moon(640, 110, 36), stars(1224, 20, (0, 0, 768, 300), 3),
           bed(384, 480, 1.2), *[kitten(c, x, 420, 0.42, sleepy=(i > 0)) for i, (x, c) in enumerate(((300, GINGER), (400, GREY), (490, WHITE)))],
           book(300, 440, 0.5, "#e8302e"))


KITTENS = [k_yarn_tangle, k_boxes, k_basket_sleep, k_flowers, k_milk, k_shelf, k_snow, k_pumpkins, k_bath_bubbles,
           k_garden_mushrooms, k_piano, k_drawing, k_car, k_balloons, k_fishbowl, k_picnic, k_tent, k_train,
           k_sunflowers, k_boat_pond, k_ice_cream, k_kite, k_drums, k_bedtime_story]
