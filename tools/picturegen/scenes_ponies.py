"""The ponies pack: little horses with bright manes, and the children who look after them."""

from svgkit import circle, ellipse, group, line, path, place, poly, rect, star_points
from nature import (barn, butterfly, carrot, cloud, fence, flower, flowers, ground, hills, house, leaf, moon, MORNING,
                    puddle, rainbow, shell, sky, snowflakes, stars, sun, SUNSET, tree, water)
from animals import horse, critter, hen, chick, duck, bird, mushroom
from vehicles import balloon, wheel
from seasons import child, snowman, pumpkin, kite
from scenes_cats import party_balloon, cake
from scenes_dogs import bone, bench, gift
from scenes_horses import saddle, blanket, flower_crown, cart, stable

MANES = ("#ff8fd0", "#6ac8ff", "#ffd23f", "#b06cff", "#4cd964", "#ff9f1c")


def pony(x, y, s=1.0, colour="#ffffff", mane="#ff8fd0", flip=False, extra=""):
    return place(group(horse(0, 0, 1.0, colour, mane), extra), x, y, s * 0.8, flip)


def brush(x, y, s=1.0):
    return place(group(rect(-30, -10, 60, 20, "#a0683a", 3.5, 5), *[line(-24 + i * 8, 10, -24 + i * 8, 22, 3) for i in range(7)]),
                 x, y, s, rot=-20)


def bows():
    return group(*[place(group(poly([(-12, -8), (0, 0), (-12, 8)], c, 2.5), poly([(12, -8), (0, 0), (12, 8)], c, 2.5)), x, y)
                   for x, y, c in ((60, -150, "#ff5d8f"), (-70, -110, "#3bb0ff"))])


def y_grooming(sc):
    sc.add(sky(sc, "#fff0c8", "#fffaf0"), stable(600, 380, 0.8), ground(sc, 380, "#b5d96a"),
           pony(330, 490, 1.1, "#ffffff", "#ff8fd0", extra=bows()), child(160, 490, 0.8, coat="#4cd964", hair="#e0a040"),
           brush(230, 390, 1.0))


def y_parade(sc):
    sc.add(sky(sc, "#8fd8ff", "#ffffff"), cloud(200, 80, 0.8), ground(sc, 370, "#8ccc55"),
           *[path(f"M-10,{60 + i * 0} Q384,110 780,60", "none", 3) for i in range(1)],
           *[poly([(x - 14, 70 + 30 * (1 - ((x - 384) / 394) ** 2) * 0.6), (x + 14, 70 + 30 * (1 - ((x - 384) / 394) ** 2) * 0.6),
                   (x, 100 + 30 * (1 - ((x - 384) / 394) ** 2) * 0.6)], c, 3)
             for x, c in zip(range(40, 780, 80), MANES * 2)],
           pony(150, 490, 0.7, "#ffffff", MANES[0]), pony(384, 490, 0.7, "#f2c46b", MANES[1]), pony(620, 490, 0.7, "#c98a4b", MANES[2]))


def y_pink(sc):
    sc.add(sky(sc, "#ffe0f0", "#fff8fc"), hills(sc, 340, "#f0c0e0", 25, seed=1403), ground(sc, 370, "#a6e08a"),
           pony(330, 490, 1.2, "#ffc8e0", "#b06cff"), flowers(1403, 430, 508, 12), butterfly(560, 200, 0.9, "#3bb0ff"))


def y_apples(sc):
    sc.add(sky(sc, "#b0e8ff", "#ffffff"), tree(600, 470, 2.0, "#4cbb3c", "#8a5a2e", "#e8302e"), ground(sc, 410, "#7cc84a"),
           pony(240, 490, 1.0, "#f2c46b", "#ffffff"), child(440, 490, 0.7, coat="#e8302e", wave=True),
           place(group(path("M-40,0 L-30,-40 L30,-40 L40,0 Z", "#c9863a", 4), *[circle(x, -44, 10, "#e8302e", 3) for x in (-16, 0, 16)]),
                 520, 490))


def y_carrots(sc):
    sc.add(sky(sc, "#a8e6ff", "#fffbe8"), sun(100, 80, 40), ground(sc, 360, "#9cd05a"), fence(390, "#ffffff", x0=400, x1=790),
           pony(330, 490, 1.1, "#8a5a3a", "#ffd23f"), *[carrot(560 + i * 40, 480, 1.1, 10 * i) for i in range(4)])


def y_show(sc):
    sc.add(sky(sc, "#7cc8f7", "#fff6dc"), ground(sc, 360, "#74c44a"), rect(-10, 400, 790, 14, "#ffffff", 3),
           *[rect(x, 360, 10, 50, "#ffffff", 3) for x in range(20, 780, 100)],
           pony(300, 490, 1.0, "#3a2a22", "#ff8fd0", extra=place(group(circle(0, 0, 22, "#3bb0ff", 3.5), circle(0, 0, 12, "#ffd23f", 0),
                                                                      poly([(-10, 18), (0, 50), (10, 18)], "#3bb0ff", 3)), 40, -110)),
           child(560, 490, 0.8, coat="#b06cff", wave=True))


def y_snow(sc):
    sc.add(sky(sc, "#b8d0ff", "#f0f6ff"), ground(sc, 350, "#ffffff"), house(620, 380, 0.7, "#ffd7a8", "#e2473c"),
           pony(300, 490, 1.1, "#a0683a", "#ffffff", extra=blanket("#4cd964")), snowflakes(1407, 40), snowman(120, 480, 0.45))


def y_birthday(sc):
    sc.add(sky(sc, "#b8a8ff", "#f0e8ff"), *[poly(star_points(x, y, 10, 4), c, 2) for x, y, c in
                                            ((300, 80, "#ffd23f"), (460, 60, "#ff5d8f"), (700, 90, "#4cd964"))],
           ground(sc, 380, "#6cc87a"), rect(500, 380, 220, 20, "#ffffff", 4, 4),
           place(cake(0, 0, 0.8), 610, 380), *[party_balloon(x, y, 1.0, c) for x, y, c in ((100, 140, "#ff4d4d"), (160, 110, "#3bb0ff"))],
           pony(330, 490, 1.0, "#ffffff", "#3bb0ff", extra=place(group(poly([(0, -40), (-20, 0), (20, 0)], "#ff5d8f", 3.5),
                                                                      circle(0, -44, 6, "#ffd23f", 2.5)), 94, -200)))


def y_cart_kids(sc):
    sc.add(sky(sc, *MORNING), sun(650, 90, 40), ground(sc, 350, "#c9d96a"), rect(-10, 430, 790, 40, "#e8d8b0", 4),
           cart(240, 470, 1.0, group(place(child(0, 0, 1.0, coat="#3bb0ff"), -60, -90, 0.5),
                                     place(child(0, 0, 1.0, coat="#ff5d8f", hair="#e0a040"), 10, -90, 0.5))),
           pony(500, 470, 0.9, "#ffffff", "#ff9f1c"), line(350, 410, 420, 400, 5, "#8a5a3a"))


def y_rainbow_manes(sc):
    sc.add(sky(sc, "#9fd8ff", "#e8f8ff"), rainbow(384, 360, 300, 16), ground(sc, 380, "#86d452"),
           pony(220, 490, 0.8, "#ffffff", "#ff5d8f"), pony(540, 490, 0.8, "#ffffff", "#4cd964", True))


def y_beach(sc):
    sc.add(sky(sc, *SUNSET), sun(600, 230, 50, False), water(sc, 270, "#2f7fd0"), ground(sc, 350, "#f2c98a"),
           tree(80, 420, 1.0, "#3a7a3a", "#6a3a2a", shape="palm"),
           pony(300, 490, 1.0, "#f2c46b", "#ffffff"), shell(520, 490, 0.9), bucket_at(600, 490))


def bucket_at(x, y):
    from seasons import bucket
    return bucket(x, y, 0.8, "#ff5d8f")


def y_puddle(sc):
    sc.add(sky(sc, "#ffcf8a", "#fff6e0"), rainbow(600, 360, 180, 12), ground(sc, 380, "#9cd05a"),
           puddle(384, 490, 2.2, "#5ab8ec"), flowers(1411, 420, 470, 6),
           pony(330, 480, 1.0, "#b8b8c4", "#ffd23f"), duck(600, 470, 0.6))


def y_night(sc):
    sc.add(sky(sc, "#1a1a5a", "#5a3a9a"), stars(1412, 60), moon(620, 100, 40), ground(sc, 390, "#3a5a6a"),
           pony(330, 490, 1.1, "#ffffff", "#6ac8ff"), owl(650, 380, 0.5))


def owl(x, y, s):
    from animals import owl as o
    return o(x, y, s)


def y_bunnies(sc):
    sc.add(sky(sc, "#ffd8b0", "#fff6ee"), tree(680, 390, 1.1, "#ffb3d9", "#8a5a2e", "#ffffff"), ground(sc, 360, "#7cc84a"),
           pony(280, 490, 1.0, "#c98a4b", "#ffffff"),
           critter("rabbit", "#ffffff", x=520, y=490, s=0.5), critter("rabbit", "#c9a07a", x=620, y=490, s=0.45, flip=True),
           flowers(1413, 440, 508, 8))


def y_ride(sc):
    sc.add(sky(sc, "#6ec8ff", "#e8f8ff"), cloud(620, 90, 0.8), hills(sc, 330, "#8fd46a", 25, seed=1414), ground(sc, 360, "#5cb84a"),
           flowers(1414, 420, 508, 8),
           pony(330, 490, 1.1, "#3a2a22", "#ffffff",
                extra=group(saddle("#ff5d8f"), place(child(0, 0, 1.0, coat="#ffd23f"), 0, -60, 0.8))))


def y_bath(sc):
    sc.add(sky(sc, "#ffe0f0", "#fff8fc"), sun(120, 80, 36), rainbow(560, 380, 170, 12), rect(-10, 380, 790, 140, "#6fc8d8", 4),
           *[flower(x, 400, c, 1.0) for x, c in ((420, "#ff5d8f"), (700, "#ffd23f"), (60, "#b06cff"))],
           ellipse(300, 500, 170, 16, "#ffd23f", 3), pony(300, 490, 1.0, "#ffffff", "#b06cff"),
           *[circle(x, y, r, "#ffffff", 3, "#8ab8e0") for x, y, r in ((200, 330, 20), (260, 300, 16), (420, 320, 22), (460, 360, 16))],
           child(560, 490, 0.8, coat="#3bb0ff", hair="#2a1a10"),
           place(group(rect(-30, -40, 60, 40, "#3bb0ff", 4, 4), path("M-30,-40 Q0,-70 30,-40", "none", 4)), 650, 490))


def y_gifts(sc):
    sc.add(sky(sc, "#3a6a4a", "#8ac09a"), ground(sc, 380, "#ffffff"), pony(330, 490, 1.0, "#a0683a", "#e8302e",
                                                                          extra=rect(-40, -140, 80, 20, "#ffd23f", 3.5, 8)),
           gift(560, 490, 1.0), gift(660, 490, 0.7, "#3bb0ff", "#ff5d8f"), snowflakes(1416, 30))


def y_kite(sc):
    sc.add(sky(sc, "#56c0ff", "#e6f8ff"), hills(sc, 380, "#7ed957", 40, seed=1417, n=2), ground(sc, 420, "#62c44a"),
           kite(160, 110, 0.7, ("#ff9f1c", "#ffd23f")), path("M220,440 Q160,320 160,190", "none", 2.5),
           child(220, 490, 0.8, coat="#e8302e", wave=True), pony(500, 490, 0.9, "#ffffff", "#ff8fd0"))


def y_autumn(sc):
    sc.add(sky(sc, "#ffb87a", "#fff0d8"), tree(650, 420, 1.4, "#e8302e", "#8a4f2a"), ground(sc, 380, "#d9a04a"),
           pony(300, 490, 1.0, "#f2c46b", "#8a4f2a"), pumpkin(520, 490, 1.0), leaf(200, 180, 1.0, "#ffb02e", 30))


def y_stable_night(sc):
    sc.add(sky(sc, "#2a2a6a", "#6a5ab0"), stars(1419, 40), moon(120, 90, 36), stable(450, 420, 1.0), ground(sc, 420, "#4a6a4a"),
           pony(200, 500, 0.8, "#ffffff", "#ffd23f"), rect(400, 250, 100, 60, "#fff8a0", 0, op=0.5))


def y_chicks(sc):
    sc.add(sky(sc, "#9fd8ff", "#f0fbff"), barn(650, 370, 0.6), ground(sc, 360, "#7cc84a"), pony(280, 490, 1.0, "#ffffff", "#3a2a22"),
           hen(560, 490, 0.8), *[chick(x, 495, 1.0, flip=(i % 2 == 0)) for i, x in enumerate((470, 640, 700))])


def y_balloons(sc):
    sc.add(sky(sc, "#ffd8f0", "#fff8fc"), balloon(200, 300, 0.6, ("#ffd23f", "#ffffff", "#ff5d8f")),
           balloon(600, 260, 0.7, ("#6ac8ff", "#ffffff", "#4cd964")), hills(sc, 400, "#b8e08a", 25, seed=1421),
           ground(sc, 430, "#9cd07a"), pony(384, 500, 0.8, "#c98a4b", "#ff8fd0"))


def y_mushrooms(sc):
    sc.add(sky(sc, "#2a4a6a", "#6ab0a0"), stars(1422, 20, (0, 0, 768, 200), 3), ground(sc, 360, "#3f8a5a"),
           mushroom(150, 480, 2.0, "#b06cff"),
           mushroom(640, 480, 1.6, "#ff8a3d"), pony(400, 490, 0.9, "#ffffff", "#ff5d8f"), butterfly(300, 200, 0.8, "#ffd23f"))


def y_bench(sc):
    sc.add(sky(sc, "#a8dcff", "#ffffff"), tree(100, 400, 1.2, "#5cc85a"), ground(sc, 380, "#8ccc55"),
           bench(520, 470, 1.2), child(520, 440, 0.6, coat="#ff9f1c", wave=True), pony(260, 490, 0.9, "#3a2a22", "#6ac8ff"))


PONIES = [y_grooming, y_parade, y_pink, y_apples, y_carrots, y_show, y_snow, y_birthday, y_cart_kids, y_rainbow_manes,
          y_beach, y_puddle, y_night, y_bunnies, y_ride, y_bath, y_gifts, y_kite, y_autumn, y_stable_night, y_chicks,
          y_balloons, y_mushrooms, y_bench]
