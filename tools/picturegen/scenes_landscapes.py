"""The landscapes pack: twenty-four places to travel to, each with a small friend in it."""

import math
import random

from svgkit import circle, ellipse, eye, group, INK, line, path, place, poly, rect, smile
from nature import (acacia, bamboo, butterfly, city, cloud, flowers, ground, hills, house, leaf, lighthouse, moon,
                    mountains, palm_island, rails, rainbow, road, shell, sky, snowflakes, stars, sun, SUNSET, tree,
                    volcano, water)
from animals import critter, duck, penguin, owl, horse, bird, giraffe, frog
from vehicles import balloon, boat, train, car
from sea import whale, fish, dolphin
from seasons import child, snowman
from scenes_cats import sunflower
from scenes_horses import cactus


def dunes(sc, y, colours=("#f2c46b", "#e8a84a", "#d9903a")):
    out = []
    for i, c in enumerate(colours):
        yy = y + i * 50
        out.append(path(f"M-10,{yy} Q200,{yy - 60} 400,{yy} Q600,{yy + 50} 790,{yy - 20} L790,520 L-10,520 Z", c, 4))
    return group(*out)


def river(sc, colour="#4aa8e0"):
    return path("M330,300 Q300,360 380,400 Q480,450 360,520 L520,520 Q600,440 470,390 Q400,350 380,300 Z", colour, 4)


def cottage(x, y, s=1.0):
    return house(x, y, s, "#fff0d8", "#8a5a3a")


def windmill(x, y, s=1.0):
    blades = [place(group(rect(-7, -120, 14, 110, "#ffffff", 3.5, 3), rect(7, -116, 26, 90, "#ffe0e0", 3.5, 2)), 0, 0, 1.0, rot=a)
              for a in (20, 110, 200, 290)]
    return place(group(path("M-40,0 L-28,-150 L28,-150 L40,0 Z", "#f2e1c0", 4),
                       poly([(-38, -146), (0, -196), (38, -146)], "#e2473c", 4),
                       path("M-12,0 L-12,-30 Q0,-44 12,-30 L12,0 Z", "#8a5a3a", 3.5),
                       place(group(*blades, circle(0, 0, 10, "#8a5a3a", 3.5)), 0, -160)), x, y, s)


def iceberg(x, y, s=1.0):
    return place(group(poly([(-90, 0), (-60, -90), (-20, -60), (10, -140), (60, -70), (90, 0)], "#ffffff", 4),
                       poly([(-20, -60), (10, -140), (20, -40)], "#d8ecff", 0)), x, y, s)


def pagoda(x, y, s=1.0):
    return place(group(rect(-40, -60, 80, 60, "#e8302e", 4), path("M-80,-60 Q0,-90 80,-60 L60,-80 L-60,-80 Z", "#3a3a46", 4),
                       rect(-30, -130, 60, 50, "#e8302e", 4), path("M-66,-130 Q0,-156 66,-130 L50,-148 L-50,-148 Z", "#3a3a46", 4),
                       line(0, -148, 0, -180, 4)), x, y, s)


def terraces(sc, y):
    out = []
    for i in range(6):
        yy = y + i * 32
        c = ("#9bd85a", "#7cc84a", "#8fd46a", "#6cbf4a", "#a6de6a", "#74c44a")[i]
        out.append(path(f"M-10,{yy} Q384,{yy - 40 + i * 4} 790,{yy} L790,520 L-10,520 Z", c, 4))
    return group(*out)


def canyon(sc):
    return group(path("M-10,200 L180,220 L220,520 L-10,520 Z", "#d9703a", 4),
                 path("M790,180 L560,210 L520,520 L790,520 Z", "#c9603a", 4),
                 path("M-10,300 L200,310 M790,300 L545,310 M-10,400 L210,410 M790,400 L532,410", "none", 3, "#a04a2a"),
                 path("M220,520 Q370,440 520,520 Z", "#4aa8e0", 4))


def l_lake(sc):
    sc.add(sky(sc, "#7ac8ff", "#e8f8ff"), cloud(160, 90, 0.8), mountains(sc, 320, ("#8d7bc4", "#a796d8")),
           water(sc, 330, "#4aa8e0"), tree(70, 460, 1.1, "#2e9e48", shape="pine"), tree(700, 470, 1.0, "#2e9e48", shape="pine"),
           boat(400, 420, 0.6, "#ffd23f", "#e8302e"), duck(580, 470, 0.6))


def l_desert(sc):
    sc.add(sky(sc, "#ffb86b", "#fff0c8"), sun(620, 120, 56), dunes(sc, 320), cactus(130, 460, 0.9),
           place(group(*[rect(lx, -70, 14, 70, "#c98a4a", 3.5, 5) for lx in (-50, -26, 20, 44)],
                       ellipse(0, -90, 74, 34, "#d99a5a", 4), circle(0, -120, 34, "#d99a5a", 4), ellipse(0, -96, 60, 20, "#d99a5a", 0),
                       path("M-56,-96 Q-80,-130 -84,-170", "none", 26, INK), path("M-56,-96 Q-80,-130 -84,-170", "none", 18, "#d99a5a"),
                       ellipse(-100, -174, 28, 16, "#d99a5a", 4), ellipse(-84, -190, 6, 9, "#c98a4a", 3),
                       eye(-100, -180, 5, sw=2), smile(-114, -168, 6, 3, 2.5), path("M70,-96 q16,10 8,30", "none", 4)),
                 480, 470, 1.3))


def l_island(sc):
    sc.add(sky(sc, "#3fc0f5", "#d0f4ff"), sun(640, 90, 44), water(sc, 300, "#1fb0d8"), palm_island(sc, 330, 380, 1.6),
           whale(640, 420, 0.35), bird(140, 160, 0.6, "#ffffff"), fish(150, 460, 0.5, "#ffe14d"))


def l_waterfall(sc):
    sc.add(sky(sc, "#9fe4ff", "#f0fff8"), path("M220,-10 L560,-10 L560,300 L220,300 Z", "#7a9a6a", 4),
           path("M330,60 L450,60 L470,380 L310,380 Z", "#bfeaff", 3.5),
           *[line(340 + i * 20, 70, 330 + i * 24, 380, 3, "#ffffff", op=0.7) for i in range(6)],
           tree(120, 330, 1.3, "#3fae49"), tree(680, 330, 1.2, "#3fae49"), ground(sc, 360, "#6cbf4a"),
           ellipse(390, 420, 200, 44, "#4aa8e0", 4), rainbow(390, 300, 120, 8), frog(600, 490, 0.6))


def l_autumn_forest(sc):
    sc.add(sky(sc, "#ffd08a", "#fff4e0"),
           *[tree(x, 400 + (i % 2) * 20, 1.0 + (i % 3) * 0.2, c, "#8a4f2a")
             for i, (x, c) in enumerate(((60, "#ff8a1c"), (180, "#e8302e"), (300, "#ffb02e"), (480, "#ff8a1c"), (600, "#e8302e"),
                                         (720, "#ffb02e")))],
           ground(sc, 420, "#c9a04a"), critter("fox", "#f0782a", x=400, y=490, s=0.6), leaf(300, 120, 1.0, "#e8302e", 20))


def l_snow_village(sc):
    sc.add(sky(sc, "#9fc8f0", "#eef6ff"), mountains(sc, 300, ("#b0c8ee", "#d0e0f8")), ground(sc, 340, "#ffffff"),
           house(150, 420, 0.8, "#ffd7a8", "#e2473c"), house(380, 400, 0.7, "#d8f0c0", "#3b7dd8"), house(600, 420, 0.8),
           snowman(480, 490, 0.4), tree(720, 480, 0.6, "#3f9b5a", shape="pine"), snowflakes(1007, 40))


def l_lavender(sc):
    sc.add(sky(sc, "#ffd0b0", "#fff4e8"), sun(640, 120, 50), hills(sc, 280, "#c8b0e8", 20, seed=1008),
           cottage(620, 300, 0.6), ground(sc, 300, "#9bc86a"))
    for row in range(6):
        for i in range(13):
            x = -20 + i * 64 + (row % 2) * 32
            y = 330 + row * 34
            sc.add(line(x, y, x, y - 34, 4, "#5a8a3a"), ellipse(x, y - 42, 7, 16, "#9b6bff", 2.5))
    sc.add(butterfly(250, 180, 1.0, "#ffd23f"))


def l_terraces(sc):
    sc.add(sky(sc, "#a8e6ff", "#ffffff"), mountains(sc, 280, ("#8fb0a0",), False, 1009), terraces(sc, 300),
           pagoda(620, 320, 0.9), critter("panda", "#ffffff", x=250, y=490, s=0.5), cloud(200, 100, 0.8))


def l_canyon(sc):
    sc.add(sky(sc, "#ffb36b", "#fff0c8"), sun(384, 160, 50), canyon(sc), bird(400, 260, 0.8, "#e8302e"),
           cactus(80, 210, 0.5), cactus(700, 200, 0.4))


def l_volcano_island(sc):
    sc.add(sky(sc, "#ff9a6a", "#ffe6b0"), water(sc, 340, "#2f8fd6"), volcano(384, 370, 1.3),
           tree(170, 380, 0.7, "#3fae49", "#b07a3e", shape="palm"), dolphin(620, 440, 0.5))


def l_aurora(sc):
    sc.add(sky(sc, "#0a1430", "#1a3a5a"), stars(1012, 40),
           path("M-10,160 Q200,60 400,150 Q600,240 780,120", "none", 44, "#6af0b0", op=0.4),
           path("M-10,210 Q220,130 420,200 Q620,270 780,180", "none", 28, "#b06cff", op=0.35),
           mountains(sc, 360, ("#2a4a6a", "#3a5a7a")), ground(sc, 390, "#e8f0ff"),
           place(group(poly([(-60, 0), (0, -70), (60, 0)], "#ffffff", 4), path("M-16,0 Q0,-30 16,0 Z", "#3a3a46", 3)), 300, 470),
           penguin(480, 480, 0.7, scarf="#ffd23f"))


def l_sunset_beach(sc):
    sc.add(sky(sc, *SUNSET), sun(384, 310, 90, False), water(sc, 320, "#2f7fd0"), ground(sc, 410, "#f2c98a"),
           tree(80, 440, 1.2, "#3a7a3a", "#6a3a2a", shape="palm"), tree(700, 450, 1.0, "#3a7a3a", "#6a3a2a", shape="palm"),
           boat(550, 370, 0.4, "#ffffff", "#3b7dd8"), shell(400, 480, 0.9))


def l_windmills(sc):
    sc.add(sky(sc, "#8fd8ff", "#ffffff"), cloud(160, 90), cloud(600, 70, 0.7), windmill(200, 360, 1.1), windmill(560, 340, 0.8),
           ground(sc, 350, "#7cc84a"))
    for row in range(4):
        for i in range(9):
            x = 20 + i * 90 + (row % 2) * 45
            y = 390 + row * 36
            c = ("#ff4d4d", "#ffd23f", "#ff5d8f", "#b06cff")[row]
            sc.add(place(group(line(0, 0, 0, -26, 4, "#3f9b2f"),
                               path("M-11,-26 L-11,-44 L-5,-37 L0,-46 L5,-37 L11,-44 L11,-26 Q0,-18 -11,-26 Z", c, 3)), x, y))


def l_cottage(sc):
    sc.add(sky(sc, "#9fe0ff", "#ffffff"), sun(100, 80, 40), hills(sc, 320, "#a6de6a", 50, seed=1015, n=2),
           cottage(500, 360, 1.1), river(sc), ground(sc, 420, "#86cf52"), river(sc),
           tree(690, 380, 1.0, fruit="#ff4d4d"), critter("sheep", "#ffffff", x=180, y=470, s=0.6), flowers(1015, 460, 508, 8))


def l_lighthouse_coast(sc):
    sc.add(sky(sc, "#7cc8ff", "#e8f8ff"), cloud(200, 80, 0.9), water(sc, 330, "#2f8fd6"),
           path("M420,360 Q560,300 790,320 L790,520 L380,520 Z", "#8ccc55", 4), lighthouse(620, 340, 1.0),
           boat(200, 400, 0.7, "#ffffff", "#e8302e"), bird(330, 160, 0.6, "#ffffff"))


def l_city_sunrise(sc):
    sc.add(sky(sc, "#ffb0a0", "#ffe8b0"), sun(384, 330, 80, True), city(1017, 400, ("#a8a0d8", "#c0a0c8", "#98b0d8")),
           road(sc, 400, 112), car(300, 490, 0.8, "#3bb0ff"), bird(600, 150, 0.5, "#ffffff"))


def l_bamboo(sc):
    sc.add(sky(sc, "#c8f4d8", "#f8fff8"), *[bamboo(x, 470, 300 + (i * 53) % 150, 1.0) for i, x in enumerate(range(40, 780, 70))],
           ground(sc, 440, "#7cc84a"), critter("panda", "#ffffff", x=384, y=500, s=0.8))


def l_savanna(sc):
    sc.add(sky(sc, "#ff9a5a", "#ffe0a0"), sun(400, 300, 90, False), ground(sc, 370, "#d9a04a"),
           acacia(200, 380, 1.3), acacia(620, 400, 0.9), giraffe(450, 470, 0.8), bird(660, 150, 0.6, "#3a2a22"))


def l_glacier(sc):
    sc.add(sky(sc, "#8fd0ff", "#f0faff"), mountains(sc, 290, ("#d0e8fa", "#ffffff"), False, 1020), water(sc, 300, "#2f7fd0"),
           iceberg(200, 420, 1.3), iceberg(560, 400, 0.9), penguin(200, 330, 0.5), whale(620, 470, 0.3))


def l_blossom(sc):
    sc.add(sky(sc, "#ffe0f0", "#fffaf8"), mountains(sc, 330, ("#c8b8e0",), True, 1021),
           tree(160, 430, 1.6, "#ffb3d9", "#6a3a2a", "#ffffff"), tree(620, 430, 1.4, "#ffc8e0", "#6a3a2a", "#ffffff"),
           ground(sc, 420, "#9cd07a"), pagoda(400, 430, 0.8),
           *[circle(x, y, 5, "#ffb3d9", 1.5) for x, y in ((300, 200), (450, 160), (520, 260), (260, 300))])


def l_balloons_valley(sc):
    sc.add(sky(sc, "#ffd59a", "#fff6dc"), hills(sc, 360, "#c6e07a", 40, seed=1022), river(sc, "#5ab8ec"),
           ground(sc, 430, "#9cd05a"), river(sc, "#5ab8ec"), balloon(180, 300, 0.6),
           balloon(420, 220, 0.8, ("#4cd964", "#ffffff", "#b06cff")), balloon(640, 300, 0.5, ("#3bb0ff", "#ffd23f", "#ff5d8f")))


def l_moon_lake(sc):
    sc.add(sky(sc, "#101848", "#3a3f8c"), stars(1023, 60), moon(384, 140, 56), mountains(sc, 330, ("#2a3a6a", "#3a4a7a"), False),
           water(sc, 340, "#1f3f7a"), ellipse(384, 390, 60, 12, "#fff3b0", 0, op=0.4), owl(120, 470, 0.7),
           tree(700, 480, 1.0, "#2a5a4a", shape="pine"))


def l_rainbow_mountains(sc):
    sc.add(sky(sc, "#8fd3ff", "#e8f8ff"), rainbow(384, 380, 320, 18),
           mountains(sc, 400, ("#ff8a8a", "#ffb86b"), False, 1024), ground(sc, 420, "#7cc84a"),
           horse(384, 500, 0.6, "#ffffff", "#ff8fd0"), flowers(1024, 450, 508, 8))


def l_train_valley(sc):
    sc.add(sky(sc, "#7ad0ff", "#e8fbff"), mountains(sc, 300, ("#8fb0d9", "#a9c4e6"), True, 1025),
           hills(sc, 360, "#8fd46a", 30, seed=1025), ground(sc, 390, "#74c44a"), rails(440),
           train(560, 442, 0.8, "#e8302e", ("#ffd23f", "#3bb0ff")), tree(80, 400, 0.9, "#2e9e48", shape="pine"))


LANDSCAPES = [l_lake, l_desert, l_island, l_waterfall, l_autumn_forest, l_snow_village, l_lavender, l_terraces,
              l_canyon, l_volcano_island, l_aurora, l_sunset_beach, l_windmills, l_cottage, l_lighthouse_coast,
              l_city_sunrise, l_bamboo, l_savanna, l_glacier, l_blossom, l_balloons_valley, l_moon_lake,
              l_rainbow_mountains, l_train_valley]
