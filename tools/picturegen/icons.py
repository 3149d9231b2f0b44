"""Icons of the pack grid, one per entry of the pack list (3:2, like the pictures)."""

from svg import *
from nature import *
from animals import *
from vehicles import *
from seasons import *
import scenes_home
import scenes_packs


def castle(x, y, s=1.0, wall="#e8d8f8", roof="#ff5d8f"):
    return place(group(
        rect(-130, -160, 70, 160, wall, 4), rect(60, -160, 70, 160, wall, 4), rect(-70, -120, 140, 120, wall, 4),
        poly([(-140, -156), (-95, -240), (-50, -156)], roof, 4), poly([(50, -156), (95, -240), (140, -156)], roof, 4),
        rect(-40, -200, 80, 84, wall, 4), poly([(-50, -196), (0, -280), (50, -196)], roof, 4),
        path("M-26,0 L-26,-54 Q0,-80 26,-54 L26,0 Z", "#a0683a", 4),
        *[rect(px, -130, 18, 26, "#9fe0ff", 3.5, 8) for px in (-106, 88)], rect(-9, -170, 18, 26, "#9fe0ff", 3.5, 8),
        line(0, -280, 0, -316, 4), poly([(0, -316), (30, -306), (0, -296)], "#ffd23f", 3)), x, y, s)


def camera(x, y, s=1.0):
    return place(group(
        rect(-120, -70, 240, 150, "#3b7dd8", 5, 22), rect(-50, -100, 100, 40, "#3b7dd8", 5, 10),
        circle(0, 5, 56, "#e8f0ff", 5), circle(0, 5, 36, "#2b3550", 4), circle(-12, -8, 10, "#ffffff", 0),
        rect(70, -50, 30, 20, "#ffd23f", 4, 5), circle(-84, -40, 10, "#ff4d4d", 3.5)), x, y, s)


def icon_userpuzzles(sc):
    sc.add(sky(sc, "#ffd6e8", "#fff4d0"))
    for i, (px, py, r) in enumerate(((130, 170, -10), (640, 180, 12))):
        sc.add(place(group(rect(-90, -70, 180, 140, "#ffffff", 4, 4), rect(-76, -58, 152, 100, "#9fe0ff", 0),
                           circle(40, -30, 14, "#ffd23f", 0), path("M-76,42 L-30,-10 L10,30 L40,6 L76,42 Z", "#7cc84a", 0)),
                     px, py, 0.9, rot=r))
    sc.add(camera(384, 300, 1.3), poly(star_points(600, 400, 26, 11), "#ffd23f", 3.5),
           poly(star_points(150, 400, 20, 9), "#ff8fb8", 3.5))


PIECE = ("M-100,-100 L-30,-100 Q-40,-140 0,-140 Q40,-140 30,-100 L100,-100 L100,-30 Q140,-40 140,0 "
         "Q140,40 100,30 L100,100 L-100,100 Z")


def icon_default(sc):
    sc.add(sky(sc, "#8fd3ff", "#e8f8ff"), hills(sc, 400, "#7ed957", 30, seed=2),
           place(path(PIECE, "#ff5d8f", 7), 150, 140, 0.5, rot=-20), place(path(PIECE, "#4cd964", 7), 640, 120, 0.45, rot=25),
           place(path(PIECE, "#b06cff", 7), 650, 400, 0.5, rot=-10), place(path(PIECE, "#ff9f1c", 7), 110, 400, 0.45, rot=15),
           place(path(PIECE, "#ffd23f", 6), 370, 270, 1.2), face(360, 280, 2.2))


def icon_cubs(sc):
    import scenes_babies
    scenes_babies.b_bears(sc)


def icon_owls(sc):
    import scenes_night
    scenes_night.n_owl_moon(sc)


def icon_bugs(sc):
    import scenes_bugs
    scenes_bugs.b_party(sc)


def icon_dogs(sc):
    import scenes_dogs
    scenes_dogs.g_doghouse(sc)


def icon_dogs2(sc):
    import scenes_puppies
    scenes_puppies.p_toys(sc)


def icon_unicorn(sc):
    import scenes_fantasy
    scenes_fantasy.m_cloud_rainbow(sc)


def icon_horses(sc):
    import scenes_horses
    scenes_horses.h_pony_crown(sc)


def icon_horses2(sc):
    import scenes_ponies
    scenes_ponies.y_rainbow_manes(sc)


def icon_cats(sc):
    import scenes_cats
    scenes_cats.c_kittens(sc)


def icon_cats2(sc):
    import scenes_kittens
    scenes_kittens.k_yarn_tangle(sc)


def icon_robots(sc):
    import scenes_robots
    scenes_robots.r_family(sc)


def icon_castle(sc):
    import scenes_castles
    scenes_castles.c_dragon_friend(sc)


def icon_landscape(sc):
    import scenes_landscapes
    scenes_landscapes.l_lake(sc)


def icon_partner(sc):
    import scenes_frogs
    scenes_frogs.f_lily(sc)


ICONS = {
    "se.velmora.puzzle.glintwood.free": scenes_home.farm_tractor,
    "userPuzzles": icon_userpuzzles,
    "se.velmora.puzzle.critterly.free": scenes_packs.a_lion,
    "se.velmora.puzzle.stompadon.free": scenes_packs.d_trex,
    "se.velmora.puzzle.motorby.free": scenes_packs.v_fire,
    "se.velmora.puzzle.cubbling.free": icon_cubs,
    "se.velmora.puzzle.duskmoor.free": icon_owls,
    "se.velmora.puzzle.buzzleaf.free": icon_bugs,
    "se.velmora.puzzle.barkwell.free": icon_dogs,
    "se.velmora.puzzle.barkwell2.free": icon_dogs2,
    "se.velmora.puzzle.hornglow.free": icon_unicorn,
    "se.velmora.puzzle.gallopry.free": icon_horses,
    "se.velmora.puzzle.gallopry2.free": icon_horses2,
    "se.velmora.puzzle.whiskerly.free": icon_cats,
    "se.velmora.puzzle.whiskerly2.free": icon_cats2,
    "se.velmora.puzzle.gearlet.free": icon_robots,
    "se.velmora.puzzle.turretine.free": icon_castle,
    "se.velmora.puzzle.vistaloom.free": icon_landscape,
    "com.quorvane.plimbo": icon_partner,
    "defaulticon": icon_default,
}
