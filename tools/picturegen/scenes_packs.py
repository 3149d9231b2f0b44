"""The pictures of the downloadable packs: dinosaurs, vehicles and wild animals."""

import random

from svgkit import circle, ellipse, eye, group, INK, line, path, place, poly, rect, shade
from nature import (acacia, ball, bamboo, bush, butterfly, carrot, cheese, city, cloud, DAY, fern, flag, flower,
                    flowers, grass_tufts, ground, hay, hills, honey_pot, house, leaf, lighthouse, lily, moon, MORNING,
                    mountains, NIGHT, rails, rainbow, road, rock, shell, sky, snowflakes, stars, sun, SUNSET, tree,
                    volcano, water, WINTER)
from animals import bee, bird, critter, elephant, frog, giraffe, horse, ladybird, mushroom, owl, penguin, snail
from vehicles import (airplane, ambulance, balloon, boat, bus, car, car_face, digger, fire_engine, helicopter,
                      ice_cream_van, mixer, police_car, race_car, scooter, tractor, train, truck, wheel, window)
from sea import fish
from seasons import bucket, child, leaf_pile, snowman
from dinos import ankylo, egg, longneck, ptero, stego, trex, trike
from scenes_cats import CATS
from scenes_dogs import DOGS
from scenes_bugs import BUGS
from scenes_horses import HORSES
from scenes_frogs import FROGS
from scenes_fantasy import FANTASY
from scenes_night import NIGHT_PACK
from scenes_robots import ROBOTS
from scenes_castles import CASTLES
from scenes_landscapes import LANDSCAPES
from scenes_babies import BABIES
from scenes_kittens import KITTENS
from scenes_puppies import PUPPIES
from scenes_ponies import PONIES

JUNGLE = ("#7fd6c8", "#e8fbe0")


def _jungle(sc, seed, sky_cols=JUNGLE, ground_col="#6cbf4a", volcano_x=None):
    sc.add(sky(sc, *sky_cols))
    if volcano_x is not None:
        sc.add(volcano(volcano_x, 340, 1.0))
    sc.add(hills(sc, 330, "#8fd46a", 30, seed=seed), ground(sc, 370, ground_col))


# ---- dinosaurs ---------------------------------------------------------------

def d_trex(sc):
    _jungle(sc, 1, volcano_x=600)
    sc.add(tree(90, 400, 1.1, "#3fae49", "#b07a3e", shape="palm"), fern(700, 470, 1.0), trex(360, 480, 1.15),
           egg(160, 490, 0.7), cloud(250, 80, 0.7))


def d_stego_lake(sc):
    sc.add(sky(sc, *MORNING), sun(640, 90, 40), mountains(sc, 320, ("#8fb0a0", "#a9c9b0"), False),
           ground(sc, 340, "#7cc84a"), ellipse(200, 450, 200, 40, "#5ab8ec", 4),
           stego(450, 470, 1.1), fern(80, 400, 0.8), grass_tufts(2, 380, 505))


def d_trike_desert(sc):
    sc.add(sky(sc, "#ffb36b", "#fff0c8"), sun(120, 110, 50), hills(sc, 340, "#e8b86a", 30, seed=3),
           ground(sc, 370, "#f0cf8a"), rock(640, 420, 1.2, "#c98a5a"), rock(120, 470, 0.8, "#c98a5a"),
           trike(340, 480, 1.2), place(group(rect(-8, -90, 16, 90, "#4cbb5c", 3.5, 8),
                                             rect(-34, -70, 14, 40, "#4cbb5c", 3.5, 7),
                                             rect(20, -60, 14, 34, "#4cbb5c", 3.5, 7)), 700, 470, 1.0))


def d_longneck_tree(sc):
    _jungle(sc, 4)
    sc.add(tree(620, 430, 2.0, "#3fae49", "#a06a3a", "#ff7aa2"), longneck(260, 490, 1.0), fern(80, 490, 0.7),
           butterfly(120, 160, 0.8, "#ffd23f"))


def d_ptero_sea(sc):
    sc.add(sky(sc, "#69c6f5", "#ffe9b8"), sun(650, 100, 44), cloud(120, 90, 0.8), water(sc, 360, "#2f9be0"),
           path("M-20,512 L-20,300 Q60,280 120,320 L200,512 Z", "#a8865a", 4),
           ptero(400, 200, 1.4), ptero(620, 260, 0.7, "#ffb02e", flip=True), fish(540, 440, 0.6, "#ffe14d"))


def d_eggs(sc):
    _jungle(sc, 6, ("#b6e6ff", "#fff4d6"))
    sc.add(ellipse(384, 470, 250, 44, "#c99a5a", 4), ellipse(384, 462, 220, 30, "#e0b070", 0),
           egg(250, 470, 1.1, spots="#ff9fb8"), egg(384, 470, 1.3, "#fff3d6", "#7fd0a0", True, "#7ed957"),
           egg(520, 470, 1.0, "#e6f0ff", "#b090ff"), fern(80, 420, 0.9), fern(700, 420, 0.9), sun(660, 80, 36))


def d_ankylo(sc):
    sc.add(sky(sc, "#9de0d0", "#eafff4"), tree(120, 380, 1.2, "#2e9e48", shape="pine"),
           tree(660, 370, 1.0, "#2e9e48", shape="pine"), ground(sc, 360, "#7cbc4a"),
           fern(260, 420, 0.7), fern(560, 420, 0.7), ankylo(420, 480, 1.2), mushroom(140, 490, 0.8),
           mushroom(680, 490, 0.6, "#ffb02e"))


def d_mum_baby(sc):
    _jungle(sc, 8, ("#8fdcff", "#f0ffe8"))
    sc.add(sun(110, 80, 40), cloud(420, 70, 0.7), trex(300, 480, 1.0, "#ff8a3d"), trex(580, 490, 0.5, "#ffb36b"),
           egg(680, 490, 0.6, cracked=True), tree(720, 380, 0.8, "#3fae49", "#b07a3e", shape="palm"))


def d_sunset(sc):
    sc.add(sky(sc, *SUNSET), sun(384, 320, 90, False), hills(sc, 340, "#c96a4a", 25, seed=9),
           ground(sc, 390, "#a8603a"), longneck(520, 470, 0.8, "#7a5ac9"), trike(200, 480, 0.8, "#4a8fe0"),
           ptero(640, 120, 0.6, "#ff5d8f"), tree(60, 420, 0.9, "#3a7a3a", "#6a3a2a", shape="palm"))


def d_night(sc):
    sc.add(sky(sc, *NIGHT), stars(10, 50), moon(640, 90, 44), hills(sc, 360, "#2f6a5a", 30, seed=10),
           ground(sc, 400, "#3a8a5a"), trex(330, 480, 1.1, "#5ad0a0", roar=True), fern(720, 480, 0.8, "#3fbf6a"),
           fern(60, 480, 0.9, "#3fbf6a"))


def d_snow(sc):
    sc.add(sky(sc, *WINTER), mountains(sc, 330, ("#a9c0e8", "#d0e0f8")), ground(sc, 360, "#ffffff"),
           stego(380, 470, 1.0, "#5ab8ec", "#3b7dd8"), tree(680, 400, 0.9, "#3f9b5a", shape="pine"),
           snowman(110, 480, 0.6), snowflakes(11, 40))


def d_rainbow(sc):
    sc.add(sky(sc, "#72c8ff", "#e6f8ff"), rainbow(384, 400, 320, 18), cloud(130, 100), cloud(640, 90, 0.9),
           hills(sc, 360, "#8fd46a", 30, seed=12), ground(sc, 390, "#74c44a"), longneck(300, 490, 0.95, "#ffb02e"),
           flowers(12, 430, 508, 10))


def d_two_trikes(sc):
    sc.add(sky(sc, "#a8e0ff", "#fffbe0"), sun(384, 80, 40), ground(sc, 340, "#9ad05a"),
           trike(200, 470, 0.85, "#ff7aa2", "#b06cff"), trike(570, 470, 0.85, "#5aa9e6", "#ffd23f", flip=True),
           ball(384, 460, 30, ("#ffd23f", "#ffffff", "#ff4d4d")), fern(384, 360, 0.6), grass_tufts(13, 380, 505))


def d_stego_ptero(sc):
    _jungle(sc, 14, ("#7fd0ff", "#e8ffe8"))
    sc.add(cloud(200, 80), cloud(600, 120, 0.6), stego(300, 480, 1.0, "#4cbb5c", "#ffb02e"),
           ptero(560, 180, 1.0, "#b06cff"), bush(680, 470, 1.0, berries="#ff4d4d"))


def d_volcano(sc):
    sc.add(sky(sc, "#ff9a6a", "#ffe0b0"), volcano(384, 330, 1.5), ground(sc, 360, "#9a6a4a"),
           trex(180, 480, 0.7, "#4cbb5c"), trike(590, 480, 0.7, "#ffd23f", "#ff5d8f", flip=True),
           rock(400, 470, 0.8, "#7a5a4a"))


def d_beach(sc):
    sc.add(sky(sc, "#5cc8f5", "#e8fbff"), sun(650, 90, 40), water(sc, 280, "#2fa8e8"), ground(sc, 350, "#f6d98a"),
           longneck(330, 480, 0.75, "#ff7aa2"), place(longneck(0, 0, 1.0, "#5aa9e6"), 120, 330, 0.45),
           bucket(620, 480, 0.9), shell(520, 490, 0.9), tree(720, 400, 0.9, "#3fae49", "#b07a3e", shape="palm"))


def d_family(sc):
    _jungle(sc, 16, ("#9fe4ff", "#ffffff"))
    sc.add(sun(100, 80, 40), ankylo(180, 490, 0.55, "#ffb02e"), stego(390, 480, 0.7, "#ff7aa2", "#ffd23f"),
           trike(610, 490, 0.6, "#b06cff", "#ffd23f"), cloud(430, 80, 0.8))


def d_purple_night(sc):
    sc.add(sky(sc, "#2a1a66", "#8a5ad0"), stars(17, 60), moon(110, 90, 36), hills(sc, 380, "#4a3a8a", 25, seed=17),
           ground(sc, 410, "#5a4aa0"), longneck(380, 490, 0.95, "#4cd3a0"), tree(680, 430, 0.9, "#3a9a7a", "#5a3a2a", shape="palm"))


def d_ankylo_eggs(sc):
    sc.add(sky(sc, "#b6f0ff", "#fff9e6"), cloud(600, 90), hills(sc, 330, "#b0dc6a", 30, seed=18),
           ground(sc, 360, "#9cd05a"), ankylo(330, 480, 1.0, "#7a9ad9"), egg(600, 480, 0.9, spots="#ffb02e"),
           egg(680, 490, 0.8, "#ffe6f0", "#ff7aa2"), flowers(18, 440, 508, 5))


def d_ptero_nest(sc):
    sc.add(sky(sc, "#7fd4ff", "#e6faff"), cloud(120, 80, 0.8), mountains(sc, 400, ("#a08a7a",), False, 19),
           path("M380,512 L420,260 L560,240 L620,512 Z", "#b08a6a", 4),
           ellipse(490, 250, 90, 22, "#c99a5a", 4), egg(460, 250, 0.5), egg(510, 250, 0.5, spots="#ff9fb8"),
           ptero(230, 200, 1.2, "#ff9f4a"), ground(sc, 470, "#7cc84a"))


def d_butterfly(sc):
    _jungle(sc, 20, ("#90e0ff", "#f8fff0"))
    sc.add(trex(330, 480, 1.05, "#b06cff"), butterfly(560, 140, 1.4, "#ffd23f", 20),
           flowers(20, 430, 508, 12), tree(680, 420, 1.0, fruit="#ff4d4d"))


def d_swimmer(sc):
    sc.add(sky(sc, "#5fc8f0", "#d8f6ff"), cloud(150, 80), mountains(sc, 280, ("#7fae9a",), False, 21),
           water(sc, 300, "#2f9be0"), place(longneck(0, 0, 1.0, "#3fbf8a"), 360, 400, 0.95),
           rect(-10, 400, 790, 120, "#2f8fd6", 0, op=0.7), fish(620, 450, 0.7, "#ffe14d"), fish(130, 470, 0.6, "#ff5d8f"))


def d_meadow(sc):
    sc.add(sky(sc, "#ffe0f0", "#fffbe8"), sun(650, 80, 40), hills(sc, 330, "#c6ec8a", 30, seed=22),
           ground(sc, 360, "#a6dc6a"), flowers(22, 380, 508, 18), stego(360, 470, 1.05, "#ffb3d9", "#b06cff"),
           butterfly(600, 200, 0.8, "#3bb0ff"))


def d_play(sc):
    sc.add(sky(sc, "#ffb0c8", "#fff4e0"), hills(sc, 340, "#f0c060", 25, seed=23), ground(sc, 380, "#f6d98a"),
           rect(-10, 300, 790, 8, "#ffffff", 0, op=0), tree(720, 420, 0.9, "#3fae49", "#b07a3e", shape="palm"))
    sc.add(trex(170, 490, 0.6, "#ff5d5d"), trike(420, 490, 0.55, "#4cbb5c"), stego(640, 490, 0.5, "#5aa9e6"),
           ball(300, 340, 28), cloud(380, 80, 0.9), sun(80, 70, 34), shell(520, 500, 0.8))


DINOS = [d_trex, d_stego_lake, d_trike_desert, d_longneck_tree, d_ptero_sea, d_eggs, d_ankylo, d_mum_baby,
         d_sunset, d_night, d_snow, d_rainbow, d_two_trikes, d_stego_ptero, d_volcano, d_beach, d_family,
         d_purple_night, d_ankylo_eggs, d_ptero_nest, d_butterfly, d_swimmer, d_meadow, d_play]


# ---- vehicles ----------------------------------------------------------------

def _street(sc, seed, sky_cols=DAY, night=False):
    sc.add(sky(sc, *sky_cols), city(seed, 370, night=night), road(sc, 390, 122))


def v_fire(sc):
    _street(sc, 1)
    sc.add(sun(680, 70, 36), fire_engine(380, 470, 1.3), cloud(150, 70, 0.7))


def v_police(sc):
    sc.add(sky(sc, "#ff9a6a", "#ffe6b0"), sun(600, 150, 50, False),
           city(2, 370, ("#c97a8a", "#d99a7a", "#b98ab0", "#e0b07a")), road(sc, 390, 122))
    sc.add(police_car(380, 480, 1.5), cloud(600, 60, 0.8))


def v_ambulance(sc):
    _street(sc, 3, ("#8ad0ff", "#ffffff"))
    sc.add(ambulance(400, 480, 1.3), cloud(160, 70, 0.7))


def v_bus(sc):
    sc.add(sky(sc, "#74c8ff", "#e8f8ff"), sun(90, 80, 40), hills(sc, 330, "#8fd46a", 30, seed=4),
           tree(90, 380, 1.0), tree(680, 380, 0.9, fruit="#ffd23f"), road(sc, 390, 122), bus(390, 480, 1.15))


def v_tractor_hay(sc):
    sc.add(sky(sc, *MORNING), sun(660, 90, 40), hills(sc, 320, "#d8d860", 30, seed=5), ground(sc, 350, "#c9d96a"),
           rect(20, 400, 250, 60, "#e0a43a", 4, 6), wheel(80, 468, 20), wheel(210, 468, 20),
           hay(100, 400, 0.8), hay(190, 400, 0.8), line(270, 440, 310, 440, 6),
           tractor(430, 480, 1.2, "#e8302e"), grass_tufts(6, 420, 505))


def v_digger(sc):
    sc.add(sky(sc, "#8fd3ff", "#fff6d8"), cloud(160, 80), ground(sc, 360, "#d9a86a"),
           path("M480,470 Q560,330 700,350 Q760,360 780,470 Z", "#b5814e", 4), rock(640, 400, 0.6, "#9a8a7a"),
           digger(300, 480, 1.2), rect(80, 300, 10, 80, "#ff8a1c", 3), *[rect(70, 300 + i * 20, 30, 10,
                                                                              "#ffffff" if i % 2 else "#ff8a1c", 3) for i in range(3)])


def v_mixer(sc):
    sc.add(sky(sc, "#a0d8ff", "#f8fcff"), rect(520, 150, 16, 240, "#ffb01f", 4), rect(420, 150, 320, 16, "#ffb01f", 4),
           line(700, 166, 700, 260, 3), rect(680, 260, 40, 30, "#8a8a96", 3.5), ground(sc, 380, "#c9b48a", wavy=False),
           road(sc, 400, 112, "#6a6a75"), mixer(340, 480, 1.3), cloud(200, 80, 0.8))


def v_train(sc):
    sc.add(sky(sc, "#7ad0ff", "#e8fbff"), cloud(200, 80), cloud(620, 60, 0.7), hills(sc, 300, "#8fd46a", 40, seed=7),
           ground(sc, 340, "#74c44a"), rails(450), train(520, 452, 1.0, "#3b7dd8", ("#ff4d4d", "#ffd23f")),
           tree(80, 320, 0.7), flowers(7, 480, 508, 6))


def v_freight(sc):
    def cargo(x, y, i):
        cols = [("#ff4d4d", "#ffd23f"), ("#4cd964", "#b06cff")][i % 2]
        return group(rect(x - 50, y - 40, 44, 40, cols[0], 4, 4), rect(x + 4, y - 40, 44, 40, cols[1], 4, 4))
    sc.add(sky(sc, *SUNSET), sun(640, 160, 56), mountains(sc, 360, ("#c0785a", "#d9987a"), False, 8),
           ground(sc, 380, "#c9a05a"), rails(450), train(540, 452, 0.95, "#2fb36b", ("#8a5ad0", "#ff8a3d"), cargo=cargo))


def v_plane(sc):
    sc.add(sky(sc, "#3fa8f0", "#cdeeff"), sun(660, 90, 44), rainbow(200, 520, 260, 16),
           hills(sc, 470, "#7ed957", 30, seed=10), cloud(130, 120, 1.2), cloud(620, 400, 1.2), cloud(300, 440, 0.8),
           airplane(390, 250, 1.4, "#ffffff", "#e8302e"), bird(120, 300, 0.6, "#ffd23f"))


def v_heli(sc):
    _street(sc, 9, ("#5ab8f5", "#f0faff"))
    sc.add(helicopter(380, 230, 1.4, "#ff8a3d"), car(640, 490, 0.6, "#4cd964"), cloud(120, 70, 0.7))


def v_sail(sc):
    sc.add(sky(sc, "#5cc2f5", "#e8f8ff"), sun(110, 90, 44), cloud(560, 80, 0.8), water(sc, 330, "#2f9be0"),
           boat(400, 380, 1.2, "#ffffff", "#e8302e"), lighthouse(680, 360, 0.8), boat(140, 350, 0.4, "#ffd23f", "#3b7dd8"))


def v_race(sc):
    sc.add(sky(sc, "#72c8ff", "#f0fbff"), hills(sc, 300, "#8fd46a", 25, seed=11), ground(sc, 330, "#74c44a"),
           rect(-10, 360, 790, 140, "#5a5a66", 4),
           *[rect(x, 346, 30, 14, "#ff4d4d" if (x // 30) % 2 else "#ffffff", 2) for x in range(-10, 780, 30)],
           race_car(230, 440, 0.9, "#2fb36b"), race_car(560, 500, 0.9, "#ff4d4d"),
           flag(700, 330, 0.9, "#ffffff"))


def v_truck(sc):
    sc.add(sky(sc, "#8fd3ff", "#fffbe8"), mountains(sc, 340, ("#8d7bc4", "#a796d8")), hills(sc, 370, "#8fd46a", 20, 12),
           road(sc, 390, 122), truck(390, 480, 1.3, "#ff4d4d", "#3bb0ff"), sun(640, 90, 36))


def v_icecream(sc):
    sc.add(sky(sc, "#9fe0ff", "#ffffff"), sun(650, 80, 40), tree(90, 380, 1.1), tree(700, 380, 0.9, "#5cc85a"),
           ground(sc, 360, "#8ccc55"), road(sc, 400, 112, "#8a8a96"), ice_cream_van(360, 480, 1.2),
           child(640, 470, 0.6, coat="#ff5d8f", wave=True))


def v_balloons(sc):
    sc.add(sky(sc, "#7fd0ff", "#fff2d8"), cloud(620, 400, 1.0), cloud(140, 120, 0.7),
           hills(sc, 450, "#8fd46a", 30, seed=13), balloon(300, 380, 1.2), balloon(600, 220, 0.6,
                                                                                  ("#4cd964", "#ffffff", "#b06cff")),
           balloon(120, 310, 0.4, ("#3bb0ff", "#ffd23f", "#ff5d8f")))


def v_snowplough(sc):
    blade = path("M126,-70 L170,-84 L186,-10 L130,-14 Z", "#ffb01f", 4)
    sc.add(sky(sc, "#8ab8e8", "#eef6ff"), city(14, 370, ("#c9d6ee", "#d8cdee", "#c9e6e0")),
           road(sc, 390, 122, "#7a7a88"), path("M-10,400 Q200,380 300,420 L300,512 L-10,512 Z", "#ffffff", 4),
           place(group(truck(0, 0, 1.0, "#ff8a3d", "#3b7dd8"), blade,
                       rect(50, -124, 24, 14, "#ffd23f", 3.5, 4)), 420, 480, 1.15),
           snowman(120, 470, 0.45), snowflakes(14, 45))


def v_car_trip(sc):
    luggage = group(rect(-40, -140, 50, 26, "#a0683a", 4, 4), rect(14, -136, 40, 22, "#3bb0ff", 4, 4),
                    line(-50, -114, 64, -114, 5))
    sc.add(sky(sc, "#6ad0ff", "#e8fff0"), sun(650, 80, 40), mountains(sc, 330, ("#8fb0d9", "#a9c4e6"), True, 15),
           hills(sc, 350, "#7ed957", 30, seed=15, n=2), road(sc, 390, 122),
           place(group(car(0, 0, 1.0, "#ff5d8f"), luggage), 390, 490, 1.6), tree(80, 380, 0.9), cloud(250, 90, 0.8))


def v_taxi_night(sc):
    _street(sc, 16, NIGHT, True)
    sc.add(moon(660, 70, 36), stars(16, 20, (0, 0, 768, 160), 2), car(380, 490, 1.5, "#ffd23f"),
           rect(340, 305, 60, 22, "#ffffff", 3.5, 4))


def v_scooter(sc):
    sc.add(sky(sc, "#9fe0ff", "#ffffff"), tree(650, 380, 1.2, fruit="#ff4d4d"), ground(sc, 360, "#8ccc55"),
           rect(-10, 430, 790, 50, "#e8d8b0", 4), place(group(scooter(0, 0, 1.0, "#3bb0ff"),
                                                              child(10, -40, 0.8, coat="#ff4d4d", wave=True)), 340, 470, 1.2),
           flowers(17, 400, 430, 8), critter("dog", "#d9a066", x=560, y=470, s=0.55))


def v_garbage(sc):
    sc.add(sky(sc, "#8ad0ff", "#ffffff"), cloud(380, 70, 0.8), house(110, 380, 0.9, "#ffe3b8", "#3b7dd8"),
           house(640, 380, 0.9, "#d8f0c0", "#e2473c"), bush(300, 380, 0.9), bush(470, 380, 0.7, berries="#ff5d8f"),
           road(sc, 390, 122))
    sc.add(truck(380, 480, 1.3, "#2fb36b", "#4cd964"),
           place(group(rect(-20, -50, 40, 50, "#3b7dd8", 4, 4), rect(-24, -58, 48, 10, "#2c5fc9", 4, 3)), 680, 480))


def v_harbour(sc):
    sc.add(sky(sc, *SUNSET), sun(200, 240, 60, True), water(sc, 320, "#3b8fd8"),
           rect(480, 360, 300, 40, "#9a6a3e", 4), *[rect(500 + i * 60, 400, 14, 110, "#7a4a2a", 3.5) for i in range(5)],
           boat(280, 420, 0.9, "#ffd23f", "#2fb36b"), lighthouse(680, 360, 0.7))


def v_rescue(sc):
    sc.add(sky(sc, "#8ac8ff", "#ffffff"), mountains(sc, 420, ("#8d9bc4", "#aab8e0")), ground(sc, 440, "#ffffff"),
           helicopter(360, 200, 1.1, "#e8302e"), line(360, 212, 360, 330, 3), critter("dog", "#d9a066", x=360, y=400, s=0.45),
           tree(660, 470, 0.8, "#3f9b5a", shape="pine"))


def monster_truck(x, y, s=1.0, colour="#b06cff"):
    c = colour
    return place(group(
        rect(-70, -110, 40, 40, "#9a9aa6", 4), rect(50, -110, 40, 40, "#9a9aa6", 4),
        path("M-130,-100 L-130,-150 L-40,-156 L-10,-200 L70,-200 L100,-156 L140,-150 L140,-100 Z", c, 4),
        window(-4, -192, 34, 34), window(36, -192, 34, 34, 6), car_face(112, -132, 0.9),
        path("M-120,-140 l40,0 l-20,24 Z", "#ffd23f", 3.5),
        wheel(-80, -50, 52, "#ffd23f"), wheel(90, -50, 52, "#ffd23f")), x, y, s)


def v_monster(sc):
    sc.add(sky(sc, "#ffc46b", "#fff4d8"), sun(650, 90, 44), cloud(180, 80, 0.8),
           path("M-10,420 Q120,330 260,400 Q400,460 520,380 Q640,310 780,400 L780,512 L-10,512 Z", "#c9884a", 4),
           path("M-10,460 Q200,430 400,470 Q600,500 780,460 L780,512 L-10,512 Z", "#a86a3a", 4),
           monster_truck(380, 440, 1.1), rock(90, 450, 0.7, "#8a6a5a"), rock(690, 440, 0.8, "#8a6a5a"),
           flag(600, 380, 0.8, "#4cd964"))


VEHICLES = [v_fire, v_police, v_ambulance, v_bus, v_tractor_hay, v_digger, v_mixer, v_train, v_freight, v_plane,
            v_heli, v_sail, v_race, v_truck, v_icecream, v_balloons, v_snowplough, v_car_trip, v_taxi_night,
            v_scooter, v_garbage, v_harbour, v_rescue, v_monster]


# ---- wild animals ------------------------------------------------------------

SAVANNA = ("#ffc46b", "#fff2cc")


def _savanna(sc, seed):
    sc.add(sky(sc, *SAVANNA), sun(650, 100, 46), hills(sc, 340, "#e0c060", 25, seed=seed), ground(sc, 370, "#d9c060"),
           grass_tufts(seed, 390, 505, 12, "#a08a2a"))


def a_lion(sc):
    _savanna(sc, 1)
    sc.add(acacia(640, 390, 1.2), critter("lion", "#f2a93b", x=340, y=480, s=1.45), rock(120, 470, 0.8, "#c0a070"))


def a_elephant(sc):
    _savanna(sc, 2)
    sc.add(ellipse(560, 460, 180, 36, "#5ab8ec", 4), elephant(300, 470, 1.35, spray=True),
           bird(600, 430, 0.5, "#ffffff"), acacia(120, 380, 0.8))


def a_giraffe(sc):
    _savanna(sc, 3)
    sc.add(acacia(540, 390, 1.5), giraffe(300, 490, 1.2), giraffe(640, 490, 0.55, flip=True))


def a_monkey(sc):
    sc.add(sky(sc, "#7fe0b0", "#e8fff4"), tree(384, 600, 3.4, "#3fae49", "#8a5a2e"),
           path("M-10,120 Q200,200 400,140 Q600,80 780,160", "none", 10, "#6a4a2a"),
           critter("monkey", "#a0683a", x=380, y=300, s=1.0), place(group(path("M-30,0 q30,-40 60,0 q-30,-20 -60,0 Z",
                                                                              "#ffe14d", 3.5)), 520, 240, 1.0, rot=-20),
           bird(140, 170, 0.7, "#ff4d4d", flip=True), ground(sc, 460, "#5aaa3a"))


def a_panda(sc):
    sc.add(sky(sc, "#bff0d8", "#f8fffa"), bamboo(90, 470, 400), bamboo(170, 470, 300), bamboo(650, 470, 350),
           bamboo(720, 470, 250), ground(sc, 420, "#8fd46a"), critter("panda", "#ffffff", x=390, y=490, s=1.4),
           ellipse(520, 470, 30, 8, "#7cc84a", 3, rot=-20))


def a_bear_honey(sc):
    sc.add(sky(sc, "#8fd3ff", "#f8ffe8"), tree(110, 420, 1.3, "#3f9b5a", shape="pine"),
           tree(680, 420, 1.2, "#3f9b5a", shape="pine"), ground(sc, 380, "#7cc84a"),
           critter("bear", "#b5793f", x=380, y=480, s=1.4), honey_pot(520, 480, 1.0),
           bee(560, 300, 0.9), bee(240, 260, 0.8, 20), flowers(2, 440, 508, 5))


def a_fox(sc):
    sc.add(sky(sc, "#ffcf8a", "#fff4e0"), tree(120, 420, 1.4, "#ff8a1c", "#8a4f2a"),
           tree(670, 420, 1.2, "#e8302e", "#8a4f2a"), ground(sc, 380, "#c9a04a"),
           critter("fox", "#f0782a", x=380, y=480, s=1.4), mushroom(560, 490, 0.9), leaf_pile(220, 500, 0.6),
           leaf(300, 150, 1.0, "#ffb02e", 30), leaf(520, 200, 1.0, "#e8302e", -50))


def a_rabbits(sc):
    sc.add(sky(sc, "#a8e6ff", "#ffffff"), sun(650, 80, 40), hills(sc, 340, "#a6e36a", 30, seed=4),
           ground(sc, 370, "#8ad452"), *[carrot(120 + i * 40, 470, 1.0) for i in range(4)],
           critter("rabbit", "#ffffff", x=400, y=480, s=1.2, wave=True),
           critter("rabbit", "#c9a07a", x=600, y=490, s=0.75, flip=True), carrot(520, 470, 1.1, 30))


def a_owl_night(sc):
    sc.add(sky(sc, *NIGHT), stars(5, 50), moon(620, 110, 60),
           path("M-10,330 Q300,300 520,320 L520,345 Q300,330 -10,360 Z", "#7a4a2a", 4),
           owl(270, 330, 1.4), owl(420, 330, 0.8, "#c9a070"), ground(sc, 440, "#2f5a3a"),
           tree(700, 520, 1.2, "#2f7a4a", "#5a3a2a", shape="pine"))


def a_penguins(sc):
    sc.add(sky(sc, "#9fd8ff", "#f0faff"), mountains(sc, 330, ("#d0e8fa", "#ffffff"), False), ground(sc, 360, "#ffffff"),
           penguin(300, 470, 1.5, scarf="#ffd23f"), penguin(470, 480, 0.9), penguin(560, 490, 0.6, flip=True),
           fish(680, 470, 0.5, "#3bb0ff"), snowflakes(6, 20))


def a_frog(sc):
    sc.add(sky(sc, "#8fe0ff", "#eafff0"), ground(sc, 280, "#6cbf4a"), ellipse(384, 420, 420, 110, "#3ba7e6", 4),
           lily(250, 440, 2.2), frog(330, 440, 1.3), lily(560, 400, 1.0), lily(150, 380, 0.8),
           place(group(line(0, 0, 0, -100, 4, "#3f7a3a"), ellipse(0, -110, 8, 22, "#7a4a2a", 3)), 680, 390),
           place(group(line(0, 0, 0, -80, 4, "#3f7a3a"), ellipse(0, -90, 8, 22, "#7a4a2a", 3)), 710, 400),
           butterfly(560, 200, 0.8, "#b06cff"))


def a_tiger(sc):
    sc.add(sky(sc, "#9ae8b0", "#f0fff0"), tree(100, 420, 1.4, "#2e9e48", "#7a4a2a"), fern(650, 440, 1.4),
           ground(sc, 400, "#6cbf4a"), critter("tiger", "#ff9f1c", x=380, y=490, s=1.4), fern(220, 490, 0.7),
           butterfly(560, 180, 0.8, "#3bb0ff"))


def a_koala(sc):
    sc.add(sky(sc, "#7fd0ff", "#e8f8ff"), sun(660, 80, 40), rect(330, -10, 60, 530, "#c9a47a", 4),
           ellipse(190, 150, 130, 44, "#4cbb5c", 4), ellipse(570, 190, 130, 44, "#4cbb5c", 4),
           *[ellipse(x, y, 22, 9, "#7ed957", 3, rot=r) for x, y, r in ((120, 140, -20), (240, 160, 25), (520, 180, 20),
                                                                        (640, 200, -25), (180, 120, 10))],
           critter("koala", "#9a9aa6", x=380, y=420, s=1.25), ground(sc, 470, "#7cc84a"),
           bird(560, 176, 0.8, "#ff5d8f"), flowers(13, 480, 508, 8))


def a_cat_yarn(sc):
    sc.add(sky(sc, "#ffd0a8", "#fff0dc"), rect(-10, 360, 790, 160, "#d9a86a", 4),
           ellipse(384, 470, 300, 40, "#5ab8ec", 4), ellipse(384, 470, 240, 28, "#ff8fb8", 0),
           place(group(path("M-30,0 L-24,-50 L24,-50 L30,0 Z", "#e8742b", 4),
                       *[ellipse(dx, -70 - abs(dx) * 0.3, 12, 30, "#4cbb3c", 3.5, rot=dx) for dx in (-24, 0, 24)]),
                 700, 370, 1.1),
           rect(480, 80, 200, 160, "#aee6ff", 6), line(580, 80, 580, 240, 5), line(480, 160, 680, 160, 5),
           cloud(560, 140, 0.4), rect(60, 200, 120, 160, "#8a5a3a", 4, 6),
           critter("cat", "#b0b0bb", x=340, y=470, s=1.3), circle(560, 440, 34, "#ff5d8f", 4),
           path("M530,430 q30,-20 60,0 M534,450 q26,-14 52,0", "none", 3),
           path("M526,450 Q460,500 420,480", "none", 3, "#ff5d8f"))


def a_dog_park(sc):
    sc.add(sky(sc, "#6ec8ff", "#e8f8ff"), cloud(200, 80), tree(650, 390, 1.3), hills(sc, 340, "#8fd46a", 30, seed=7),
           ground(sc, 380, "#74c44a"), critter("dog", "#ffffff", x=320, y=480, s=1.3),
           ball(520, 470, 26, ("#ffd23f", "#ffffff", "#ff4d4d")),
           flowers(7, 450, 508, 6))


def a_mouse(sc):
    sc.add(sky(sc, "#ffe9a8", "#fffbe8"), ground(sc, 330, "#b5d96a"), mushroom(150, 470, 2.0),
           mushroom(640, 460, 1.3, "#ffb02e"), critter("mouse", "#b0b0bb", x=390, y=480, s=1.1),
           cheese(540, 490, 1.0), flowers(8, 400, 508, 6))


def a_garden_bugs(sc):
    sc.add(sky(sc, "#a0e8ff", "#ffffff"), sun(650, 80, 40), ground(sc, 360, "#7cc84a"),
           *[flower(80 + i * 150, 500, ("#ff5d8f", "#ffd23f", "#b06cff", "#ff8a3d", "#ffffff")[i], 2.4) for i in range(5)],
           snail(380, 500, 1.2), ladybird(180, 410, 1.4), bee(560, 220, 1.5), butterfly(200, 180, 1.2, "#3bb0ff"))


def a_polar(sc):
    sc.add(sky(sc, "#3a4a9a", "#b0c8f0"), stars(9, 30, (0, 0, 768, 180), 3),
           path("M-10,160 Q200,120 400,170 Q600,220 780,150", "none", 24, "#6af0b0", op=0.6),
           water(sc, 360, "#2f6fc8"), path("M120,380 L520,370 L560,520 L80,520 Z", "#ffffff", 4),
           critter("bear", "#f8f8ff", "#ffffff", x=320, y=470, s=1.3), fish(560, 450, 0.6, "#ff9f1c"),
           penguin(480, 470, 0.6))


def a_birds(sc):
    sc.add(sky(sc, "#8ad8ff", "#fff8e8"), sun(100, 90, 40), cloud(600, 90),
           path("M-10,330 Q300,290 780,320", "none", 14, "#7a4a2a"),
           ellipse(650, 300, 40, 14, "#4cbb3c", 3, rot=-20), ellipse(120, 300, 40, 14, "#4cbb3c", 3, rot=20),
           bird(240, 310, 1.5, "#ff4d4d"), bird(400, 300, 1.3, "#3bb0ff", True), bird(550, 300, 1.2, "#ffd23f"),
           ground(sc, 440, "#8ccc55"), flowers(10, 470, 508, 6))


def a_hippo(sc):
    c = "#b49ad0"
    hippo = group(ellipse(0, 0, 110, 60, c, 4), circle(-40, -50, 14, c, 4), circle(40, -50, 14, c, 4),
                  ellipse(0, -20, 80, 50, c, 4), ellipse(0, 10, 70, 36, shade(c, 1.25), 4),
                  ellipse(-20, 6, 6, 8, INK, 0), ellipse(20, 6, 6, 8, INK, 0), eye(-26, -38, 10), eye(26, -38, 10),
                  path("M-30,30 q30,16 60,0", "none", 4))
    sc.add(sky(sc, *SAVANNA), sun(120, 90, 40), ground(sc, 330, "#d9c060"), ellipse(384, 440, 400, 100, "#4aa8e0", 4),
           place(hippo, 384, 400, 1.3), bird(384, 296, 0.6, "#ffffff"), rect(-10, 430, 790, 90, "#4aa8e0", 0, op=0.75),
           lily(620, 470, 0.8), lily(140, 460, 0.7))


def a_croc(sc):
    c = "#5cb84a"
    croc = group(path("M-160,0 Q-200,-4 -230,10 Q-190,20 -150,20 Z", c, 4),
                 path("M-160,-10 Q-140,-60 0,-60 Q100,-60 130,-40 L230,-30 Q250,-10 230,10 L-150,20 Z", c, 4),
                 *[poly([(-100 + i * 40, -56), (-88 + i * 40, -76), (-76 + i * 40, -56)], shade(c, 0.8), 3) for i in range(5)],
                 path("M130,-20 L230,-14", "none", 4), *[poly([(150 + i * 20, -18), (158 + i * 20, -6), (166 + i * 20, -18)],
                                                             "#ffffff", 2) for i in range(4)],
                 circle(120, -68, 18, c, 4), eye(120, -70, 11), circle(228, -34, 4, INK, 0))
    sc.add(sky(sc, "#9ae0ff", "#f0fff0"), tree(100, 380, 1.2, "#3fae49", "#b07a3e", shape="palm"),
           ground(sc, 330, "#7cc84a"), water(sc, 380, "#3ba0c8"), place(croc, 380, 420, 1.2),
           rect(-10, 430, 790, 90, "#3ba0c8", 0, op=0.6), bird(600, 300, 0.7, "#ff7aa2"))


def a_zebra(sc):
    sc.add(sky(sc, "#6cc8ff", "#e0f6ff"), cloud(140, 80, 0.8), hills(sc, 330, "#b8d860", 25, seed=11),
           ground(sc, 370, "#a6cf4a"), ellipse(150, 470, 130, 26, "#5ab8ec", 4), grass_tufts(11, 390, 505, 12))
    z = horse(0, 0, 1.0, "#ffffff", "#2b2b33")
    stripes = group(*[path(f"M{x},-130 q8,30 0,60", "none", 9, "#2b2b33") for x in (-50, -25, 0, 25, 50)],
                    *[path(f"M{60 + i * 10},{-120 - i * 20} l24,-6", "none", 8, "#2b2b33") for i in range(4)])
    sc.add(acacia(620, 380, 1.1), place(group(z, stripes), 330, 480, 1.2), place(group(horse(0, 0, 1.0, "#ffffff", "#2b2b33"),
                                                                                      stripes), 620, 480, 0.55, True))


def a_squirrel(sc):
    c = "#d9782a"
    sq = group(path("M30,-20 C110,-30 120,-150 60,-170 C30,-176 20,-150 40,-140 C70,-130 70,-60 30,-50 Z", c, 4),
               critter("mouse", c, belly="#f6d0a0"))
    sc.add(sky(sc, "#b0e8ff", "#ffffff"), tree(380, 560, 3.0, "#3fae49", "#8a5a2e"),
           path("M420,330 L760,300", "none", 16, "#8a5a2e"), place(sq, 600, 310, 0.9),
           place(group(ellipse(0, 0, 14, 18, "#a0683a", 3.5), path("M-14,-6 Q0,-20 14,-6 Z", "#6a3a1a", 3)), 690, 296),
           ground(sc, 470, "#7cc84a"), flowers(11, 480, 508, 5))


def flamingo(x, y, s=1.0, flip=False):
    c = "#ff8fb8"
    return place(group(line(0, 0, 0, -120, 5, "#e0608a"), path("M0,-60 l20,-30", "none", 5, "#e0608a"),
                       ellipse(0, -140, 50, 30, c, 4), path("M30,-150 C60,-170 40,-230 30,-250", "none", 14, INK),
                       path("M30,-150 C60,-170 40,-230 30,-250", "none", 8, c), circle(36, -256, 18, c, 4),
                       path("M50,-262 q20,4 16,22 l-10,-10 Z", "#33241a", 3), eye(36, -260, 6),
                       ellipse(-16, -140, 24, 14, shade(c, 0.85), 3, rot=-10)), x, y, s, flip)


def a_flamingos(sc):
    sc.add(sky(sc, "#ffb8d0", "#fff0e0"), sun(120, 100, 44), mountains(sc, 320, ("#d9a0c0",), False, 12),
           ground(sc, 330, "#b5d96a"), ellipse(384, 450, 420, 90, "#6ac4f0", 4), flamingo(300, 470, 1.3),
           flamingo(500, 450, 0.9, True), flamingo(640, 470, 0.6), fern(60, 420, 0.8))


ANIMALS = [a_lion, a_elephant, a_giraffe, a_monkey, a_panda, a_bear_honey, a_fox, a_rabbits, a_owl_night,
           a_penguins, a_frog, a_tiger, a_koala, a_cat_yarn, a_dog_park, a_mouse, a_garden_bugs, a_polar, a_birds,
           a_hippo, a_croc, a_zebra, a_squirrel, a_flamingos]


PACKS = {
    "se.velmora.puzzle.whiskerly.free": CATS,
    "se.velmora.puzzle.barkwell.free": DOGS,
    "se.velmora.puzzle.buzzleaf.free": BUGS,
    "se.velmora.puzzle.gallopry.free": HORSES,
    "com.quorvane.plimbo": FROGS,
    "se.velmora.puzzle.hornglow.free": FANTASY,
    "se.velmora.puzzle.duskmoor.free": NIGHT_PACK,
    "se.velmora.puzzle.gearlet.free": ROBOTS,
    "se.velmora.puzzle.turretine.free": CASTLES,
    "se.velmora.puzzle.vistaloom.free": LANDSCAPES,
    "se.velmora.puzzle.cubbling.free": BABIES,
    "se.velmora.puzzle.whiskerly2.free": KITTENS,
    "se.velmora.puzzle.barkwell2.free": PUPPIES,
    "se.velmora.puzzle.gallopry2.free": PONIES,
    "se.velmora.puzzle.stompadon.free": DINOS,
    "se.velmora.puzzle.motorby.free": VEHICLES,
    "se.velmora.puzzle.critterly.free": ANIMALS,
}
