"""The app's own thirty pictures: the farm, the sea, space and the seasons."""

from svgkit import circle, ellipse, group, line, path, place, poly, rect
from nature import (ball, barn, bubbles, bush, butterfly, cloud, coral, DAY, fence, flag, flowers, grass_tufts, ground,
                    hay, hills, house, leaf, lily, moon, MORNING, mountains, NIGHT, palm_island, puddle, rainbow,
                    raindrops, rock, seaweed, shell, sky, snowflakes, SPACE, stars, sun, SUNSET, tree, water, WINTER)
from animals import bee, bird, chick, critter, duck, frog, hen, horse, penguin, snail
from vehicles import boat, rocket, submarine, tractor, ufo
from sea import crab, dolphin, fish, jellyfish, octopus, seahorse, shark, starfish, turtle, whale
from space import alien, astronaut, comet, planet, satellite
from seasons import bucket, child, kite, leaf_pile, pumpkin, sandcastle, sled, snowman, umbrella_beach
from dinos import egg


def farm_tractor(sc):
    sc.add(sky(sc, *DAY), sun(90, 80), cloud(360, 70, 0.8), cloud(600, 110, 0.6),
           hills(sc, 300, "#9bd85a", 35, seed=4), barn(560, 350, 1.15), fence(370, "#f2e1c0", x0=-10, x1=420, h=48),
           ground(sc, 360, "#7cc84a"), grass_tufts(5, 380, 500), hay(700, 420, 0.9),
           tractor(300, 470, 1.2), chick(80, 480, 1.1), chick(120, 488, 0.9, flip=True))


def farm_cow(sc):
    sc.add(sky(sc, *MORNING), sun(660, 90), cloud(170, 90), hills(sc, 320, "#a6de6a", 30, seed=7),
           tree(660, 360, 1.1, fruit="#ff4d4d"), ground(sc, 350, "#86cf52"), fence(380, "#ffffff"),
           grass_tufts(8, 400, 500), flowers(9, 420, 505, 9),
           critter("cow", "#ffffff", x=330, y=480, s=1.45), butterfly(520, 200, 0.9, "#ffb02e"))


def farm_pig(sc):
    sc.add(sky(sc, "#5fc0f0", "#d8f3ff"), cloud(600, 80, 0.9), cloud(150, 60, 0.6), house(130, 350, 0.9, "#ffe3b8", "#3b7dd8"),
           hills(sc, 330, "#9bd85a", 25, seed=11), ground(sc, 350, "#8ccc55", wavy=False), fence(370, "#d9a066"),
           ellipse(420, 455, 260, 46, "#9a6a3e", 4), ellipse(400, 450, 200, 30, "#b5814e", 0),
           critter("pig", "#ffb3c6", x=420, y=470, s=1.3),
           critter("pig", "#ffc6d4", x=640, y=490, s=0.65, flip=True), critter("pig", "#ffc6d4", x=190, y=495, s=0.6),
           flowers(12, 470, 508, 4))


def farm_hen(sc):
    sc.add(sky(sc, "#ffd59a", "#fff6dc"), sun(640, 100, 48), hills(sc, 320, "#c6e07a", 30, seed=13),
           ground(sc, 350, "#b5d96a"),
           place(group(rect(-90, -150, 180, 150, "#e8a05a", 4), poly([(-110, -146), (0, -220), (110, -146)], "#c0392b", 4),
                       path("M-30,0 L-30,-60 Q0,-90 30,-60 L30,0 Z", "#5a3a2a", 4),
                       path("M-70,-110 l40,0 M-70,-90 l40,0 M30,-110 l40,0 M30,-90 l40,0", "none", 3)), 150, 380, 1.0),
           hay(260, 410, 0.7), hen(420, 470, 1.5, "#ffffff"), chick(560, 470, 1.2), chick(610, 480, 1.1, flip=True),
           chick(300, 490, 1.0), egg(680, 470, 0.7, spots="#e8c08a"), egg(720, 476, 0.6, spots="#e8c08a"),
           grass_tufts(14, 420, 505, 10))


def farm_sheep(sc):
    sc.add(sky(sc, "#6ec6ff", "#e6f7ff"), rainbow(384, 380, 300, 18), cloud(110, 80, 0.9), cloud(660, 70, 0.9),
           hills(sc, 340, "#7ed957", 50, seed=15, n=2), ground(sc, 400, "#62c44a"),
           critter("sheep", "#ffffff", x=260, y=480, s=1.2), critter("sheep", "#ffffff", x=520, y=470, s=1.0, flip=True),
           critter("sheep", "#ffffff", x=690, y=430, s=0.55), flowers(16, 440, 508, 8))


def farm_horse(sc):
    sc.add(sky(sc, *SUNSET), sun(620, 160, 56), hills(sc, 330, "#d9b85a", 30, seed=17), ground(sc, 360, "#c9d96a"),
           tree(120, 380, 1.3, "#5cb85c"), fence(400, "#b57a3e"), horse(400, 480, 1.25, "#a0683a", "#3a2418"),
           horse(660, 470, 0.6, "#ffffff", "#c9a070", flip=True), grass_tufts(18, 440, 505))


def farm_ducks(sc):
    sc.add(sky(sc, *DAY), cloud(200, 70), cloud(560, 100, 0.7), sun(690, 70, 36),
           tree(90, 330, 1.0, shape="pine", leaves="#2e9e48"), tree(690, 330, 0.9, shape="pine", leaves="#2e9e48"),
           ground(sc, 300, "#7cc84a"), ellipse(400, 420, 330, 90, "#3ba7e6", 4), ellipse(380, 410, 260, 60, "#6cc4f2", 0),
           lily(200, 440, 0.9), lily(560, 400, 0.8), duck(330, 430, 1.4), duck(480, 420, 1.0, flip=True),
           duck(560, 460, 0.8), frog(140, 500, 0.7), bush(700, 500, 0.9, berries="#ff4d4d"))


def farm_dog_cat(sc):
    sc.add(sky(sc, "#8fd3ff", "#ffffff"), cloud(420, 70, 0.8), house(180, 370, 1.3, "#ffd7a8", "#e2473c"),
           ground(sc, 360, "#8ccc55", wavy=False), rect(-10, 360, 778, 20, "#b5d96a", 0),
           fence(390, "#ffffff", x0=400, x1=780), critter("dog", "#d9a066", x=420, y=480, s=1.15, wave=True),
           critter("cat", "#ff9f4a", x=620, y=485, s=0.95, flip=True), ball(520, 474, 22),
           flowers(20, 440, 508, 6), bush(740, 440, 0.8))


def sea_whale(sc):
    sc.add(sky(sc, *DAY), sun(110, 80), cloud(330, 80, 0.8), cloud(620, 60, 0.6), water(sc, 300, "#2f9be0"),
           whale(410, 360, 1.25), boat(680, 310, 0.45, "#ffffff", "#3b7dd8"), bird(200, 170, 0.6, "#ffffff"),
           bird(250, 140, 0.5, "#ffffff"))


def _underwater(sc, top="#2fc0f0", bottom="#0b4f9c", sand="#f2cf7a"):
    sc.add(sky(sc, top, bottom),
           path("M60,-10 L140,-10 L40,520 L-40,520 Z", "#ffffff", 0, op=0.08),
           path("M380,-10 L460,-10 L380,520 L280,520 Z", "#ffffff", 0, op=0.08),
           ground(sc, 440, sand))


def sea_octopus(sc):
    _underwater(sc)
    sc.add(coral(90, 470, 1.2, "#ff6f91"), coral(680, 470, 1.0, "#ffb02e"), seaweed(160, 470, 1.0),
           seaweed(610, 470, 1.2, "#3fcf7a"), octopus(380, 350, 1.5, "#b06cff"), fish(620, 160, 0.8, "#ffe14d"),
           bubbles(21, 14, (200, 20, 560, 200)), shell(250, 490, 0.9), starfish(520, 480, 0.7, "#ff8a3d", 15))


def sea_school(sc):
    _underwater(sc, "#45d0f5", "#1863b8", "#e8d28a")
    cols = ["#ff9f1c", "#ff5d8f", "#ffe14d", "#4cd964", "#b06cff", "#ff6f4d", "#3bb0ff"]
    import random
    rnd = random.Random(5)
    sc.add(seaweed(60, 470, 1.3), seaweed(720, 470, 1.1, "#3fcf7a"), coral(640, 470, 0.8, "#ff6f91"))
    for i in range(11):
        sc.add(fish(120 + (i % 4) * 150 + rnd.uniform(-20, 20), 90 + (i // 4) * 120 + rnd.uniform(-10, 10),
                    rnd.uniform(0.7, 1.0), cols[i % len(cols)], flip=(i % 5 == 0)))
    sc.add(fish(380, 380, 1.5, "#ff8a1c"), bubbles(22, 10), shell(200, 490), rock(520, 480, 0.8, "#8aa0b8"))


def sea_crab(sc):
    sc.add(sky(sc, "#58c2f5", "#e0f6ff"), sun(650, 80), cloud(200, 80, 0.8), water(sc, 240, "#2fa8e8"),
           ground(sc, 330, "#f6d98a"), palm_island(sc, 110, 290, 0.6), crab(390, 440, 1.3),
           shell(160, 480, 1.2), shell(650, 470, 1.0, "#ffd0a0"), starfish(580, 420, 0.9, "#ff8a3d", -15),
           bucket(700, 500, 0.8))


def sea_turtle(sc):
    _underwater(sc, "#3ad6e0", "#0d5fa6")
    sc.add(seaweed(80, 470, 1.2), coral(200, 470, 0.9, "#ff8a3d"), seaweed(700, 470, 1.0, "#3fcf7a"),
           turtle(380, 260, 1.35), jellyfish(640, 150, 0.9), jellyfish(110, 120, 0.7, "#c9a0ff"),
           fish(600, 380, 0.7, "#ffe14d", flip=True), bubbles(23, 10, (300, 20, 700, 200)), shell(470, 490, 0.9))


def sea_dolphins(sc):
    sc.add(sky(sc, *SUNSET), sun(384, 300, 80, True), water(sc, 320, "#2f7fd0"),
           place(dolphin(0, 0, 1.1), 230, 250, rot=-20), place(dolphin(0, 0, 0.95, flip=True), 540, 230, rot=20),
           bird(640, 90, 0.55, "#ffffff"), bird(700, 120, 0.45, "#ffffff"), cloud(130, 90, 0.7, "#fff0e0"))


def sea_submarine(sc):
    _underwater(sc, "#29b6e8", "#083f80", "#d9c27a")
    sc.add(rock(120, 470, 1.4, "#7a8aa8"), coral(660, 470, 1.1, "#ff6f91"), seaweed(720, 470),
           submarine(390, 300, 1.2), fish(140, 150, 0.7, "#ff5d8f"), fish(650, 200, 0.7, "#ffe14d", flip=True),
           seahorse(580, 400, 0.9), starfish(300, 480, 0.7, "#ffb02e"), bubbles(24, 12, (400, 20, 620, 240)))


def sea_shark(sc):
    _underwater(sc, "#1f8fd6", "#062a66", "#c9b47a")
    sc.add(seaweed(60, 470, 1.4), seaweed(110, 470, 1.0, "#3fcf7a"), coral(700, 470, 1.2, "#ffb02e"),
           shark(380, 230, 1.3), fish(180, 380, 0.8, "#ffe14d"), fish(260, 420, 0.6, "#ff9f1c"),
           fish(560, 400, 0.7, "#ff5d8f", flip=True), starfish(480, 480, 0.8, "#ff5d4d", 20), bubbles(25, 8))


def space_rocket(sc):
    sc.add(sky(sc, *SPACE), stars(31, 70), planet(sc, 130, 120, 60, "#ff9f4a", ring="#ffd23f"),
           planet(sc, 640, 380, 80, "#4cd3a0", bands=True, happy=True), planet(sc, 650, 90, 28, "#ff5d8f"),
           place(rocket(0, 0, 1.0, "#ff4d4d"), 360, 420, 1.15, rot=20), comet(220, 380, 0.8, 200))


def space_moon_walk(sc):
    sc.add(sky(sc, *SPACE), stars(32, 60), planet(sc, 620, 110, 70, "#3b9cff", happy=False),
           path("M580,80 q20,-10 30,10 q10,20 30,10 M600,140 q20,0 30,-14", "none", 10, "#4cd964"),
           ground(sc, 380, "#c9c9d8"), ellipse(160, 440, 50, 12, "#a9a9bb", 3.5), ellipse(600, 470, 70, 14, "#a9a9bb", 3.5),
           ellipse(460, 410, 30, 8, "#a9a9bb", 3), flag(520, 400, 1.1, "#ff4d4d"),
           astronaut(330, 470, 1.15), rocket(140, 380, 0.6, "#3b7dd8", flame=False))


def space_alien(sc):
    sc.add(sky(sc, "#2a1660", "#8a3fb0"), stars(33, 50), planet(sc, 120, 110, 50, "#ffd23f", craters=True),
           ground(sc, 380, "#b06cff"), ufo(560, 280, 1.1), alien(330, 470, 1.2),
           alien(560, 470, 0.7, "#ff9f4a"), place(group(circle(0, -20, 22, "#ff7aa2", 4), line(0, 0, 0, -0, 0)), 700, 480),
           ellipse(150, 450, 50, 12, "#9050e0", 3.5), ellipse(700, 420, 40, 10, "#9050e0", 3.5))


def space_planets(sc):
    sc.add(sky(sc, "#101848", "#2c2670"), stars(34, 80), planet(sc, 230, 270, 110, "#ffb03c", ring="#ff7aa2",
                                                               bands=True, happy=True),
           planet(sc, 560, 160, 60, "#5ad0ff", happy=True), planet(sc, 620, 400, 46, "#ff6f6f", craters=True, happy=True),
           planet(sc, 700, 70, 20, "#c9f06a"), comet(470, 420, 1.0, 160), satellite(420, 80, 0.8))


def space_float(sc):
    sc.add(sky(sc, "#0b1a3a", "#1a3a6a"), stars(35, 70), planet(sc, 120, 420, 150, "#3b9cff"),
           path("M20,350 q40,-30 70,0 q30,30 60,0 M60,460 q40,-20 80,10", "none", 16, "#4cd964"),
           place(astronaut(0, 0, 1.0, wave=True), 460, 330, 1.05, rot=15),
           rocket(660, 300, 0.7, "#ffd23f", flame=True), moon(640, 80, 34))


def space_launch(sc):
    sc.add(sky(sc, "#27346e", "#f59ac0"), stars(36, 30, (0, 0, 768, 200), 3), moon(110, 90, 36),
           ground(sc, 420, "#6a7a9a", wavy=False),
           rect(480, 160, 20, 260, "#cfcfd8", 4), *[line(500, 190 + i * 40, 540, 190 + i * 40, 4) for i in range(6)],
           rocket(400, 420, 1.2, "#ff4d4d", flame=True), circle(330, 430, 40, "#eeeeee", 3.5, op=0.9),
           circle(470, 440, 46, "#eeeeee", 3.5, op=0.9), alien(150, 500, 0.55), alien(650, 500, 0.6, "#ffd23f"))


def space_ufo_farm(sc):
    sc.add(sky(sc, *NIGHT), stars(37, 60), moon(650, 80, 40), hills(sc, 360, "#3f7f5a", 30, seed=9),
           ground(sc, 400, "#4a9a5a"), barn(120, 410, 0.8), ufo(450, 170, 1.3),
           place(critter("cow", "#ffffff"), 450, 350, 0.6, rot=10), grass_tufts(38, 420, 505, 10, "#2f7a3a"))


def winter_snowman(sc):
    sc.add(sky(sc, *WINTER), mountains(sc, 330, ("#9fb8e0", "#c0d4f2")), ground(sc, 350, "#ffffff"),
           tree(680, 380, 1.0, "#3f9b5a", shape="pine"), tree(90, 370, 0.8, "#3f9b5a", shape="pine"),
           snowman(300, 470, 1.05), child(520, 480, 1.0, coat="#ff8a3d", hat="#3b7dd8", wave=True),
           sled(620, 500, 0.8), snowflakes(41, 45))


def autumn_tree(sc):
    sc.add(sky(sc, "#ffcf7a", "#fff2d8"), sun(100, 80, 36), hills(sc, 340, "#e0a84a", 30, seed=42),
           ground(sc, 370, "#c9b45a"), tree(560, 420, 1.6, "#ff8a1c", "#8a4f2a", "#e8302e"),
           leaf_pile(540, 470, 0.9), pumpkin(200, 470, 1.2), pumpkin(300, 490, 0.8),
           critter("fox", "#f0782a", x=400, y=480, s=0.8),
           leaf(150, 200, 1.2, "#e8302e", 30), leaf(300, 130, 1.1, "#ffb02e", -40), leaf(700, 280, 1.0, "#ff8a1c", 80))


def spring_meadow(sc):
    sc.add(sky(sc, "#8fdcff", "#f2fbff"), sun(660, 80, 40), cloud(200, 80), hills(sc, 340, "#a6e36a", 40, seed=43),
           ground(sc, 380, "#86d452"), tree(100, 400, 1.1, "#ffb3d9", "#8a5a2e", "#ffffff"),
           flowers(44, 410, 508, 16), critter("rabbit", "#ffffff", x=390, y=470, s=1.0),
           critter("rabbit", "#c9a07a", x=560, y=480, s=0.7, flip=True), butterfly(300, 200, 1.0, "#ff6fb5"),
           butterfly(520, 250, 0.8, "#ffb02e", 15), bee(620, 180, 0.9))


def summer_beach(sc):
    sc.add(sky(sc, "#3fb8f5", "#bfeaff"), sun(110, 90, 46), cloud(560, 80, 0.7), water(sc, 260, "#27a0e8"),
           boat(640, 270, 0.35), ground(sc, 340, "#f6d98a"), umbrella_beach(620, 470, 1.0),
           sandcastle(340, 470, 1.0), bucket(170, 480, 1.0, "#ff5d8f"), crab(490, 490, 0.5), starfish(90, 470, 0.6),
           ball(700, 480, 24, ("#ffd23f", "#ffffff", "#ff4d4d")))


def rainy_day(sc):
    sc.add(sky(sc, "#8aa0c8", "#dde6f4"), cloud(150, 80, 1.1, "#e6ebf5"), cloud(460, 60, 1.2, "#e6ebf5"),
           cloud(700, 100, 0.8, "#e6ebf5"), raindrops(45, 40), ground(sc, 380, "#86c45a"),
           puddle(340, 470, 1.6), puddle(620, 440, 0.9),
           child(330, 470, 1.1, coat="#ffd23f", hair="#2e1a10", umbrella="#ff4d4d"),
           duck(560, 450, 0.9), duck(620, 450, 0.6), snail(140, 470, 0.8), flowers(46, 440, 508, 4))


def winter_penguins(sc):
    sc.add(sky(sc, "#5fb0e8", "#e8f6ff"), sun(650, 90, 40), mountains(sc, 320, ("#cfe6fa", "#e8f4ff"), False),
           water(sc, 330, "#3b8fd8"),
           path("M-20,380 L240,370 L280,512 L-20,512 Z M500,360 L790,350 L790,512 L470,512 Z", "#ffffff", 4),
           penguin(120, 440, 1.2, scarf="#e8302e"), penguin(210, 450, 0.7),
           penguin(620, 430, 1.0, scarf="#3bb0ff", flip=True), penguin(700, 440, 0.6),
           fish(370, 450, 0.6, "#ff9f1c"), snowflakes(47, 25))


def windy_kite(sc):
    sc.add(sky(sc, "#56c0ff", "#e6f8ff"), cloud(140, 100, 0.8), cloud(420, 60, 0.9), cloud(700, 140, 0.6),
           hills(sc, 360, "#7ed957", 40, seed=48, n=2), ground(sc, 410, "#62c44a"),
           kite(500, 110, 0.9), path("M500,410 Q470,300 500,190", "none", 2.5),
           child(450, 480, 1.0, coat="#b06cff", hair="#e0a040", wave=True),
           critter("dog", "#ffffff", x=280, y=490, s=0.7), tree(690, 420, 0.9, fruit="#ffd23f"),
           leaf(200, 200, 0.9, "#4cbb3c", 40), leaf(260, 240, 0.8, "#7cc84a", -20), flowers(49, 450, 508, 6))


SCENES = [farm_tractor, farm_cow, farm_pig, farm_hen, farm_sheep, farm_horse, farm_ducks, farm_dog_cat,
          sea_whale, sea_octopus, sea_school, sea_crab, sea_turtle, sea_dolphins, sea_submarine, sea_shark,
          space_rocket, space_moon_walk, space_alien, space_planets, space_float, space_launch, space_ufo_farm,
          winter_snowman, autumn_tree, spring_meadow, summer_beach, rainy_day, winter_penguins, windy_kite]
