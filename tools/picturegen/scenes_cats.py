"""The cats pack: one cat, or a few, in twenty-four places."""

import math

from svgkit import circle, ellipse, group, line, path, place, poly, rect, shade, star_points
from nature import (ball, bubbles, bush, butterfly, cheese, city, cloud, flag, flower, flowers, ground, hills, leaf,
                    moon, mountains, NIGHT, puddle, raindrops, sky, snowflakes, stars, sun, SUNSET, tree, water, WINTER)
from animals import bee, bird, critter, duck
from vehicles import boat, rocket
from seasons import leaf_pile, pumpkin, snowman
from sea import fish
from space import planet, comet

GINGER = "#ff9f4a"
GREY = "#b0b0bb"
BLACK = "#3a3a46"
WHITE = "#f8f8f8"
CREAM = "#f2d2a0"


def cat(colour, x, y, s=1.0, **kw):
    belly = kw.pop("belly", "#ffffff" if colour in (BLACK, GREY) else None)
    return critter("cat", colour, belly, x=x, y=y, s=s, **kw)


def room(sc, wall="#ffe6c8", floor="#d9a86a"):
    sc.add(sky(sc, shade(wall, 0.95), shade(wall, 1.1)), rect(-10, 370, 790, 160, floor, 4),
           *[line(x, 370, x - 60, 512, 2.5, shade(floor, 0.8)) for x in range(60, 800, 120)])


def window_frame(x, y, w=200, h=160, view=("#8fd6ff", "#e8f8ff"), sc=None):
    fill = sc.linear([(0, view[0]), (1, view[1])]) if sc else view[0]
    return group(rect(x - 10, y - 10, w + 20, h + 20, "#ffffff", 4, 6), rect(x, y, w, h, fill, 4),
                 line(x + w / 2, y, x + w / 2, y + h, 6, "#ffffff"), line(x, y + h / 2, x + w, y + h / 2, 6, "#ffffff"),
                 rect(x - 20, y + h + 6, w + 40, 14, "#ffffff", 4, 4))


def flowerpot(x, y, s=1.0, colour="#ff5d8f"):
    return place(group(flower(-14, -40, colour, 0.9), flower(14, -36, "#ffd23f", 0.8),
                       path("M-30,-44 L30,-44 L22,0 L-22,0 Z", "#e8742b", 4)), x, y, s)


def cardboard_box(x, y, s=1.0):
    return place(group(rect(-100, -110, 200, 110, "#d9a066", 4, 3),
                       poly([(-100, -110), (-140, -150), (-60, -150), (-20, -110)], "#e8b47a", 4),
                       poly([(100, -110), (140, -150), (60, -150), (20, -110)], "#c98a4a", 4),
                       line(-60, -60, 60, -60, 3, "#a8703a")), x, y, s)


def fishbowl(x, y, s=1.0):
    return place(group(ellipse(0, -70, 80, 74, "#bfeaff", 4, op=0.9), rect(-50, -150, 100, 14, "#bfeaff", 4, 6),
                       path("M-78,-60 Q0,-40 78,-60 L70,-30 Q0,0 -70,-30 Z", "#6ac4f0", 0, op=0.8),
                       fish(10, -60, 0.6, "#ff9f1c"), rect(-60, -10, 120, 12, "#a0683a", 4, 4)), x, y, s)


def basket(x, y, s=1.0, colour="#c9863a"):
    return place(group(path("M-130,-70 Q0,-100 130,-70 L110,0 L-110,0 Z", colour, 4),
                       path("M-120,-46 Q0,-66 120,-46 M-116,-24 Q0,-40 116,-24", "none", 3, shade(colour, 0.7)),
                       ellipse(0, -74, 130, 16, "#ff8fb8", 4)), x, y, s)


def cushion(x, y, s=1.0, colour="#b06cff"):
    return place(group(ellipse(0, -20, 150, 30, colour, 4), ellipse(-60, -24, 20, 6, shade(colour, 1.3), 0)), x, y, s)


def cake(x, y, s=1.0):
    return place(group(rect(-70, -70, 140, 70, "#ffd0e0", 4, 8), path("M-70,-52 q17,18 35,0 q17,18 35,0 q17,18 35,0 "
                                                                      "q17,18 35,0 L70,-70 L-70,-70 Z", "#ffffff", 3.5),
                       *[group(rect(dx - 5, -106, 10, 36, c, 3, 3), path(f"M{dx},-108 q-6,-10 0,-18 q6,8 0,18",
                                                                        "#ffb02e", 2.5))
                         for dx, c in ((-36, "#3bb0ff"), (0, "#4cd964"), (36, "#ff5d8f"))],
                       rect(-84, -4, 168, 10, "#dcdce6", 3.5, 5)), x, y, s)


def party_balloon(x, y, s=1.0, colour="#ff4d4d"):
    return place(group(path("M0,0 Q-10,60 6,110", "none", 3), ellipse(0, -40, 32, 40, colour, 4),
                       ellipse(-10, -56, 7, 11, "#ffffff", 0, op=0.6), poly([(-6, 0), (6, 0), (0, -6)], colour, 3)), x, y, s)


def sunflower(x, y, s=1.0):
    petals = [ellipse(math.cos(math.radians(a)) * 30, -150 + math.sin(math.radians(a)) * 30, 18, 9, "#ffd23f", 3,
                      rot=a) for a in range(0, 360, 30)]
    return place(group(path("M0,0 Q-6,-80 0,-140", "none", 8, "#3f9b2f"), ellipse(-20, -70, 22, 10, "#4cbb3c", 3, rot=-30),
                       ellipse(20, -100, 22, 10, "#4cbb3c", 3, rot=30), *petals, circle(0, -150, 22, "#8a5a2a", 3.5)),
                 x, y, s)


def tub(x, y, s=1.0):
    return place(group(path("M-150,-100 L150,-100 Q150,0 60,0 L-60,0 Q-150,0 -150,-100 Z", "#ffffff", 4),
                       rect(-160, -112, 320, 16, "#e6e6f0", 4, 8), line(-100, 0, -110, 20, 6), line(100, 0, 110, 20, 6)),
                 x, y, s)


def c_box(sc):
    room(sc, "#ffe0c0", "#c99a6a")
    sc.add(window_frame(500, 90, 200, 150, sc=sc), cat(GINGER, 330, 420, 1.15, look=(0.4, -0.2)),
           cardboard_box(330, 480, 1.15), ball(600, 470, 22, ("#4cd964", "#ffffff", "#3bb0ff")))


def c_roof_moon(sc):
    sc.add(sky(sc, *NIGHT), stars(101, 60), moon(610, 110, 56),
           poly([(-10, 512), (-10, 380), (300, 300), (620, 380), (620, 512)], "#b5533a", 4),
           *[path(f"M{x},{330 + abs(x - 300) * 0.26} l40,0", "none", 3, "#8a3a2a") for x in range(40, 560, 60)],
           rect(420, 250, 50, 90, "#8a3a2a", 4), city(101, 512, ("#2a3a6a", "#34447a"), True),
           cat(BLACK, 300, 320, 0.95))


def c_fishbowl(sc):
    room(sc, "#d8f0ff", "#b08a6a")
    sc.add(rect(380, 290, 320, 24, "#8a5a3a", 4, 4), rect(400, 314, 20, 180, "#8a5a3a", 4),
           rect(660, 314, 20, 180, "#8a5a3a", 4), fishbowl(560, 290, 1.1),
           cat(GREY, 230, 480, 1.25, look=(0.8, -0.3)))


def c_butterfly(sc):
    sc.add(sky(sc, "#8fdcff", "#f2fbff"), sun(650, 80, 40), hills(sc, 340, "#a6e36a", 30, seed=104),
           ground(sc, 380, "#86d452"), flowers(104, 400, 508, 14), cat(GINGER, 330, 480, 1.2, look=(0.6, -0.8), wave=True),
           butterfly(520, 200, 1.3, "#3bb0ff", 10), bush(700, 420, 0.9, berries="#ff4d4d"))


def c_kittens(sc):
    room(sc, "#fff0d8", "#d9a86a")
    sc.add(cat(WHITE, 380, 430, 1.0, belly="#ffe0e8"), basket(380, 480, 1.35),
           cat(GINGER, 230, 430, 0.5), cat(BLACK, 520, 440, 0.5, flip=True), cat(GREY, 610, 480, 0.45),
           window_frame(80, 80, 160, 130, sc=sc))


def c_snow(sc):
    sc.add(sky(sc, *WINTER), mountains(sc, 330, ("#b0c8ee", "#d0e0f8")), ground(sc, 360, "#ffffff"),
           snowman(560, 470, 0.8, "#3bb0ff", "#b06cff"),
           cat(GINGER, 280, 480, 1.2, extra=group(rect(-44, -80, 88, 16, "#e8302e", 4, 8),
                                                  rect(14, -76, 18, 40, "#e8302e", 4, 6))),
           tree(90, 400, 0.8, "#3f9b5a", shape="pine"), snowflakes(106, 40))


def c_beach(sc):
    sc.add(sky(sc, *SUNSET), sun(384, 250, 70, True), water(sc, 280, "#2f7fd0"),
           place(group(ellipse(0, 0, 90, 34, "#ff4d4d", 5), ellipse(0, 0, 56, 16, "#2f7fd0", 0),
                       *[path(f"M{x},-30 L{x + 20},30", "none", 16, "#ffffff") for x in (-60, 40)],
                       ellipse(0, 0, 90, 34, "none", 5)), 300, 430, 1.2),
           place(critter("cat", WHITE, "#ffe0c0", wave=True), 300, 430, 0.8),
           rect(-10, 440, 790, 80, "#2f7fd0", 0, op=0.55), bird(620, 120, 0.6, "#ffffff"), boat(620, 330, 0.4))


def c_tree(sc):
    sc.add(sky(sc, "#9fe0ff", "#ffffff"), tree(380, 560, 3.2, "#4cbb3c", "#8a5a2e", "#ff4d4d"),
           path("M400,300 L720,260", "none", 18, "#8a5a2e"), cat(BLACK, 560, 282, 0.75, look=(0.6, -0.5)),
           bird(690, 240, 0.8, "#ffd23f", True), ground(sc, 470, "#7cc84a"), flowers(108, 480, 508, 5))


def c_rain(sc):
    sc.add(sky(sc, "#8aa0c8", "#dde6f4"), cloud(160, 80, 1.1, "#e6ebf5"), cloud(520, 60, 1.2, "#e6ebf5"),
           raindrops(109, 40), ground(sc, 380, "#86c45a"), puddle(400, 480, 2.0),
           place(group(line(0, -80, 0, -280, 5), path("M-120,-270 Q0,-380 120,-270 Q90,-284 60,-270 Q30,-284 0,-270 "
                                                      "Q-30,-284 -60,-270 Q-90,-284 -120,-270 Z", "#ffd23f", 4)),
                 420, 470, 1.0),
           cat(GREY, 400, 470, 1.0), duck(640, 470, 0.8), flowers(109, 440, 508, 4))


def c_milk(sc):
    room(sc, "#c8f0d8", "#d9c09a")
    sc.add(*[rect(x, y, 30, 30, c, 0, 3) for x, y, c in ((60, 80, "#ff8fb8"), (120, 140, "#ffd23f"), (60, 200, "#3bb0ff"),
                                                          (180, 80, "#b06cff"), (240, 170, "#ff9f1c"))],
           ellipse(300, 480, 220, 30, "#3bb0ff", 4), ellipse(300, 480, 160, 18, "#ffffff", 0, op=0.5),
rect(480, 130, 220, 240, "#ffffff", 4, 8), rect(480, 130, 220, 40, "#e6e6f0", 4, 8),
           circle(530, 150, 10, "#555560", 3), circle(580, 150, 10, "#555560", 3),
           rect(500, 200, 180, 150, "#3a3a46", 4, 8),
           circle(530, 150, 10, "#ff4d4d", 3), circle(580, 150, 10, "#4cd964", 3),
           cat(CREAM, 260, 480, 1.2, look=(0.5, 0.6)), ellipse(420, 480, 56, 16, "#3bb0ff", 4),
           ellipse(420, 474, 44, 8, "#ffffff", 0))


def c_pumpkins(sc):
    sc.add(sky(sc, "#5a3a8a", "#ff9a6a"), moon(640, 100, 44), stars(111, 20, (0, 0, 768, 200), 3),
           hills(sc, 360, "#6a4a3a", 20, seed=111), ground(sc, 390, "#8a5a3a"),
           pumpkin(160, 480, 1.5), pumpkin(560, 480, 1.2), pumpkin(660, 500, 0.8), cat(BLACK, 370, 480, 1.15),
           leaf(250, 200, 1.0, "#ffb02e", 30), leaf(500, 250, 1.0, "#e8302e", -30))


def c_space(sc):
    sc.add(sky(sc, "#2a1660", "#8a3fb0"), stars(112, 60), planet(sc, 620, 120, 70, "#4cd3a0", bands=True, happy=True),
           comet(200, 100, 0.8, 160), ground(sc, 400, "#c9c9d8"), ellipse(150, 460, 50, 12, "#a9a9bb", 3.5),
           ellipse(620, 470, 70, 14, "#a9a9bb", 3.5), rocket(140, 400, 0.55, "#ff4d4d", flame=False),
           cat(GINGER, 400, 480, 1.1, extra=group(circle(0, -118, 62, "#bfeaff", 4, op=0.35),
                                                 path("M-36,-160 q20,-20 44,-16", "none", 5, "#ffffff", op=0.8))),
           flag(560, 420, 0.9, "#ffd23f"))


def c_boat(sc):
    sc.add(sky(sc, "#7ed0ff", "#fff4d8"), sun(650, 90, 44), cloud(180, 80), mountains(sc, 300, ("#8fb0a0",), False, 113),
           water(sc, 320, "#2f9be0"),
           place(group(path("M-150,-34 L150,-34 L110,20 L-110,20 Z", "#e8302e", 4),
                       cat(GINGER, -40, -30, 0.8), line(20, -110, 170, -220, 5, "#8a5a2a"),
                       path("M170,-220 L170,-40", "none", 2)), 330, 400, 1.1),
           fish(500, 470, 0.6, "#ffe14d"), fish(140, 460, 0.5, "#ff5d8f", flip=True))


def c_window(sc):
    room(sc, "#ffe6f0", "#b08a6a")
    sc.add(window_frame(170, 60, 420, 280, ("#6ec8ff", "#e8f8ff"), sc), cloud(300, 140, 0.7), sun(520, 130, 30),
           cat(WHITE, 380, 354, 1.0, belly="#ffe0c0", look=(0, -0.4)), flowerpot(230, 354, 0.9),
           flowerpot(530, 354, 0.9, "#b06cff"), cushion(380, 480, 1.1))


def c_sleep(sc):
    room(sc, "#e8e0ff", "#c9a0d8")
    sc.add(window_frame(80, 70, 170, 140, ("#1a2050", "#3a3f8c"), sc), moon(200, 120, 22, False),
           cushion(400, 480, 1.5, "#ff8fb8"), cat(GINGER, 400, 464, 1.1, sleepy=True),
           *[place(path("M0,0 L20,0 L0,20 L20,20", "none", 4, "#6a5ab0"), px, py, ps)
             for px, py, ps in ((500, 200, 1.0), (540, 150, 1.3), (590, 90, 1.6))])


def c_mouse(sc):
    room(sc, "#a8dcff", "#c99a6a")
    sc.add(*[rect(x, 0, 30, 340, "#8fd0ff", 0) for x in range(20, 780, 70)],
           ellipse(330, 470, 250, 36, "#ff5d5d", 4), ellipse(330, 470, 190, 24, "#ffd23f", 0),
           ellipse(330, 470, 120, 14, "#4cd964", 0),
           rect(-10, 340, 790, 30, "#ffffff", 4), path("M470,370 L470,310 Q510,260 550,310 L550,370 Z", "#3a2a22", 4),
           critter("mouse", "#d9a066", x=510, y=370, s=0.4, flip=True), cheese(640, 480, 1.1),
           cat(GREY, 250, 480, 1.25, look=(0.8, -0.3)), flowerpot(690, 340, 0.8, "#ff4d4d"))


def c_dog(sc):
    sc.add(sky(sc, "#6ec8ff", "#e8f8ff"), cloud(200, 80), hills(sc, 340, "#8fd46a", 30, seed=115),
           ground(sc, 380, "#74c44a"), cat(BLACK, 240, 480, 1.05), critter("dog", "#d9a066", x=520, y=480, s=1.05, flip=True),
           ball(384, 480, 24), tree(700, 400, 0.9, fruit="#ffd23f"))


def c_tulips(sc):
    blades = [place(group(rect(-7, -120, 14, 110, "#ffffff", 3.5, 3), rect(7, -116, 26, 90, "#ffe0e0", 3.5, 2)),
                    0, 0, 1.0, rot=a) for a in (20, 110, 200, 290)]
    sc.add(sky(sc, "#9fe4ff", "#ffffff"), cloud(200, 80, 0.8),
           place(group(path("M-40,0 L-28,-150 L28,-150 L40,0 Z", "#f2e1c0", 4),
                       poly([(-38, -146), (0, -196), (38, -146)], "#e2473c", 4),
                       path("M-12,0 L-12,-30 Q0,-44 12,-30 L12,0 Z", "#8a5a3a", 3.5),
                       place(group(*blades, circle(0, 0, 10, "#8a5a3a", 3.5)), 0, -160)), 640, 340, 1.0),
           ground(sc, 330, "#7cc84a"))
    for row in range(4):
        for i in range(9):
            x = 20 + i * 90 + (row % 2) * 45
            y = 360 + row * 42
            c = ("#ff4d4d", "#ffd23f", "#ff5d8f", "#b06cff")[row]
            sc.add(place(group(line(0, 0, 0, -30, 4, "#3f9b2f"),
                               path("M-12,-30 L-12,-50 L-6,-42 L0,-52 L6,-42 L12,-50 L12,-30 Q0,-22 -12,-30 Z", c, 3)),
                         x, y, 1.0))
    sc.add(cat(GINGER, 330, 470, 1.1))


def c_fence(sc):
    sc.add(sky(sc, "#ffe3a8", "#fffbe8"), sun(120, 90, 40), cloud(560, 80, 0.8), tree(690, 360, 1.1, fruit="#ff4d4d"),
           ground(sc, 350, "#8ccc55"),
           rect(-10, 300, 790, 16, "#b5814e", 4), *[rect(x, 300, 40, 150, "#d9a066", 4, 4) for x in range(0, 780, 48)],
           place(group(rect(-6, 0, 12, 80, "#8a5a3a", 3.5), rect(-40, -60, 80, 60, "#3bb0ff", 4, 4),
                       poly([(-50, -56), (0, -96), (50, -56)], "#e8302e", 4), circle(0, -30, 12, "#2a1a10", 0)),
                 120, 220, 0.9),
           cat(BLACK, 420, 300, 0.9, look=(-0.6, 0)), bird(180, 170, 0.6, "#ffd23f", True),
           flowers(118, 460, 508, 10))


def c_birthday(sc):
    room(sc, "#fff0c0", "#e0b070")
    sc.add(rect(200, 380, 360, 20, "#ffffff", 4, 4), cake(380, 380, 1.0),
           party_balloon(110, 200, 1.0, "#ff4d4d"), party_balloon(170, 160, 0.9, "#3bb0ff"), party_balloon(650, 190, 1.0, "#4cd964"),
           cat(GREY, 240, 480, 0.8, wave=True), cat(GINGER, 540, 480, 0.8, flip=True),
           *[poly(star_points(x, y, 9, 4), c, 2) for x, y, c in ((300, 80, "#ff5d8f"), (460, 110, "#ffd23f"), (560, 60, "#b06cff"))])


def c_picnic(sc):
    sc.add(sky(sc, "#8fdcff", "#f2fbff"), sun(110, 80, 40), tree(650, 400, 1.4, fruit="#ff4d4d"),
           hills(sc, 360, "#a6e36a", 20, seed=119), ground(sc, 380, "#86d452"),
           path("M120,420 L560,400 L640,500 L60,512 Z", "#ff6f6f", 4),
           *[line(120 + i * 60, 418 - i * 2.6, 90 + i * 72, 510, 6, "#ffffff") for i in range(8)],
           place(group(path("M-50,0 L-40,-50 L40,-50 L50,0 Z", "#c9863a", 4), path("M-30,-50 Q0,-90 30,-50", "none", 5)),
                 470, 460, 1.0),
           cat(CREAM, 280, 470, 1.0), circle(380, 450, 14, "#ff4d4d", 3), circle(400, 462, 12, "#ffd23f", 3))


def c_sunflowers(sc):
    sc.add(sky(sc, "#6ec8ff", "#fff8d0"), sun(650, 80, 44), hills(sc, 360, "#c6e07a", 20, seed=120),
           ground(sc, 400, "#9cd05a"), *[sunflower(x, 470, sz) for x, sz in ((80, 1.8), (190, 1.5), (580, 1.6), (700, 1.9))],
           cat(GINGER, 384, 480, 1.15, look=(0, -0.5)), bee(520, 170, 0.8))


def c_bath(sc):
    sc.add(sky(sc, "#ffb8d8", "#ffe0ee"),
           *[rect(x, y, 58, 58, "#ff9fc8" if (x // 64 + y // 64) % 2 else "#ffd0e4", 0, 4)
             for x in range(0, 770, 64) for y in (20, 84, 148, 212, 276, 340)],
           rect(-10, 420, 790, 100, "#3bb0ff", 4),
           cat(WHITE, 384, 420, 1.35, belly="#ffe0e8", wave=True), tub(384, 490, 1.35),
           place(group(path("M-150,-100 L150,-100 Q150,0 60,0 L-60,0 Q-150,0 -150,-100 Z", "#4cc3ff", 4)), 384, 490, 1.35),
           *[circle(x, y, r, "#ffffff", 3, "#8ab8e0") for x, y, r in ((240, 350, 26), (290, 330, 22), (480, 340, 28),
                                                                        (530, 356, 20), (384, 356, 24), (330, 356, 20))],
           duck(560, 350, 0.8), duck(200, 360, 0.6, flip=True), bubbles(121, 10, (200, 100, 600, 300)))


def c_leaves(sc):
    sc.add(sky(sc, "#ffcf7a", "#fff2d8"), tree(110, 420, 1.4, "#ff8a1c", "#8a4f2a"), tree(670, 420, 1.3, "#e8302e", "#8a4f2a"),
           ground(sc, 380, "#c9b45a"), leaf_pile(384, 490, 1.6, seed=122), cat(GREY, 384, 440, 0.9, wave=True),
           *[leaf(x, y, 1.1, c, r) for x, y, c, r in ((260, 160, "#ffb02e", 30), (520, 120, "#e8302e", -40),
                                                       (600, 250, "#ff8a1c", 70), (180, 280, "#c9562a", 10))])


CATS = [c_box, c_roof_moon, c_fishbowl, c_butterfly, c_kittens, c_snow, c_beach, c_tree, c_rain, c_milk,
        c_pumpkins, c_space, c_boat, c_window, c_sleep, c_mouse, c_dog, c_tulips, c_fence, c_birthday,
        c_picnic, c_sunflowers, c_bath, c_leaves]
