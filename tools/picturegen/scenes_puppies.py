"""The puppies pack: little dogs in twos and threes."""

from svgkit import circle, ellipse, group, path, place, rect
from nature import (ball, barn, butterfly, city, cloud, flowers, ground, hills, leaf, lily, moon, MORNING, puddle,
                    rainbow, road, sky, snowflakes, stars, sun, tree, water)
from animals import critter, duck, bird, mushroom, snail, ladybird, chick, frog
from vehicles import car, truck, boat, balloon, fire_engine
from seasons import snowman, sled, kite, pumpkin, sandcastle, bucket, umbrella_beach
from scenes_cats import cardboard_box, basket, cushion, party_balloon, cake, room, window_frame, flowerpot
from scenes_dogs import bone, doghouse, collar, cap, frisbee, gift, xmas_tree, book, bench, ice_cream, goal, football

TAN = "#d9a066"
BROWN = "#8a5a3a"
GOLD = "#f2c46b"
WHITE = "#f8f8f8"
BLACKDOG = "#3a3a46"
GREYDOG = "#b8b8c4"


def pup(colour, x, y, s=0.6, **kw):
    return critter("dog", colour, x=x, y=y, s=s * 1.35, **kw)


def p_toys(sc):
    room(sc, "#ffe8b0", "#8ab0e0")
    sc.add(ellipse(384, 470, 320, 40, "#ff8fb8", 4), ellipse(384, 470, 250, 26, "#ffd23f", 0),
           pup(TAN, 250, 480), pup(WHITE, 400, 480, extra=collar("#3bb0ff")), pup(BROWN, 550, 480, flip=True),
           ball(120, 470, 22), bone(660, 490, 0.8, 20))


def p_box(sc):
    room(sc, "#ffe0c8", "#b08a6a")
    sc.add(pup(GOLD, 320, 390, 0.55), pup(BLACKDOG, 430, 395, 0.5, flip=True), cardboard_box(370, 490, 1.2),
           window_frame(560, 80, 160, 130, sc=sc))


def p_basket(sc):
    room(sc, "#d8ffe8", "#9ad0e8")
    sc.add(*[pup(c, x, 405, 0.5, sleepy=True) for x, c in ((290, TAN), (384, WHITE), (478, BROWN))], basket(384, 490, 1.3),
           window_frame(80, 70, 160, 130, sc=sc), flowerpot(680, 380, 0.9))


def p_doghouse_snow(sc):
    sc.add(sky(sc, "#7ab0f0", "#eaf4ff"), ground(sc, 350, "#ffffff"), doghouse(520, 450, 1.1, "#e8302e"),
           pup(GOLD, 260, 480, extra=rect(-44, -80, 88, 16, "#3bb0ff", 4, 8)), snowman(660, 480, 0.4), snowflakes(1301, 40))


def p_gifts(sc):
    sc.add(sky(sc, "#3a6a4a", "#6aa07a"), rect(-10, 380, 790, 140, "#c9a070", 4), xmas_tree(640, 470, 1.0),
           gift(250, 480, 1.0, "#e8302e", "#ffd23f"), pup(WHITE, 380, 480, 0.55), pup(TAN, 160, 490, 0.5))


def p_garden(sc):
    sc.add(sky(sc, "#b0f0ff", "#ffffff"), sun(640, 80, 40), ground(sc, 360, "#7cc84a"), flowers(1306, 400, 508, 14),
           pup(BROWN, 300, 480), pup(WHITE, 460, 480, flip=True, extra=collar("#ff5d8f")), butterfly(384, 200, 1.0, "#ffd23f"))


def p_beach(sc):
    sc.add(sky(sc, "#ffcf7a", "#fff6d8"), sun(120, 90, 40), water(sc, 270, "#3bb8d8"), ground(sc, 350, "#f6d98a"),
           umbrella_beach(620, 470, 0.8), pup(GOLD, 300, 480), pup(BLACKDOG, 440, 490, 0.5), bucket(160, 490, 0.8, "#4cd964"))


def p_puddles(sc):
    sc.add(sky(sc, "#6ec8ff", "#e8f8ff"), sun(650, 80, 40), rainbow(200, 380, 200, 12), cloud(420, 80, 0.9),
           ground(sc, 380, "#62b84a"),
           puddle(384, 480, 2.2, "#5ab8ec"), pup(TAN, 300, 470), pup(GREYDOG, 470, 470, flip=True), duck(650, 470, 0.6))


def p_truck(sc):
    sc.add(sky(sc, "#8fd8ff", "#ffffff"), hills(sc, 330, "#9bd85a", 25, seed=1309), road(sc, 390, 122),
           place(group(truck(0, 0, 1.0, "#ff5d8f", "#ffd23f"), pup(TAN, -100, -150, 0.4), pup(WHITE, -20, -150, 0.4)), 400, 480, 1.2))


def p_football(sc):
    sc.add(sky(sc, "#ffe0b0", "#fff8ec"), rect(-10, 320, 790, 200, "#5cb84a", 4), goal(150, 420, 0.9),
           pup(GOLD, 420, 490), pup(BROWN, 600, 490, flip=True), football(300, 470, 24))


def p_frisbee(sc):
    sc.add(sky(sc, "#9fe4ff", "#f0fff0"), tree(660, 400, 1.3, fruit="#ffd23f"), ground(sc, 390, "#74c44a"),
           pup(WHITE, 260, 490, look=(0.4, -0.8), extra=group(circle(-20, -150, 10, BROWN, 0))), frisbee(420, 220, 1.3, "#3bb0ff"),
           pup(BLACKDOG, 480, 490, 0.5))


def p_birthday(sc):
    room(sc, "#ffe8a8", "#c9a0d8")
    sc.add(rect(230, 370, 300, 20, "#ffffff", 4, 4), place(cake(0, 0, 0.9), 380, 370),
           party_balloon(110, 180, 1.0, "#ff4d4d"), party_balloon(650, 170, 1.0, "#4cd964"),
           pup(TAN, 170, 490, 0.55, extra=cap("#b06cff")), pup(WHITE, 600, 490, 0.55, flip=True, extra=cap("#3bb0ff")))


def p_reading(sc):
    sc.add(sky(sc, "#d0e8ff", "#f8fbff"), rect(-10, 380, 790, 140, "#8a6aa8", 4), rect(560, 60, 160, 320, "#a0683a", 4),
           *[rect(570 + i * 22, 80 + (i % 3) * 100, 18, 60, c, 3, 2) for i, c in enumerate(("#e8302e", "#ffd23f", "#3bb0ff",
                                                                                           "#4cd964", "#ff8fb8", "#b06cff"))],
           pup(BROWN, 300, 480, extra=place(book(0, 0, 1.0, "#3bb0ff"), 0, -30, 0.9)), pup(GOLD, 450, 490, 0.5, sleepy=True))


def p_pumpkins(sc):
    sc.add(sky(sc, "#5a3a8a", "#c97aa0"), moon(640, 90, 30, True), stars(1314, 20, (0, 0, 768, 200), 3),
           ground(sc, 380, "#5a7a3a"), pumpkin(180, 490, 1.3),
           pumpkin(600, 490, 1.1), pup(BLACKDOG, 380, 490), leaf(300, 200, 1.0, "#ffb02e", 30))


def p_pond(sc):
    sc.add(sky(sc, "#c8ffe8", "#ffffff"), ground(sc, 300, "#7cc84a"), ellipse(500, 430, 300, 80, "#4aa8e0", 4),
           lily(460, 440, 1.0), frog(460, 430, 0.6), duck(620, 420, 0.6), pup(GOLD, 200, 490, look=(0.8, 0)))


def p_bench(sc):
    sc.add(sky(sc, "#b8e0ff", "#ffffff"), tree(100, 400, 1.2, "#5cc85a"), tree(680, 400, 1.0, fruit="#ff4d4d"),
           ground(sc, 380, "#8ccc55"), bench(384, 470, 1.5),
           pup(TAN, 320, 410, 0.5, extra=place(ice_cream(0, 0, 1.0), 40, -40, 1.0, rot=-10)), pup(GREYDOG, 450, 410, 0.5, flip=True))


def p_boat(sc):
    sc.add(sky(sc, "#5cc2f5", "#e8f8ff"), cloud(600, 80, 0.8), water(sc, 320, "#2f9be0"),
           place(group(boat(0, 0, 1.0, "#ffd23f", "#2fb36b"), pup(BROWN, -50, -34, 0.3), pup(WHITE, 40, -34, 0.3)), 380, 410, 1.2))


def p_kite(sc):
    sc.add(sky(sc, "#ffd8f0", "#fffbe8"), cloud(120, 100, 0.8, "#ffffff"), hills(sc, 380, "#b8e08a", 40, seed=1318, n=2),
           ground(sc, 420, "#9cd07a"), kite(300, 120, 0.8, ("#3bb0ff", "#ff5d8f")), path("M330,430 Q260,320 300,200", "none", 2.5),
           pup(GOLD, 340, 490), pup(WHITE, 500, 495, 0.5))


def p_fire(sc):
    sc.add(sky(sc, "#8fd8ff", "#ffffff"), city(1319, 370, ("#ffd0a0", "#ffc0c0")), road(sc, 390, 122),
           fire_engine(500, 480, 0.75), pup(WHITE, 170, 490, 0.6, extra=group(*[circle(dx, dy, 7, BLACKDOG, 0)
                                                                               for dx, dy in ((-20, -60), (16, -40), (-6, -130))])))


def p_bath(sc):
    sc.add(sky(sc, "#b8f0d8", "#f0fff8"), *[rect(x, 0, 60, 420, "#8fe0c0", 0) for x in range(0, 780, 120)],
           rect(-10, 420, 790, 100, "#ff8fb8", 4), *[circle(x, 60, 14, c, 3) for x, c in ((100, "#ffd23f"), (680, "#3bb0ff"))],
           place(group(path("M-150,-100 L150,-100 Q150,0 60,0 L-60,0 Q-150,0 -150,-100 Z", "#3bb0ff", 4)), 384, 490, 1.2),
           pup(TAN, 330, 400, 0.5), pup(WHITE, 440, 400, 0.5),
           place(group(path("M-150,-60 L150,-60 Q150,0 60,0 L-60,0 Q-150,0 -150,-60 Z", "#3bb0ff", 4)), 384, 490, 1.2),
           *[circle(x, y, r, "#ffffff", 3, "#8ab8e0") for x, y, r in ((280, 400, 22), (380, 412, 20), (490, 404, 24))],
           duck(600, 410, 0.5))


def p_balloon(sc):
    sc.add(sky(sc, "#7fd0ff", "#fff2d8"), cloud(620, 380, 1.0), hills(sc, 470, "#8fd46a", 25, seed=1321),
           balloon(330, 400, 1.25, ("#ff9f1c", "#ffffff", "#3bb0ff")),
           place(critter("dog", TAN), 308, 370, 0.38), place(critter("dog", WHITE), 354, 370, 0.36),
           place(rect(-32, -34, 64, 34, "#a8703a", 4, 4), 330, 400, 1.25), bird(620, 200, 0.6, "#ffffff"))


def p_farm(sc):
    sc.add(sky(sc, *MORNING), sun(650, 90, 40), barn(150, 380, 0.8), ground(sc, 360, "#b5d96a"),
           pup(BROWN, 380, 480), chick(520, 490, 1.2), chick(570, 496, 1.0, flip=True), hen_at(680, 490))


def hen_at(x, y):
    from animals import hen
    return hen(x, y, 0.8)


def p_bedtime(sc):
    from scenes_dogs import bed, window_frame_night
    sc.add(sky(sc, "#3a3a7a", "#5a5a9a"), rect(-10, 400, 790, 120, "#4a8ab0", 4), window_frame_night(560, 70),
           bed(350, 480, 1.2), *[place(critter("dog", c, sleepy=True), x, 420, 0.5) for x, c in ((280, GOLD), (380, BLACKDOG))])


def p_stairs(sc):
    room(sc, "#ffe0f0", "#c9a070")
    sc.add(window_frame(520, 70, 170, 130, sc=sc), ellipse(600, 480, 150, 24, "#3bb0ff", 4),
           *[rect(60 + i * 90, 380 - i * 60, 90, 60 + i * 60, "#a0683a", 4) for i in range(4)],
           pup(WHITE, 150, 380, 0.45), pup(TAN, 330, 260, 0.45), ball(560, 460, 22, ("#ffd23f", "#ffffff", "#4cd964")),
           pup(BROWN, 620, 490, 0.5))


PUPPIES = [p_toys, p_box, p_basket, p_doghouse_snow, p_gifts, p_garden, p_beach, p_puddles, p_truck, p_football,
           p_frisbee, p_birthday, p_reading, p_pumpkins, p_pond, p_bench, p_boat, p_kite, p_fire, p_bath, p_balloon,
           p_farm, p_bedtime, p_stairs]
