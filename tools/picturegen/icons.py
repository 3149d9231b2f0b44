"""Icons of the pack grid, one per entry of the pack list (3:2, like the pictures).

Most icons are one of their pack's own scenes; the scene modules never import
this one."""

from svgkit import circle, face, group, path, place, poly, rect, star_points
from nature import hills, sky
from props import camera
import scenes_babies
import scenes_bugs
import scenes_castles
import scenes_cats
import scenes_dogs
import scenes_fantasy
import scenes_frogs
import scenes_home
import scenes_horses
import scenes_kittens
import scenes_landscapes
import scenes_night
import scenes_packs
import scenes_ponies
import scenes_puppies
import scenes_robots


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
    scenes_babies.b_bears(sc)


def icon_owls(sc):
    scenes_night.n_owl_moon(sc)


def icon_bugs(sc):
    scenes_bugs.b_party(sc)


def icon_dogs(sc):
    scenes_dogs.g_doghouse(sc)


def icon_dogs2(sc):
    scenes_puppies.p_toys(sc)


def icon_unicorn(sc):
    scenes_fantasy.m_cloud_rainbow(sc)


def icon_horses(sc):
    scenes_horses.h_pony_crown(sc)


def icon_horses2(sc):
    scenes_ponies.y_rainbow_manes(sc)


def icon_cats(sc):
    scenes_cats.c_kittens(sc)


def icon_cats2(sc):
    scenes_kittens.k_yarn_tangle(sc)


def icon_robots(sc):
    scenes_robots.r_family(sc)


def icon_castle(sc):
    scenes_castles.c_dragon_friend(sc)


def icon_landscape(sc):
    scenes_landscapes.l_lake(sc)


def icon_partner(sc):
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
