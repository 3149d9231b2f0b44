"""The baby animals pack: little ones with their mothers."""

from svgkit import circle, ellipse, eye, group, INK, path, place, poly, rect, shade, smile
from nature import (acacia, bamboo, bubbles, butterfly, carrot, cloud, fence, fern, flowers, ground, hills, leaf, lily,
                    moon, rainbow, rock, seaweed, shell, sky, stars, sun, SUNSET, tree, water)
from animals import critter, elephant, giraffe, penguin, owl, duck, hen, chick, frog, horse, bird, mushroom
from sea import whale, turtle, fish
from scenes_night import hedgehog
from scenes_cats import basket, party_balloon
from scenes_dogs import bed


def pair(kind, colour, x_big, x_small, y=480, big=1.0, small=0.55, belly=None, sleepy_small=False, flip_small=True):
    return group(critter(kind, colour, belly, x=x_big, y=y, s=big),
                 critter(kind, shade(colour, 1.1) if colour != "#ffffff" else colour, belly, x=x_small, y=y + 10, s=small,
                         flip=flip_small, sleepy=sleepy_small))


def deer(x, y, s=1.0, fawn=False, flip=False):
    c = "#c98a4b"
    parts = [horse(0, 0, 1.0, c, shade(c, 0.8))]
    if fawn:
        parts += [circle(dx, dy, 6, "#fff3e0", 0) for dx, dy in ((-40, -110), (-10, -118), (20, -108), (-24, -96), (6, -94))]
    else:
        parts += [path("M92,-214 l-10,-40 m6,20 l-16,-10 M106,-212 l10,-40 m-6,20 l16,-10", "none", 6, "#8a5a3a")]
    return place(group(*parts), x, y, s * (0.6 if fawn else 1.0), flip)


def seal(x, y, s=1.0, colour="#b8c4d0"):
    return place(group(path("M-90,0 Q-100,-20 -120,-30 L-110,-4 Q-120,6 -130,20 L-90,10 Z", colour, 4),
                       path("M-90,0 Q-80,-90 10,-100 Q60,-100 60,-60 Q60,0 20,0 Z", colour, 4),
                       ellipse(30, -100, 44, 38, colour, 4), ellipse(-10, -20, 20, 10, shade(colour, 0.85), 3.5, rot=-20),
                       eye(16, -108, 8), eye(46, -108, 8), ellipse(34, -90, 8, 6, INK, 0), smile(34, -80, 8, 4, 3),
                       path("M18,-88 l-22,-4 M50,-88 l22,-4", "none", 2.5)), x, y, s)


def b_bears(sc):
    sc.add(sky(sc, "#a8e6ff", "#fffbe8"), tree(100, 400, 1.2, "#3f9b5a", shape="pine"), tree(690, 400, 1.0, "#3f9b5a", shape="pine"),
           ground(sc, 380, "#7cc84a"), pair("bear", "#b5793f", 330, 520, big=1.25, small=0.6), flowers(1101, 440, 508, 6))


def b_elephants(sc):
    sc.add(sky(sc, "#7cc8f7", "#e8f8ff"), cloud(600, 90, 0.9), hills(sc, 340, "#9bd85a", 25, seed=1102),
           ground(sc, 370, "#7cc84a"), ellipse(600, 470, 160, 30, "#5ab8ec", 4), elephant(300, 470, 1.2), elephant(540, 480, 0.55, "#b0c4d8", flip=True))


def b_lambs(sc):
    sc.add(sky(sc, "#8fd8ff", "#ffffff"), rainbow(600, 360, 200, 12), hills(sc, 340, "#7ed957", 40, seed=1103, n=2),
           ground(sc, 390, "#62c44a"), pair("sheep", "#ffffff", 300, 500, big=1.1, small=0.6), flowers(1103, 440, 508, 8))


def b_bunnies(sc):
    sc.add(sky(sc, "#c8f4ff", "#ffffff"), sun(100, 80, 40), ground(sc, 360, "#8ad452"),
           critter("rabbit", "#c9a07a", x=300, y=480, s=1.1),
           *[critter("rabbit", c, x=x, y=490, s=0.5, flip=(i % 2 == 0)) for i, (x, c) in
             enumerate(((480, "#ffffff"), (580, "#e0c8a8"), (680, "#ffffff")))],
           *[carrot(120 + i * 40, 470, 1.0) for i in range(3)])


def b_penguins(sc):
    sc.add(sky(sc, *SUNSET), sun(600, 250, 60, False), water(sc, 300, "#2f7fd0"),
           path("M-10,390 L520,370 L560,512 L-10,512 Z", "#e8f6ff", 4), penguin(300, 470, 1.5), place(group(ellipse(0, -40, 30, 40, "#b0b0bb", 4), circle(0, -80, 24, "#b0b0bb", 4),
                                               circle(0, -80, 16, "#ffffff", 0), eye(-6, -84, 5, sw=2), eye(6, -84, 5, sw=2),
                                               poly([(-4, -74), (4, -74), (0, -68)], "#ffa52e", 2)), 430, 480, 1.2),
           bird(640, 120, 0.5, "#ffffff"))


def b_foxes(sc):
    sc.add(sky(sc, "#ffd08a", "#fff4e0"), tree(120, 420, 1.3, "#ff8a1c", "#8a4f2a"), ground(sc, 380, "#c9a04a"),
           path("M520,440 Q600,330 700,440 Z", "#8a5a3a", 4), path("M570,440 Q600,390 630,440 Z", "#3a2418", 0),
           critter("fox", "#f0782a", x=330, y=480, s=1.1), critter("fox", "#ff9a4a", x=480, y=490, s=0.5, flip=True),
           critter("fox", "#ff9a4a", x=620, y=470, s=0.4))


def b_owls(sc):
    sc.add(sky(sc, "#2a3a7a", "#7a6ab0"), stars(1107, 40), moon(640, 100, 40),
           path("M-10,330 Q300,300 600,320 L600,345 Q300,326 -10,356 Z", "#7a4a2a", 4),
           owl(220, 326, 1.3), owl(360, 326, 0.6, "#c9a070"), owl(450, 326, 0.55, "#c9a070"), ground(sc, 440, "#2f5a4a"))


def b_pandas(sc):
    sc.add(sky(sc, "#c8f4d8", "#f8fff8"), bamboo(80, 470, 380), bamboo(690, 470, 320), ground(sc, 420, "#8fd46a"),
           pair("panda", "#ffffff", 330, 520, big=1.2, small=0.6, sleepy_small=True))


def b_giraffes(sc):
    sc.add(sky(sc, "#ffc46b", "#fff2cc"), acacia(600, 390, 1.3), ground(sc, 370, "#d9c060"),
           giraffe(260, 490, 1.1), giraffe(460, 490, 0.55, flip=True))


def b_tigers(sc):
    sc.add(sky(sc, "#9ae8b0", "#f0fff0"), fern(660, 450, 1.4), ground(sc, 400, "#6cbf4a"),
           pair("tiger", "#ff9f1c", 300, 510, big=1.2, small=0.55), butterfly(560, 180, 0.8, "#3bb0ff"))


def b_monkeys(sc):
    sc.add(sky(sc, "#7fe0b0", "#e8fff4"), path("M-10,150 Q300,230 780,170", "none", 14, "#6a4a2a"),
           place(critter("monkey", "#a0683a"), 300, 330, 0.9), place(critter("monkey", "#b88050"), 480, 300, 0.5),
           tree(680, 520, 2.0, "#3fae49", "#8a5a2e", "#ffd23f"), ground(sc, 460, "#5aaa3a"))


def b_deer(sc):
    sc.add(sky(sc, "#bff0d8", "#fffff0"), tree(100, 420, 1.4, "#3fae49"), tree(690, 420, 1.2, "#3fae49"),
           ground(sc, 390, "#7cc84a"), deer(320, 490, 1.0), deer(540, 490, 1.0, fawn=True, flip=True), flowers(1112, 440, 508, 6))


def b_seals(sc):
    sc.add(sky(sc, "#9fd8ff", "#f0faff"), water(sc, 330, "#2f7fd0"), path("M-10,400 L460,380 L500,512 L-10,512 Z", "#e8f6ff", 4),
           seal(200, 470, 1.2), seal(380, 470, 0.6, "#dfe6f0"), fish(620, 450, 0.6, "#ff9f1c"))


def b_koalas(sc):
    sc.add(sky(sc, "#ffb0c0", "#fff0e8"), sun(150, 120, 46, False), rect(520, -10, 60, 530, "#c9a47a", 4),
           ellipse(650, 110, 130, 44, "#6ab85c", 4), ellipse(420, 70, 110, 36, "#6ab85c", 4),
           critter("koala", "#9a9aa6", x=560, y=420, s=1.1), critter("koala", "#b0b0bb", x=620, y=300, s=0.45),
           ground(sc, 470, "#8cc85a"), flowers(1114, 480, 508, 6))


def b_turtles(sc):
    sc.add(sky(sc, *SUNSET), sun(384, 280, 70), water(sc, 300, "#2f7fd0"), ground(sc, 380, "#f2c98a"),
           place(turtle(0, 0, 1.0), 200, 460, 0.7), *[place(turtle(0, 0, 1.0), x, y, 0.25) for x, y in ((430, 440), (500, 470), (560, 430))],
           shell(650, 480, 0.8))


def b_hedgehogs(sc):
    sc.add(sky(sc, "#ffe6a8", "#fffbe8"), ground(sc, 360, "#9cd05a"), mushroom_at(620, 470), hedgehog(320, 480, 1.5),
           hedgehog(500, 490, 0.6), hedgehog(560, 500, 0.5), flowers(1116, 440, 508, 6))


def mushroom_at(x, y):
    from animals import mushroom
    return mushroom(x, y, 1.3)


def b_squirrels(sc):
    c = "#d9782a"
    def squirrel(x, y, sz, flip=False):
        return place(group(path("M30,-20 C110,-30 120,-150 60,-170 C30,-176 20,-150 40,-140 C70,-130 70,-60 30,-50 Z", c, 4),
                           critter("mouse", c, belly="#f6d0a0")), x, y, sz, flip)
    acorn = lambda x, y: place(group(ellipse(0, 0, 12, 15, "#a0683a", 3.5), path("M-12,-6 Q0,-20 12,-6 Z", "#6a3a1a", 3)), x, y)
    sc.add(sky(sc, "#ffb87a", "#fff0d8"), rect(600, -10, 90, 440, "#8a5a2e", 4), circle(600, 40, 120, "#ff8a1c", 4),
           circle(720, 90, 90, "#e8302e", 4), ground(sc, 400, "#c9a04a"), squirrel(280, 490, 0.9),
           squirrel(440, 495, 0.45, True), squirrel(520, 500, 0.4), acorn(160, 480), acorn(200, 494), acorn(380, 500),
           leaf(300, 180, 1.1, "#ffb02e", 30), leaf(450, 120, 1.0, "#e8302e", -40))


def b_frogs(sc):
    sc.add(sky(sc, "#bff0e0", "#ffffff"), ground(sc, 300, "#6cbf4a"), ellipse(384, 430, 420, 110, "#3ba7e6", 4),
           lily(260, 440, 1.6), frog(260, 430, 1.1),
           *[place(group(ellipse(0, 0, 12, 10, "#3a5a3a", 3), path("M10,0 q14,-6 22,4", "none", 4, "#3a5a3a")), x, y)
             for x, y in ((460, 420), (520, 450), (580, 410), (500, 480))])


def b_whales(sc):
    sc.add(sky(sc, "#3ad6e0", "#0d5fa6"), ground(sc, 460, "#e8d28a"), whale(330, 260, 1.0), whale(560, 360, 0.45, "#6aa8f0"),
           bubbles(1119, 12, (200, 20, 700, 200)), seaweed(80, 490, 1.0))


def b_chicks_basket(sc):
    sc.add(sky(sc, "#c8ecff", "#f0faff"), *[rect(x, -10, 36, 400, "#b0dcff", 0) for x in range(0, 780, 80)],
           rect(-10, 380, 790, 140, "#ff8f8f", 4), *[rect(x, 380, 40, 140, "#ffffff", 0, op=0.5) for x in range(0, 780, 80)],
           basket(384, 470, 1.3),
           *[chick(x, 400, 1.4, flip=(i % 2 == 1)) for i, x in enumerate((300, 370, 440))], hen(640, 490, 0.9))


def b_ducklings(sc):
    sc.add(sky(sc, "#a8e6ff", "#ffffff"), cloud(600, 80, 0.8), ground(sc, 300, "#7cc84a"), water(sc, 360, "#5ab8ec"),
           duck(200, 420, 1.3), *[place(group(ellipse(0, -14, 22, 13, "#ffe97a", 3.5), circle(14, -32, 11, "#ffe97a", 3.5),
                                               poly([(24, -34), (34, -30), (24, -26)], "#ff9f1c", 2.5), eye(16, -34, 3.5, sw=1.5)),
                                         x, y) for x, y in ((360, 430), (440, 440), (520, 430), (600, 445))])


def window_night():
    from scenes_dogs import window_frame_night
    return window_frame_night(560, 60)


def b_puppies_bed(sc):
    sc.add(sky(sc, "#fff0b8", "#fffaf0"), *[rect(x, -10, 36, 420, "#ffd8e8", 0) for x in range(0, 780, 80)],
           rect(-10, 400, 790, 120, "#4cb8a0", 4), bed(400, 480, 1.2), window_night(),
           *[place(critter("dog", c, sleepy=True), x, 420, 0.4) for x, c in ((330, "#d9a066"), (420, "#ffffff"), (510, "#8a5a3a"))])


def b_lion_cubs(sc):
    sc.add(sky(sc, "#ffc46b", "#fff2cc"), sun(120, 100, 46), ground(sc, 370, "#d9c060"), rock(600, 440, 1.6, "#c0a070"),
           critter("lion", "#f2a93b", x=300, y=480, s=1.1),
           critter("cat", "#f2b85b", x=500, y=490, s=0.5), critter("cat", "#f2b85b", x=600, y=380, s=0.45, flip=True))


def b_foals(sc):
    sc.add(sky(sc, "#b0e8ff", "#ffffff"), fence(400, "#ffffff"), ground(sc, 380, "#8ccc55"),
           horse(260, 490, 1.0, "#3a2a22", "#1a120e"), horse(500, 490, 0.55, "#6a4a3a", "#3a2a22", True),
           flowers(1124, 450, 508, 6))


BABIES = [b_bears, b_elephants, b_lambs, b_bunnies, b_penguins, b_foxes, b_owls, b_pandas, b_giraffes, b_tigers,
          b_monkeys, b_deer, b_seals, b_koalas, b_turtles, b_hedgehogs, b_squirrels, b_frogs, b_whales, b_chicks_basket,
          b_ducklings, b_puppies_bed, b_lion_cubs, b_foals]
