"""The night pack: thirty pictures after sunset, when the moon and the night animals come out."""

import math

from svgkit import circle, ellipse, eye, group, INK, line, path, place, poly, rect, smile
from nature import (city, cloud, grass_tufts, ground, hills, house, lighthouse, lily, moon, mountains, rails, road, sky,
                    snowflakes, stars, tree, water)
from animals import critter, owl, frog, penguin, snail, mushroom
from vehicles import car, train, boat, airplane, balloon, rocket
from seasons import child, snowman
from scenes_bugs import firefly, lantern, spider
from scenes_dogs import tent, campfire, bed, window_frame_night
from space import planet, comet


def bat(x, y, s=1.0, colour="#6a5a8a"):
    return place(group(path("M-10,-6 C-40,-40 -80,-30 -96,-10 C-80,-14 -70,0 -66,10 C-50,0 -40,6 -30,14 C-24,4 -16,0 -10,4 Z", colour, 3.5),
                       path("M10,-6 C40,-40 80,-30 96,-10 C80,-14 70,0 66,10 C50,0 40,6 30,14 C24,4 16,0 10,4 Z", colour, 3.5),
                       ellipse(0, 0, 22, 24, colour, 3.5), poly([(-16, -16), (-12, -34), (-4, -20)], colour, 3),
                       poly([(16, -16), (12, -34), (4, -20)], colour, 3), eye(-8, -4, 5, sw=2), eye(8, -4, 5, sw=2),
                       smile(0, 8, 5, 3, 2.5)), x, y, s)


def hedgehog(x, y, s=1.0):
    spikes = [poly([(math.cos(math.radians(a)) * 40 - 10, -36 + math.sin(math.radians(a)) * 34),
                    (math.cos(math.radians(a)) * 62 - 10, -36 + math.sin(math.radians(a)) * 54),
                    (math.cos(math.radians(a + 16)) * 40 - 10, -36 + math.sin(math.radians(a + 16)) * 34)], "#6a4a2a", 3)
              for a in range(150, 400, 20)]
    return place(group(*spikes, ellipse(-10, -36, 52, 36, "#8a6a4a", 4), ellipse(34, -26, 28, 22, "#f2d2a0", 4),
                       circle(60, -26, 6, INK, 0), eye(38, -32, 5, sw=2), ellipse(20, -2, 10, 6, "#f2d2a0", 3),
                       ellipse(-30, -2, 10, 6, "#f2d2a0", 3), smile(44, -16, 6, 3, 2.5)), x, y, s)


def raccoon(x, y, s=1.0):
    mask = group(ellipse(-18, -126, 20, 13, "#3a3a46", 0), ellipse(18, -126, 20, 13, "#3a3a46", 0))
    tail = group(*[ellipse(60, -30 - i * 18, 16, 11, "#3a3a46" if i % 2 else "#a0a0ac", 3.5, rot=-30) for i in range(5)])
    return group(place(tail, x, y, s), critter("cat", "#a0a0ac", "#e8e8f0", x=x, y=y, s=s, extra=mask))


def aurora(sc):
    return group(path("M-10,160 Q200,60 400,150 Q600,240 780,120", "none", 40, "#6af0b0", op=0.35),
                 path("M-10,200 Q220,120 420,190 Q620,260 780,170", "none", 26, "#b06cff", op=0.3))


def night_sky(sc, seed, top="#101848", bottom="#3a3f8c", n=60):
    sc.add(sky(sc, top, bottom), stars(seed, n))


def n_owl_moon(sc):
    night_sky(sc, 701)
    sc.add(moon(400, 200, 110), path("M-10,340 Q300,300 560,330 L560,352 Q300,326 -10,366 Z", "#7a4a2a", 4),
           owl(250, 336, 1.5), owl(430, 328, 1.0, "#c9a070"), ground(sc, 440, "#24503f"))


def n_bats(sc):
    night_sky(sc, 702, "#2a1a5a", "#8a4a9a")
    sc.add(moon(600, 140, 70), hills(sc, 400, "#3a2a5a", 25, seed=702), bat(300, 200, 1.5), bat(480, 300, 1.0, "#8a6aa8"),
           bat(150, 320, 0.8, "#5a4a7a"), ground(sc, 440, "#2a2a4a"))


def n_hedgehog(sc):
    night_sky(sc, 703, "#1a2a4a", "#4a5a8a")
    sc.add(moon(120, 90, 36), ground(sc, 380, "#2f5a3a"), leaf_pile_night(), hedgehog(360, 480, 1.8),
           mushroom(600, 480, 1.0, "#ff8a3d"), firefly(560, 300, 1.2), firefly(200, 260, 1.0))


def leaf_pile_night():
    from seasons import leaf_pile
    return leaf_pile(620, 500, 0.6, seed=703)


def n_raccoon(sc):
    night_sky(sc, 704)
    sc.add(moon(640, 100, 44), house(150, 380, 1.0, "#5a6a9a", "#3a3a6a"), ground(sc, 370, "#2f5a4a", wavy=False),
           place(group(rect(-40, -90, 80, 90, "#8a9aac", 4, 6), rect(-46, -100, 92, 14, "#6a7a8c", 4, 5)), 560, 470),
           raccoon(400, 480, 1.1))


def n_fox(sc):
    night_sky(sc, 705, "#1a2050", "#5a4da8")
    sc.add(moon(600, 110, 50), tree(100, 420, 1.3, "#2a5a4a", shape="pine"), tree(690, 420, 1.1, "#2a5a4a", shape="pine"),
           ground(sc, 390, "#2f5a4a"), critter("fox", "#f0782a", x=380, y=480, s=1.3, sleepy=True),
           path("M460,300 L480,300 L460,320 L480,320 M490,260 L514,260 L490,284 L514,284", "none", 4, "#ffffff"))


def n_fireflies_field(sc):
    night_sky(sc, 706, "#0e1640", "#2c3a7a")
    sc.add(hills(sc, 340, "#1f4a3a", 30, seed=706), ground(sc, 380, "#2a5a3a"), grass_tufts(706, 390, 505, 18, "#4a9a5a"),
           *[firefly(x, y, s) for x, y, s in ((150, 300, 1.6), (300, 240, 1.2), (460, 300, 1.8), (600, 220, 1.3),
                                              (700, 330, 1.0), (250, 400, 1.0), (520, 430, 1.2), (380, 160, 0.9))],
           frog(120, 490, 0.6))


def n_campfire(sc):
    night_sky(sc, 707, "#141a48", "#3a3a7a")
    sc.add(moon(640, 80, 30), tree(80, 400, 1.2, "#2a5a4a", shape="pine"), ground(sc, 380, "#3a5a3a"),
           tent(560, 440, 1.0), campfire(330, 470, 1.3), circle(330, 430, 90, "#ffb02e", 0, op=0.18),
           child(190, 480, 0.9, coat="#e8302e", hair="#6b3b1f"), critter("bear", "#b5793f", x=440, y=490, s=0.55))


def n_lighthouse(sc):
    night_sky(sc, 708, "#10184a", "#2a4a8a")
    sc.add(moon(120, 90, 36), water(sc, 360, "#1f4f9c"), path("M520,380 Q620,330 780,350 L780,512 L480,512 Z", "#5a5a6a", 4),
           lighthouse(640, 380, 1.1), boat(260, 420, 0.7, "#ffffff", "#e8302e"))


def n_city(sc):
    night_sky(sc, 709, "#0e1238", "#3a2a6a", 30)
    sc.add(moon(640, 80, 36), city(709, 400, ("#2a3a6a", "#3a3a7a", "#4a3a6a"), True), road(sc, 400, 112, "#3a3a46"),
           car(380, 490, 1.2, "#ffd23f"), rect(480, 436, 60, 20, "#fff8a0", 0, op=0.6))


def n_aurora(sc):
    night_sky(sc, 710, "#0a1430", "#1a3a5a")
    sc.add(aurora(sc), mountains(sc, 340, ("#2a4a6a", "#3a5a7a")), ground(sc, 370, "#e8f0ff"),
           penguin(300, 470, 1.2, scarf="#e8302e"), penguin(420, 480, 0.8, scarf="#ffd23f"), snowflakes(710, 20, 0.7))


def n_bedtime(sc):
    sc.add(sky(sc, "#3a3a7a", "#5a5a9a"), rect(-10, 400, 790, 120, "#4a3a6a", 4), window_frame_night(90, 70),
           moon(640, 110, 30), bed(430, 480, 1.2),
           place(child(0, 0, 1.0, coat="#ffd23f"), 300, 420, 0.5), place(critter("bear", "#c98a4a"), 560, 410, 0.4),
           lantern(700, 400, 0.8))


def n_shooting_stars(sc):
    night_sky(sc, 712, "#121a50", "#4a3a8a", 80)
    sc.add(comet(500, 120, 1.2, 160), comet(250, 200, 0.8, 150), hills(sc, 380, "#2a3a6a", 30, seed=712),
           ground(sc, 410, "#2a4a5a"), child(300, 490, 1.0, coat="#3bb0ff", wave=True),
           critter("dog", "#d9a066", x=460, y=490, s=0.6))


def n_train(sc):
    night_sky(sc, 713, "#141a48", "#4a4a8a")
    sc.add(moon(620, 90, 40), hills(sc, 330, "#2a4a5a", 30, seed=713), ground(sc, 380, "#2a4a4a"), rails(450),
           train(540, 452, 0.95, "#3b7dd8", ("#ff8a3d", "#b06cff")),
           *[rect(x, 380, 40, 26, "#fff8a0", 0, op=0.8) for x in (250, 400)])


def n_moon_balloon(sc):
    night_sky(sc, 714, "#1a1050", "#5a3a9a")
    sc.add(moon(200, 160, 90), balloon(540, 380, 1.0, ("#3bb0ff", "#fff3b0", "#ff8fd0")), cloud(640, 420, 0.9, "#8a8ac0"),
           cloud(150, 420, 1.0, "#8a8ac0"))


def n_spider_web(sc):
    from scenes_bugs import web
    night_sky(sc, 715, "#1a2a4a", "#4a4a7a")
    sc.add(moon(600, 110, 40), line(150, 40, 150, 520, 12, "#5a4a3a"), line(620, 40, 620, 520, 12, "#5a4a3a"),
           web(385, 260, 200), spider(385, 270, 1.3, "#ff8fb8"), ground(sc, 460, "#2f5a4a"))


def n_owl_family(sc):
    night_sky(sc, 716, "#1a1a4a", "#4a3a7a")
    sc.add(moon(640, 100, 40), rect(280, 160, 200, 360, "#6a4a2a", 4), ellipse(380, 280, 50, 60, "#2a1a10", 4),
           owl(380, 320, 0.8, "#c9a070"), owl(200, 420, 1.0), owl(560, 420, 0.8, "#a0703a"),
           path("M-10,420 L280,420 M480,420 L780,420", "none", 16, "#6a4a2a"), ground(sc, 470, "#2a4a3a"))


def n_pond_frogs(sc):
    night_sky(sc, 717, "#101848", "#2c3a7a")
    sc.add(moon(384, 120, 50), ground(sc, 300, "#24503f"), ellipse(384, 420, 420, 110, "#1f3f8a", 4),
           ellipse(384, 380, 60, 14, "#fff3b0", 0, op=0.4), lily(220, 440, 1.4), lily(560, 420, 1.2), frog(220, 430, 1.1),
           frog(560, 410, 0.9, "#7ed957"), firefly(660, 260, 1.0))


def n_snow_night(sc):
    night_sky(sc, 718, "#1a2a5a", "#4a6aa0")
    sc.add(moon(640, 90, 40), ground(sc, 360, "#e8f0ff"), house(200, 400, 1.1, "#ffd7a8", "#e2473c"),
           rect(160, 320, 30, 28, "#fff8a0", 0), snowman(520, 470, 0.85, "#3bb0ff"), snowflakes(718, 40))


def n_rocket(sc):
    night_sky(sc, 719, "#0b0d2b", "#2a1a55", 80)
    sc.add(planet(sc, 150, 120, 50, "#ff9f4a", ring="#ffd23f"), moon(640, 110, 60), ground(sc, 420, "#3a3a5a", wavy=False),
           rocket(400, 420, 1.1, "#3bb0ff", flame=True))


def n_sleeping_animals(sc):
    night_sky(sc, 720, "#1a2050", "#4a4a8a")
    sc.add(moon(620, 100, 44), ground(sc, 380, "#2f5a4a"),
           critter("bear", "#b5793f", x=200, y=480, s=0.9, sleepy=True),
           critter("rabbit", "#ffffff", x=400, y=490, s=0.7, sleepy=True),
           critter("cat", "#ff9f4a", x=580, y=490, s=0.7, sleepy=True))


def n_stars_telescope(sc):
    night_sky(sc, 721, "#0e1238", "#3a2a6a", 90)
    scope = group(line(-30, 0, 0, -80, 6), line(30, 0, 0, -80, 6), place(rect(-70, -20, 140, 40, "#3b7dd8", 4, 10), 0, -100,
                                                                           1.0, rot=-30))
    sc.add(planet(sc, 600, 120, 44, "#ff8fb8", ring="#ffd23f"), ground(sc, 400, "#2a4a5a"), place(scope, 480, 480, 1.2),
           child(330, 480, 1.0, coat="#b06cff"), comet(200, 120, 0.7, 160))


def n_boat_moon(sc):
    night_sky(sc, 722, "#101848", "#3a4a8a")
    sc.add(moon(384, 150, 70), water(sc, 330, "#1f4f9c"), ellipse(384, 380, 80, 14, "#fff3b0", 0, op=0.4),
           boat(384, 420, 1.0, "#fff6d0", "#b06cff"), place(critter("bear", "#b5793f"), 330, 386, 0.35))


def n_lanterns(sc):
    night_sky(sc, 723, "#1a1040", "#5a2a6a")
    sc.add(path("M-10,150 Q384,260 780,150", "none", 3), *[place(group(
               circle(0, 20, 36, c, 0, op=0.3), ellipse(0, 20, 20, 26, c, 3.5), rect(-8, -8, 16, 6, "#3a2418", 2)),
               x, 150 + 110 * math.sin(math.pi * (x + 10) / 790) * 0.8)
               for x, c in ((80, "#ff4d4d"), (200, "#ffd23f"), (320, "#4cd964"), (450, "#ff8fb8"), (580, "#3bb0ff"), (700, "#ff9f1c"))],
           ground(sc, 400, "#3a3a5a"), child(300, 490, 0.9, coat="#ff5d8f", wave=True), child(470, 490, 0.8, coat="#3bb0ff",
                                                                                          hair="#2a1a10"))


def n_snail_glow(sc):
    night_sky(sc, 724, "#102040", "#2a5a6a")
    sc.add(moon(640, 90, 36), ground(sc, 380, "#2a5a4a"), mushroom(170, 480, 2.0, "#6af0ff"), mushroom(600, 480, 1.4, "#ff8fd0"),
           circle(170, 400, 80, "#6af0ff", 0, op=0.15), snail(390, 490, 1.3, "#ffd23f"), firefly(320, 300, 1.0))


def n_airplane(sc):
    night_sky(sc, 725, "#0e1640", "#2a3a7a")
    sc.add(moon(120, 100, 44), cloud(600, 400, 1.2, "#6a6aa0"), cloud(200, 430, 1.0, "#6a6aa0"),
           airplane(420, 240, 1.3, "#ffffff", "#b06cff"), circle(560, 250, 8, "#ff4d4d", 0))


def n_halloween(sc):
    from seasons import pumpkin
    night_sky(sc, 726, "#2a1a4a", "#ff8a4a", 30)
    sc.add(moon(620, 110, 56), ground(sc, 400, "#4a3a3a"), pumpkin(200, 480, 1.6), pumpkin(560, 490, 1.2),
           bat(380, 200, 1.0), critter("cat", "#3a3a46", "#ffffff", x=380, y=490, s=0.9))


def n_window_cat(sc):
    sc.add(sky(sc, "#2a2a5a", "#3a3a7a"), rect(-10, -10, 790, 530, "#5a4a7a", 0),
           rect(150, 60, 470, 340, "#ffffff", 6, 8), rect(160, 70, 450, 320, sc.linear([(0, "#101848"), (1, "#3a3f8c")]), 4),
           stars(727, 25, (170, 80, 600, 380), 4), moon(480, 170, 44), line(385, 70, 385, 390, 8, "#ffffff"),
           rect(120, 400, 530, 24, "#ffffff", 4, 6), critter("cat", "#ff9f4a", x=300, y=400, s=0.8),
           place(group(rect(-20, -50, 40, 50, "#ffd23f", 3.5, 4), path("M-6,-50 q6,-16 12,0", "#ff8a1c", 2.5)), 500, 400))


def n_dream(sc):
    night_sky(sc, 728, "#2a1a6a", "#8a5ab0", 40)
    sc.add(moon(384, 220, 120), cloud(150, 400, 1.3, "#c8b8f0"), cloud(620, 420, 1.3, "#c8b8f0"),
           place(critter("rabbit", "#ffffff", sleepy=True), 384, 190, 0.55),
           *[place(critter("sheep", "#ffffff"), x, y, 0.35) for x, y in ((130, 280), (620, 260))])


def n_tree_house(sc):
    from scenes_dogs import treehouse
    night_sky(sc, 729, "#101848", "#3a3f8c")
    sc.add(moon(620, 90, 40), ground(sc, 440, "#2a4a3a"), treehouse(330, 470, 1.0), rect(260, 230, 60, 50, "#fff8a0", 0),
           owl(600, 380, 0.7), firefly(520, 250, 1.0))


def n_penguins_stars(sc):
    night_sky(sc, 730, "#0a1430", "#2a4a7a", 70)
    sc.add(moon(120, 90, 40), water(sc, 360, "#1f3f7a"), path("M-10,390 L420,380 L460,512 L-10,512 Z", "#e8f0ff", 4),
           penguin(150, 460, 1.0), penguin(280, 470, 0.7, flip=True), comet(600, 120, 0.8, 160))


NIGHT_PACK = [n_owl_moon, n_bats, n_hedgehog, n_raccoon, n_fox, n_fireflies_field, n_campfire, n_lighthouse, n_city,
              n_aurora, n_bedtime, n_shooting_stars, n_train, n_moon_balloon, n_spider_web, n_owl_family, n_pond_frogs,
              n_snow_night, n_rocket, n_sleeping_animals, n_stars_telescope, n_boat_moon, n_lanterns, n_snail_glow,
              n_airplane, n_halloween, n_window_cat, n_dream, n_tree_house, n_penguins_stars]
