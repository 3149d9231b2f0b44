"""The partner pack: eighteen days of a little green frog."""

from svgkit import circle, ellipse, group, INK, line, path, place, poly, rect
from nature import (bubbles, butterfly, cloud, coral, flag, flowers, ground, hills, lily, moon, puddle, rainbow,
                    seaweed, sky, snowflakes, stars, sun, SUNSET, tree, water)
from animals import frog, snail, duck, bee, ladybird, mushroom
from vehicles import balloon, boat
from sea import fish, starfish, crab
from seasons import sandcastle, bucket
from scenes_bugs import dragonfly, firefly, big_leaf, caterpillar
from scenes_dogs import crown, book, cake as _cake, campfire
from props import castle
from scenes_cats import party_balloon

GREEN = "#5cc94a"


def frog_with(x, y, s=1.0, colour=GREEN, extra=""):
    return group(frog(x, y, s, colour), place(extra, x, y, s) if extra else "")


def f_lily(sc):
    sc.add(sky(sc, "#a8f0c8", "#fffbe0"), sun(640, 90, 40), ground(sc, 280, "#6cbf4a"),
           ellipse(384, 420, 440, 120, "#3ba7e6", 4), lily(300, 430, 2.4), frog(340, 420, 1.6),
           lily(600, 400, 1.0), lily(140, 380, 0.8), dragonfly(560, 200, 0.9, "#ff9f1c", 20))


def f_rain(sc):
    sc.add(sky(sc, "#5fc0f5", "#e8f8ff"), rainbow(560, 360, 260, 16), cloud(120, 90, 0.9), cloud(700, 110, 0.7),
           ground(sc, 360, "#6cc84a"), puddle(300, 470, 2.0, "#5ab8ec"), puddle(640, 440, 1.0, "#5ab8ec"),
           place(frog(0, 0, 1.0), 300, 400, 1.4, rot=-8),
           *[circle(300 + dx, 450 + dy, 8, "#8fd6ff", 3, "#3a86c8") for dx, dy in ((-110, -40), (-80, -70), (100, -50), (120, -20))],
           ladybird(520, 480, 1.2))


def f_jump(sc):
    sc.add(sky(sc, "#8fdcff", "#f0fff0"), cloud(600, 80, 0.8), ground(sc, 420, "#7cc84a"),
           path("M150,440 Q330,140 560,430", "none", 5, "#ffffff", op=0.8), place(frog(0, 0, 1.0), 380, 240, 1.4, rot=-10),
           lily(150, 460, 0.9), lily(580, 460, 0.9), flowers(503, 470, 508, 6))


def f_fishing(sc):
    sc.add(sky(sc, *SUNSET), sun(600, 240, 60), water(sc, 300, "#2f7fd0"),
           place(group(rect(-200, -40, 400, 40, "#8a5a3a", 4, 20), circle(-200, -20, 20, "#6a3a1a", 4)), 260, 360, 1.0),
           frog(260, 320, 1.2), line(310, 280, 520, 150, 5, "#8a5a3a"), line(520, 150, 520, 420, 2),
           fish(520, 450, 0.7, "#ffe14d"), rect(-10, 380, 790, 140, "#2f7fd0", 0, op=0.5))


def f_king(sc):
    sc.add(sky(sc, "#c8b0ff", "#fff0fa"), castle(600, 400, 0.8), ground(sc, 400, "#8fd46a"),
           rect(200, 420, 360, 20, "#e8302e", 0), frog_with(380, 470, 1.5, extra=place(crown(), 0, 40, 0.8)),
           flag(100, 440, 0.8, "#ffd23f"))


def f_band(sc):
    guitar = group(ellipse(0, 0, 30, 22, "#e8742b", 4), circle(0, 0, 8, INK, 0), rect(20, -6, 70, 12, "#8a5a3a", 3.5, 3))
    sc.add(sky(sc, "#6ec8ff", "#e8f8ff"), tree(90, 400, 1.1), tree(690, 400, 1.0, fruit="#ffd23f"),
           path("M-10,120 Q100,170 200,120 Q300,170 400,120 Q500,170 600,120 Q700,170 790,120", "none", 3),
           *[poly([(x - 14, 126 + 22 * ((x // 100) % 2 == 0) * 0), (x + 14, 126), (x, 156)], c, 3)
             for x, c in ((100, "#ff4d4d"), (200, "#ffd23f"), (300, "#4cd964"), (400, "#3bb0ff"), (500, "#b06cff"),
                          (600, "#ff8fb8"), (700, "#ff9f1c"))],
           ground(sc, 400, "#8ccc55"), rect(180, 420, 420, 60, "#c9863a", 4), frog(384, 440, 1.8), place(guitar, 384, 400, 1.2, rot=-25),
           *[path(f"M{x},{y} q8,-16 16,0 l0,-30", "none", 4, "#ffffff") for x, y in ((180, 220), (560, 200), (620, 290))])


def f_snow(sc):
    sc.add(sky(sc, "#ffc8d8", "#fff0f4"), tree(90, 360, 1.0, "#3f9b5a", shape="pine"), tree(690, 360, 1.1, "#3f9b5a", shape="pine"),
           ground(sc, 330, "#ffffff"), ellipse(384, 440, 380, 70, "#bfeaff", 4),
           path("M200,440 q60,-20 120,0 M420,460 q60,-20 120,0", "none", 3, "#ffffff"),
           frog_with(380, 440, 1.5, extra=group(rect(-46, -18, 92, 12, "#3b7dd8", 3.5, 6),
                                                path("M-20,-86 Q-20,-118 0,-118 Q20,-118 20,-86 Z", "#e8302e", 3.5),
                                                circle(0, -122, 8, "#ffffff", 3))),
           snowflakes(507, 30))


def f_beach(sc):
    sc.add(sky(sc, "#3fb8f5", "#bfeaff"), sun(650, 90, 40), water(sc, 260, "#27a0e8"), ground(sc, 340, "#f6d98a"),
           sandcastle(180, 470, 0.8), frog(420, 470, 1.3, "#7ed957"), bucket(560, 490, 0.8, "#ff5d8f"),
           crab(660, 490, 0.5), starfish(300, 490, 0.6))


def f_balloon(sc):
    sc.add(sky(sc, "#7fd0ff", "#fff2d8"), cloud(620, 380, 1.0), cloud(140, 130, 0.8), hills(sc, 470, "#8fd46a", 25, seed=509),
           balloon(360, 400, 1.3, ("#5cc94a", "#ffd23f", "#ff5d8f")), place(frog(0, 0, 1.0), 360, 366, 0.45),
           bird(600, 200, 0.6, "#ffffff"))


def bird(x, y, s, c):
    from animals import bird as b
    return b(x, y, s, c)


def f_race(sc):
    sc.add(sky(sc, "#8fd8ff", "#f0fff0"), ground(sc, 330, "#8ccc55"), rect(-10, 380, 790, 110, "#e8d8b0", 0),
           frog(240, 450, 1.1), snail(470, 470, 1.2, "#ff9f4a"), flag(680, 400, 0.9, "#e8302e"), cloud(300, 80, 0.9),
           flowers(510, 480, 508, 6))


def f_reading(sc):
    sc.add(sky(sc, "#8fd8ff", "#f0fbff"), sun(650, 80, 40), mushroom(200, 470, 2.4, "#b06cff"), ground(sc, 400, "#7cc84a"),
           flowers(511, 430, 508, 10),
           frog_with(430, 480, 1.4, extra=place(book(0, 0, 1.0, "#3b7dd8"), 0, 12, 0.8)), ladybird(600, 490, 1.2),
           butterfly(600, 200, 0.8, "#b06cff"))


def f_tea(sc):
    sc.add(sky(sc, "#ffe0f0", "#fffbe8"), ground(sc, 360, "#a6dc6a"), mushroom(384, 470, 2.8, "#ff8a3d"),
           place(group(rect(-20, -30, 40, 30, "#ffffff", 3.5, 4), path("M20,-24 q14,4 0,16", "none", 3.5)), 340, 300),
           place(group(rect(-20, -30, 40, 30, "#3bb0ff", 3.5, 4), path("M20,-24 q14,4 0,16", "none", 3.5)), 430, 300),
           frog(180, 490, 1.0), snail(600, 490, 0.9), bee(620, 240, 0.8))


def f_sunset_log(sc):
    sc.add(sky(sc, "#ff9a6a", "#ffe08a"), sun(384, 330, 90, False), hills(sc, 360, "#c96a4a", 20, seed=513),
           ground(sc, 400, "#8a5a3a"), rect(140, 380, 480, 60, "#8a5a3a", 4, 30), circle(620, 410, 30, "#c9a06a", 4),
           frog(384, 380, 1.4), frog(250, 390, 0.8, "#7ed957"))


def f_fireflies(sc):
    sc.add(sky(sc, "#101848", "#3a3f8c"), stars(514, 50), moon(620, 90, 40), ground(sc, 380, "#2f6a4a"),
           ellipse(384, 440, 320, 60, "#2a4a8a", 4), lily(384, 440, 1.8), frog(384, 430, 1.3),
           *[firefly(x, y, sz) for x, y, sz in ((200, 240, 1.4), (540, 220, 1.6), (300, 160, 1.0), (650, 320, 1.1))])


def f_diving(sc):
    sc.add(sky(sc, "#3ad6e0", "#0d5fa6"), ground(sc, 440, "#e8d28a"), seaweed(80, 470, 1.2), coral(680, 470, 1.1),
           place(frog(0, 0, 1.0), 380, 260, 1.5, rot=20),
           fish(620, 160, 0.8, "#ffe14d", flip=True), fish(160, 300, 0.7, "#ff5d8f"), bubbles(515, 10, (300, 20, 500, 180)))


def f_birthday(sc):
    sc.add(sky(sc, "#fff0c0", "#fffaf0"), rect(-10, 380, 790, 140, "#c9a0d8", 4), rect(230, 370, 300, 20, "#ffffff", 4, 4),
           place(_cake(0, 0, 1.0), 380, 370), party_balloon(120, 200, 1.0, "#5cc94a"), party_balloon(650, 180, 1.0, "#ff5d8f"),
           frog(200, 490, 0.9), frog(560, 490, 0.9, "#7ed957"))


def f_camp(sc):
    sc.add(sky(sc, "#1a2050", "#5a4da8"), stars(517, 50), moon(640, 90, 36), ground(sc, 380, "#3a6a4a"),
           tree(90, 400, 1.1, "#2f6a4a", shape="pine"), campfire(400, 470, 1.3), circle(400, 430, 80, "#ffb02e", 0, op=0.15),
           frog(250, 480, 1.0), frog(560, 480, 0.9, "#7ed957"))


def f_garden(sc):
    sc.add(sky(sc, "#ffd8b0", "#fff6e8"), tree(384, 520, 2.6, "#5cc84a", "#8a5a2e", "#ff4d4d"), ground(sc, 470, "#8ccc55"),
           line(300, 230, 320, 380, 4, "#8a5a3a"), line(460, 230, 440, 380, 4, "#8a5a3a"),
           rect(300, 378, 160, 16, "#e8302e", 4, 6), frog(380, 378, 1.0), flowers(518, 480, 508, 8))


FROGS = [f_lily, f_rain, f_jump, f_fishing, f_king, f_band, f_snow, f_beach, f_balloon, f_race, f_reading, f_tea,
         f_sunset_log, f_fireflies, f_diving, f_birthday, f_camp, f_garden]
