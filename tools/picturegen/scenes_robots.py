"""The robots pack: thirty-six friendly robots at work and at play."""

import math

from svgkit import circle, ellipse, group, line, path, place, poly, rect, shade, smile, star_points
from nature import (ball, barn, bubbles, butterfly, city, cloud, coral, flag, flower, ground, hills, house, leaf,
                    lighthouse, moon, MORNING, mountains, rails, raindrops, road, seaweed, sky, snowflakes, SPACE,
                    stars, sun, tree, water)
from animals import critter, bird, duck
from vehicles import car, wheel, rocket, airplane, boat, train, ufo
from sea import fish, octopus
from space import planet, astronaut, comet
from seasons import snowman, kite, sandcastle, bucket, pumpkin
from dinos import trex
from scenes_dogs import (cap, helmet, chef_hat, bed, tent, campfire, goal, football, easel, palette, drum, book,
                         cake as _cake, mailbox, letter, window_frame_night)
from scenes_cats import party_balloon, flowerpot, sunflower

BLUE = "#7fb8e8"
ORANGE = "#ff9f4a"
GREEN = "#7ed957"
PINK = "#ff8fd0"
PURPLE = "#b08aff"
YELLOW = "#ffd23f"
RED = "#ff6f6f"
TEAL = "#4fd1c5"


def box_bot(colour=BLUE, wave=False):
    c = colour
    arm_r = rect(60, -210, 24, 70, c, 4, 10) if wave else rect(60, -140, 24, 70, c, 4, 10)
    return group(
        rect(-40, -60, 28, 60, "#9aa6b8", 4, 6), rect(12, -60, 28, 60, "#9aa6b8", 4, 6),
        rect(-60, -150, 120, 100, c, 4, 14), rect(-36, -130, 72, 50, "#e8f4ff", 3.5, 8),
        circle(-16, -110, 6, "#ff4d4d", 2.5), circle(0, -110, 6, "#ffd23f", 2.5), circle(16, -110, 6, "#4cd964", 2.5),
        rect(-84, -140, 24, 70, c, 4, 10), arm_r,
        rect(-50, -240, 100, 80, c, 4, 16), rect(-10, -162, 20, 14, "#9aa6b8", 3.5),
        line(0, -240, 0, -268, 4), circle(0, -274, 9, "#ff4d4d", 3.5),
        rect(-36, -222, 72, 40, "#2b3550", 3.5, 10), circle(-16, -204, 9, "#6af0ff", 0), circle(16, -204, 9, "#6af0ff", 0),
        smile(0, -178, 14, 6, 3.5))


def dome_bot(colour=ORANGE):
    c = colour
    return group(
        rect(-50, -30, 100, 20, "#6a6a75", 4, 8), wheel(-34, -12, 14), wheel(34, -12, 14),
        path("M-56,-30 L-46,-130 L46,-130 L56,-30 Z", c, 4), circle(0, -84, 18, "#ffd23f", 3.5),
        ellipse(-66, -90, 12, 26, c, 4, rot=20), ellipse(66, -90, 12, 26, c, 4, rot=-20),
        path("M-50,-130 Q-50,-200 0,-200 Q50,-200 50,-130 Z", "#bfeaff", 4, op=0.9),
        circle(0, -160, 30, "#e8f4ff", 3.5), circle(-12, -164, 7, "#2b3550", 0), circle(12, -164, 7, "#2b3550", 0),
        smile(0, -148, 9, 5, 3), line(0, -200, 0, -222, 4), poly(star_points(0, -228, 10, 4), "#ffd23f", 2.5))


def tall_bot(colour=GREEN):
    c = colour
    return group(
        rect(-30, -80, 20, 80, "#9aa6b8", 4, 6), rect(10, -80, 20, 80, "#9aa6b8", 4, 6),
        ellipse(-20, -4, 18, 8, "#6a6a75", 3.5), ellipse(20, -4, 18, 8, "#6a6a75", 3.5),
        rect(-44, -200, 88, 130, c, 4, 20), circle(0, -150, 22, "#ffffff", 3.5), path("M-10,-150 h20 M0,-160 v20", "none", 4, "#ff4d4d"),
        rect(-70, -190, 22, 90, c, 4, 10), rect(48, -190, 22, 90, c, 4, 10),
        circle(0, -240, 40, c, 4), rect(-30, -256, 60, 26, "#2b3550", 3.5, 12),
        circle(-12, -243, 6, "#6af0ff", 0), circle(12, -243, 6, "#6af0ff", 0),
        line(-26, -276, -40, -300, 4), line(26, -276, 40, -300, 4), circle(-40, -304, 7, "#ff4d4d", 3), circle(40, -304, 7, "#ffd23f", 3),
        smile(0, -222, 10, 5, 3))


def robo_dog(colour=YELLOW):
    c = colour
    return group(
        rect(-50, -40, 16, 40, "#9aa6b8", 3.5, 5), rect(-20, -40, 16, 40, "#9aa6b8", 3.5, 5),
        rect(20, -40, 16, 40, "#9aa6b8", 3.5, 5), rect(46, -40, 16, 40, "#9aa6b8", 3.5, 5),
        rect(-60, -90, 130, 56, c, 4, 14), line(-60, -80, -86, -110, 6), circle(-88, -114, 6, "#ff4d4d", 3),
        rect(50, -140, 70, 56, c, 4, 14), rect(62, -130, 46, 26, "#2b3550", 3, 8),
        circle(74, -117, 5, "#6af0ff", 0), circle(96, -117, 5, "#6af0ff", 0),
        rect(54, -160, 14, 24, c, 3.5, 4), rect(102, -160, 14, 24, c, 3.5, 4), smile(86, -96, 8, 4, 3))


def bot(kind, x, y, s=1.0, colour=BLUE, extra="", flip=False, rot=0, **kw):
    body = {"box": lambda: box_bot(colour, **kw), "dome": lambda: dome_bot(colour), "tall": lambda: tall_bot(colour),
            "dog": lambda: robo_dog(colour)}[kind]()
    return place(group(body, extra), x, y, s, flip, rot)


def gear(x, y, r=30, colour="#cfcfd8"):
    teeth = [place(rect(-6, -r - 10, 12, 14, colour, 3), x, y, 1.0, rot=a) for a in range(0, 360, 45)]
    return group(*teeth, circle(x, y, r, colour, 4), circle(x, y, r * 0.35, "#6a6a75", 3))


def workshop(sc, wall="#d8e4f0"):
    sc.add(sky(sc, wall, shade(wall, 1.1)), rect(-10, 380, 790, 140, "#9aa6b8", 4),
           *[line(x, 380, x - 40, 512, 2.5, "#8a96a8") for x in range(60, 800, 110)])


def r_workshop(sc):
    workshop(sc)
    sc.add(gear(120, 120, 40, "#ffd23f"), gear(190, 180, 26, "#ff9f4a"), gear(640, 130, 34, "#7fb8e8"),
           rect(520, 300, 200, 20, "#8a5a3a", 4), bot("box", 320, 480, 1.2, BLUE, wave=True), bot("dog", 600, 480, 0.8))


def r_garden(sc):
    sc.add(sky(sc, "#a8e6ff", "#ffffff"), sun(650, 80, 40), ground(sc, 370, "#7cc84a"),
           *[flower(430 + i * 80, 500, c, 1.8) for i, c in enumerate(("#ff5d8f", "#ffd23f", "#b06cff", "#ff8a3d"))],
           bot("tall", 250, 490, 1.1, GREEN), butterfly(520, 200, 1.0, "#3bb0ff"))


def r_chef(sc):
    sc.add(sky(sc, "#fff0d8", "#fffaf0"), rect(-10, 330, 790, 190, "#e8a05a", 4), rect(-10, 330, 790, 26, "#ffffff", 4),
           place(_cake(0, 0, 1.0), 560, 330), bot("dome", 300, 500, 1.2, ORANGE, place(chef_hat(), 0, -40, 0.9)))


def r_painter(sc):
    sc.add(sky(sc, "#ffe8f4", "#fffaf0"), rect(-10, 390, 790, 130, "#c9a0d8", 4), easel(540, 470, 1.3),
           bot("box", 260, 490, 1.05, PINK, place(palette(0, 0, 1.0), -90, -110, 1.0)))


def r_football(sc):
    sc.add(sky(sc, "#ff9a6a", "#ffe0b0"), rect(-10, 320, 790, 200, "#3a9a3a", 4),
           *[rect(x, 320, 80, 200, "#4aaa4a", 0) for x in range(-10, 790, 160)], goal(180, 420, 1.0),
           bot("tall", 560, 490, 1.0, BLUE, flip=True), football(390, 470, 26))


def r_space(sc):
    sc.add(sky(sc, *SPACE), stars(801, 70), planet(sc, 620, 130, 70, "#ff9f4a", ring="#ffd23f"),
           planet(sc, 120, 420, 90, "#5ad0ff", happy=True), bot("dome", 400, 330, 1.1, PURPLE, rot=12),
           comet(240, 120, 0.8, 160))


def r_moon(sc):
    sc.add(sky(sc, "#0b1a3a", "#2a3a6a"), stars(802, 60), planet(sc, 620, 110, 60, "#3b9cff"),
           planet(sc, 150, 150, 46, "#ff9f4a", ring="#ffd23f"),
           ground(sc, 390, "#d8c8f0"), ellipse(150, 450, 50, 12, "#b8a8d8", 3.5), ellipse(600, 470, 70, 14, "#b8a8d8", 3.5),
           bot("box", 380, 480, 1.1, YELLOW), flag(560, 420, 0.9, "#ff4d4d"))


def r_underwater(sc):
    sc.add(sky(sc, "#2fc0f0", "#0b4f9c"), ground(sc, 450, "#e8d28a"), seaweed(80, 480, 1.2), coral(690, 480, 1.0),
           bot("dome", 380, 480, 1.2, TEAL), fish(600, 200, 0.8, "#ffe14d"), fish(150, 180, 0.7, "#ff5d8f", flip=True),
           bubbles(803, 12, (300, 20, 500, 200)))


def r_beach(sc):
    sc.add(sky(sc, "#ffb0c8", "#fff0e0"), sun(600, 200, 60, False), water(sc, 280, "#2fc0c0"), ground(sc, 360, "#f6d98a"),
           sandcastle(200, 470, 0.9), bucket(330, 490, 0.8, "#3bb0ff"), bot("tall", 560, 490, 1.0, BLUE))


def r_balloons(sc):
    sc.add(sky(sc, "#ffd0e8", "#fff8fc"), hills(sc, 380, "#a6e36a", 25, seed=805), ground(sc, 410, "#86d452"),
           *[party_balloon(x, y, 1.0, c) for x, y, c in ((200, 150, "#ff4d4d"), (250, 120, "#3bb0ff"), (300, 160, "#4cd964"))],
           bot("box", 300, 490, 1.0, "#ffb3d9", wave=True), line(250, 230, 350, 300, 3))


def r_disco(sc):
    sc.add(sky(sc, "#2a1a4a", "#6a2a7a"),
           *[rect(x, 400, 96, 40, c, 3, op=0.9) for x, c in zip(range(-10, 790, 98),
                                                                ("#ff5d8f", "#ffd23f", "#4cd964", "#3bb0ff", "#b06cff",
                                                                 "#ff9f1c", "#ff5d8f", "#ffd23f", "#4cd964"))],
           rect(-10, 440, 790, 80, "#3a2a5a", 4), circle(384, 80, 40, "#dcdce6", 4),
           *[line(384, 80, 384 + math.cos(math.radians(a)) * 400, 80 + math.sin(math.radians(a)) * 400, 10, "#ffffff", op=0.12)
             for a in (30, 60, 120, 150)],
           bot("box", 260, 470, 0.9, TEAL, wave=True, rot=-6), bot("dome", 520, 470, 1.0, PINK))


def r_family(sc):
    sc.add(sky(sc, "#c8f0ff", "#ffffff"), sun(660, 80, 40), house(130, 380, 0.9, "#e0e8f8", "#7fb8e8"),
           ground(sc, 380, "#8ccc55"), bot("tall", 330, 490, 0.95, BLUE), bot("box", 480, 490, 0.75, PINK),
           bot("dome", 600, 490, 0.6, YELLOW), bot("dog", 700, 490, 0.4, ORANGE))


def r_blocks(sc):
    sc.add(sky(sc, "#fff4c8", "#fffaf0"), rect(-10, 400, 790, 120, "#8fd0ff", 4),
           *[rect(x, y, 60, 60, c, 4, 6) for x, y, c in ((460, 340, "#ff4d4d"), (520, 340, "#3bb0ff"), (580, 340, "#ffd23f"),
                                                      (490, 280, "#4cd964"), (550, 280, "#b06cff"), (520, 220, "#ff9f1c"))],
           bot("dome", 250, 500, 1.1, "#7fb8e8"))


def r_reading(sc):
    sc.add(sky(sc, "#ffe6a8", "#fffbe8"), tree(600, 460, 2.0, "#4cbb3c", "#8a5a2e", "#ff4d4d"), ground(sc, 420, "#8ccc55"),
           bot("box", 300, 490, 1.0, ORANGE, place(book(0, 0, 1.0, "#3b7dd8"), 0, -110, 1.0)))


def r_cat(sc):
    sc.add(sky(sc, "#ffe0ea", "#fff8f0"), rect(-10, 380, 790, 140, "#d9a86a", 4), window_frame_night(520, 80),
           bot("tall", 280, 490, 1.0, PURPLE), critter("cat", "#ff9f4a", x=470, y=490, s=0.7),
           ball(600, 480, 20, ("#ff5d8f", "#ffffff", "#ffd23f")))


def r_jetpack(sc):
    pack = group(rect(-84, -150, 30, 70, "#cfcfd8", 4, 10), path("M-80,-80 Q-70,-20 -58,-80 Z", "#ff9f1c", 3.5))
    sc.add(sky(sc, "#5ab8f5", "#e0f4ff"), cloud(140, 120, 1.1), cloud(640, 400, 1.3), cloud(560, 90, 0.7),
           hills(sc, 470, "#8fd46a", 25, seed=814), bot("box", 380, 380, 1.0, RED, pack, rot=15), bird(650, 220, 0.7, "#ffd23f"))


def r_mechanic(sc):
    wrench = group(line(0, 0, 0, -60, 8, "#9aa6b8"), circle(0, -66, 12, "#9aa6b8", 4))
    sc.add(sky(sc, "#d8e4f0", "#f0f6ff"), rect(-10, 380, 790, 140, "#7a8598", 4), car(520, 480, 1.2, "#3bb0ff"),
           bot("tall", 220, 490, 1.0, ORANGE, place(wrench, 60, -100, 1.0)), gear(90, 120, 30, "#ffd23f"))


def r_snow(sc):
    sc.add(sky(sc, "#3a4a8a", "#8aa0d8"), stars(815, 30, (0, 0, 768, 200), 3), moon(640, 80, 30),
           mountains(sc, 330, ("#6a7ab8", "#8a9ad0")), ground(sc, 360, "#ffffff"),
           snowman(560, 470, 0.85, "#ff5d8f"), bot("box", 270, 480, 1.0, BLUE, rect(-54, -170, 108, 16, "#e8302e", 4, 8)),
           snowflakes(815, 40))


def r_watering(sc):
    can = group(path("M-40,0 L-40,-60 L40,-60 L40,0 Z", "#3bb0ff", 4), path("M40,-50 L90,-90", "none", 8, "#3bb0ff"))
    sc.add(sky(sc, "#c8f8ff", "#ffffff"), ground(sc, 360, "#7cc84a"),
           *[sunflower(x, 500, 1.4) for x in (470, 600, 720)], bot("dog", 100, 490, 0.5, GREEN),
           bot("dome", 280, 490, 1.1, "#ffb3d9", place(can, 90, -110, 0.9)))


def r_dj(sc):
    deck = group(rect(-120, -60, 240, 60, "#3a3a46", 4, 6), circle(-60, -60, 30, "#2b2b33", 4), circle(60, -60, 30, "#2b2b33", 4),
                 circle(-60, -60, 8, "#ff5d8f", 0), circle(60, -60, 8, "#6af0ff", 0))
    sc.add(sky(sc, "#1a1a5a", "#5a2a8a"), *[path(f"M{x},{y} q8,-16 16,0 l0,-30", "none", 4, "#ffffff")
                                           for x, y in ((120, 160), (620, 140), (680, 260), (180, 300))],
           rect(-10, 440, 790, 80, "#3a2a5a", 4), bot("box", 384, 380, 1.0, TEAL), place(deck, 384, 470, 1.2),
           *[poly(star_points(x, y, 10, 4), c, 2) for x, y, c in ((300, 80, "#ffd23f"), (480, 60, "#ff8fb8"))])


def r_rain(sc):
    umbrella = group(line(0, 0, 0, -120, 5), path("M-90,-120 Q0,-200 90,-120 Q45,-134 0,-120 Q-45,-134 -90,-120 Z", "#ffd23f", 4))
    sc.add(sky(sc, "#8aa0c8", "#dde6f4"), cloud(150, 80, 1.1, "#e6ebf5"), cloud(560, 70, 1.1, "#e6ebf5"), raindrops(817, 40),
           city(817, 380, ("#a8b8d8", "#b8a8d8")), road(sc, 390, 122, "#6a6a75"),
           bot("tall", 380, 490, 1.0, GREEN, place(umbrella, 60, -150, 1.0)))


def r_lighthouse(sc):
    sc.add(sky(sc, "#5cc2f5", "#e8f8ff"), sun(110, 90, 40), water(sc, 340, "#2f9be0"),
           path("M430,380 Q560,320 780,340 L780,512 L400,512 Z", "#9a9aa6", 4), lighthouse(640, 370, 1.0),
           bot("dome", 480, 420, 0.7, RED), boat(200, 400, 0.6, "#ffffff", "#3b7dd8"))


def r_dino(sc):
    sc.add(sky(sc, "#9fe4ff", "#f0fff0"), tree(700, 400, 1.0, "#3fae49", "#b07a3e", shape="palm"),
           hills(sc, 330, "#8fd46a", 25, seed=819), ground(sc, 370, "#6cbf4a"), trex(520, 480, 0.85, "#b06cff"),
           bot("box", 190, 480, 0.9, YELLOW, wave=True))


def r_mail(sc):
    sc.add(sky(sc, "#ffd0a0", "#fff4e0"), house(150, 390, 1.0, "#d8f0c0", "#e2473c"), ground(sc, 380, "#8ccc55", wavy=False),
           rect(-10, 400, 790, 40, "#c8c8d8", 4), mailbox(330, 420, 1.0),
           bot("dome", 560, 490, 1.0, GREEN, place(cap("#3b7dd8"), 0, -30, 0.9), flip=True), letter(450, 250, 1.0, -15),
           letter(640, 200, 0.8, 20))


def r_pilot(sc):
    sc.add(sky(sc, "#3fa8f0", "#cdeeff"), cloud(120, 130, 1.1), cloud(640, 420, 1.2), sun(660, 80, 40),
           airplane(380, 270, 1.5, "#ffffff", "#ff9f1c"), place(dome_bot(PURPLE), 496, 226, 0.18))


def r_train(sc):
    sc.add(sky(sc, "#7ad0ff", "#e0fff0"), mountains(sc, 330, ("#7fae9a", "#9fc8b0"), True, 821), ground(sc, 360, "#5cb84a"),
           rails(450), train(600, 452, 0.8, "#b08aff", ("#4fd1c5",)), bot("box", 150, 450, 0.75, ORANGE, wave=True))


def r_astronaut_friend(sc):
    sc.add(sky(sc, "#2a1660", "#8a3fb0"), stars(823, 50), planet(sc, 120, 110, 50, "#ffd23f", craters=True),
           ground(sc, 390, "#ff9fd0"), astronaut(260, 480, 0.9), bot("dog", 520, 480, 0.9, "#6af0ff"),
           ufo(600, 200, 0.7))


def r_fire(sc):
    from vehicles import fire_engine
    sc.add(sky(sc, "#8fd8ff", "#ffffff"), city(824, 370, ("#e0c0a8", "#d0b8d8")), road(sc, 390, 122),
           fire_engine(520, 480, 0.8), bot("box", 180, 490, 0.9, RED, place(helmet("#ffd23f"), 0, -80, 0.9)))


def r_band(sc):
    sc.add(sky(sc, "#ffb36b", "#fff0c8"), sun(640, 110, 50), ground(sc, 400, "#c9d96a"), rect(100, 400, 570, 50, "#a0683a", 4),
           drum(250, 420, 1.0), bot("tall", 250, 360, 0.6, GREEN), bot("dome", 520, 420, 0.9, PINK),
           *[path(f"M{x},{y} q8,-16 16,0 l0,-30", "none", 4, "#ffffff") for x, y in ((380, 160), (440, 220))])


def r_kite(sc):
    sc.add(sky(sc, "#8fd0ff", "#f0f8ff"), cloud(140, 100, 0.8), hills(sc, 360, "#e8c060", 40, seed=826, n=2),
           ground(sc, 410, "#d9b04a"), kite(520, 110, 0.9, ("#b06cff", "#6af0ff")), path("M520,410 Q480,300 520,190", "none", 2.5),
           bot("dome", 420, 490, 0.9, YELLOW))


def r_picnic(sc):
    sc.add(sky(sc, "#8fdcff", "#f2fbff"), tree(660, 400, 1.3, fruit="#ff4d4d"), ground(sc, 380, "#86d452"),
           path("M100,420 L560,400 L640,500 L40,512 Z", "#6fa8ff", 4), *[line(100 + i * 60, 418 - i * 2.6, 70 + i * 72, 510, 6, "#ffffff")
                                                                      for i in range(8)],
           bot("box", 300, 470, 0.8, "#ffb3d9"), circle(450, 450, 14, "#ff4d4d", 3), circle(480, 462, 12, "#ffd23f", 3))


def r_pumpkins(sc):
    sc.add(sky(sc, "#ff9a6a", "#ffe0b0"), ground(sc, 380, "#c98a4a"), pumpkin(160, 480, 1.5), pumpkin(600, 480, 1.3),
           bot("box", 380, 490, 0.9, "#b08aff"), leaf(280, 180, 1.0, "#e8302e", 30), leaf(500, 140, 1.0, "#ffb02e", -30))


def r_rocket_launch(sc):
    sc.add(sky(sc, "#27346e", "#f59ac0"), stars(831, 30, (0, 0, 768, 200), 3), ground(sc, 420, "#6a7a9a", wavy=False),
           rocket(520, 420, 1.1, "#ffd23f", flame=True), bot("tall", 220, 490, 0.8, RED, rot=0))


def r_octopus(sc):
    sc.add(sky(sc, "#3ad6e0", "#0d5fa6"), ground(sc, 450, "#e8d28a"), seaweed(700, 480, 1.3),
           octopus(560, 380, 1.0, "#ff8fd0"), bot("box", 240, 480, 0.9, YELLOW), bubbles(832, 10, (200, 20, 400, 200)))


def r_farm(sc):
    sc.add(sky(sc, *MORNING), sun(650, 90, 40), hills(sc, 320, "#d8d860", 30, seed=833), ground(sc, 350, "#c9d96a"),
           barn(620, 370, 0.8), bot("dog", 260, 480, 0.8, "#ff9f4a"),
           critter("sheep", "#ffffff", x=440, y=480, s=0.6), duck(120, 480, 0.7))


def r_toyshop(sc):
    sc.add(sky(sc, "#fff0d8", "#fffaf0"), rect(-10, 0, 790, 30, "#e8302e", 0),
           *[rect(x, 30, 40, 30, "#ffffff" if (x // 40) % 2 else "#e8302e", 0) for x in range(-10, 790, 40)],
           rect(60, 150, 650, 16, "#a0683a", 4), rect(60, 290, 650, 16, "#a0683a", 4), rect(-10, 400, 790, 120, "#d9a86a", 4),
           *[place(dome_bot(c), x, 150, 0.4) for x, c in ((120, BLUE), (260, PINK), (540, GREEN), (660, YELLOW))],
           *[place(robo_dog(c), x, 290, 0.45) for x, c in ((140, ORANGE), (420, TEAL), (620, PURPLE))],
           bot("box", 384, 500, 0.75, RED, wave=True))


ROBOTS = [r_workshop, r_garden, r_chef, r_painter, r_football, r_space, r_moon, r_underwater, r_beach, r_balloons,
          r_disco, r_family, r_blocks, r_reading, r_cat, r_jetpack, r_mechanic, r_snow, r_watering, r_dj, r_rain,
          r_lighthouse, r_dino, r_mail, r_pilot, r_train, r_astronaut_friend, r_fire, r_band, r_kite,
          r_picnic, r_pumpkins, r_rocket_launch, r_octopus, r_farm, r_toyshop]
