"""Weather people and things of the seasons."""

from svgkit import (INK, circle, ellipse, rect, path, poly, line, group, place, shade, face, eye, smile, cheeks, _f)


def snowman(x, y, s=1.0, scarf="#e8302e", hat="#3b3b4a"):
    return place(group(
        path("M-60,-120 L-110,-160 M-100,-152 l-10,-14 M60,-120 L110,-160 M100,-152 l10,-14", "none", 6, "#7a4a2a"),
        circle(0, -60, 64, "#ffffff", 4), circle(0, -150, 48, "#ffffff", 4), circle(0, -224, 36, "#ffffff", 4),
        circle(0, -150, 6, INK, 0), circle(0, -126, 6, INK, 0), circle(0, -80, 7, INK, 0), circle(0, -52, 7, INK, 0),
        rect(-40, -196, 80, 16, scarf, 4, 7), rect(14, -192, 18, 50, scarf, 4, 6),
        rect(-40, -264, 80, 10, hat, 4, 4), rect(-26, -310, 52, 50, hat, 4, 4), rect(-26, -278, 52, 10, scarf, 0),
        eye(-13, -232, 7), eye(13, -232, 7), poly([(-2, -222), (30, -214), (-2, -210)], "#ff8a1c", 3),
        path("M-14,-206 q14,10 28,0", "none", 4), cheeks(0, -212, 24, 5)), x, y, s)


def child(x, y, s=1.0, skin="#f2c9a0", hair="#6b3b1f", coat="#3b7dd8", hat=None, umbrella=None, wave=False,
          flip=False):
    parts = []
    if umbrella:
        parts += [line(46, -80, 46, -230, 5),
                  path("M-40,-226 Q46,-320 132,-226 Q110,-236 89,-226 Q68,-236 46,-226 Q24,-236 3,-226 Q-18,-236 -40,-226 Z",
                       umbrella, 4), path("M46,-80 q0,12 -10,12", "none", 5)]
    parts += [rect(-24, -46, 18, 44, "#3b3b4a", 4, 6), rect(6, -46, 18, 44, "#3b3b4a", 4, 6),
              ellipse(-16, -4, 16, 8, "#e8302e" if umbrella else "#5a3a2a", 4),
              ellipse(16, -4, 16, 8, "#e8302e" if umbrella else "#5a3a2a", 4),
              path("M-36,-40 L-30,-110 Q0,-120 30,-110 L36,-40 Z", coat, 4),
              ellipse(-40, -80, 10, 30, coat, 4, rot=15),
              ellipse(46, -100, 10, 30, coat, 4, rot=-30) if (wave or umbrella) else ellipse(40, -80, 10, 30, coat, 4, rot=-15),
              circle(0, -150, 36, skin, 4),
              path("M-36,-156 Q-36,-192 0,-192 Q36,-192 36,-156 Q20,-176 0,-168 Q-20,-176 -36,-156 Z", hair, 4),
              face(0, -146, 0.9)]
    if hat:
        parts += [path("M-38,-164 Q-38,-200 0,-200 Q38,-200 38,-164 Z", hat, 4), circle(0, -204, 10, "#ffffff", 3.5),
                  rect(-40, -170, 80, 12, "#ffffff", 3.5, 6)]
    return place(group(*parts), x, y, s, flip)


def sandcastle(x, y, s=1.0):
    sand = "#f2cf7a"
    return place(group(
        rect(-90, -70, 180, 70, sand, 4), rect(-110, -120, 50, 120, sand, 4), rect(60, -120, 50, 120, sand, 4),
        rect(-30, -140, 60, 70, sand, 4),
        *[rect(px, -132, 12, 12, sand, 4) for px in (-110, -90, -72, 60, 80, 98)],
        *[rect(px, -152, 12, 12, sand, 4) for px in (-30, -6, 18)],
        path("M-16,0 L-16,-30 Q0,-46 16,-30 L16,0 Z", "#c99a4a", 4),
        line(0, -152, 0, -200, 4), poly([(0, -200), (34, -190), (0, -180)], "#ff4d4d", 3)), x, y, s)


def umbrella_beach(x, y, s=1.0):
    return place(group(
        line(0, 0, 10, -200, 6),
        path("M-110,-170 Q10,-270 130,-190 Z", "#ff5d5d", 4),
        path("M-50,-200 Q10,-270 40,-214 Z", "#ffffff", 0), path("M70,-206 Q40,-250 10,-252 Q60,-240 100,-196 Z",
                                                                  "#ffffff", 0),
        path("M-110,-170 Q10,-270 130,-190 Z", "none", 4)), x, y, s)


def bucket(x, y, s=1.0, colour="#3bb0ff"):
    return place(group(path("M-26,-50 L26,-50 L20,0 L-20,0 Z", colour, 4), path("M-24,-50 Q0,-90 24,-50", "none", 4),
                       rect(26, -70, 8, 60, "#ffd23f", 3.5, 3)), x, y, s)


def kite(x, y, s=1.0, colours=("#ff4d4d", "#ffd23f")):
    a, b = colours
    return place(group(
        poly([(0, -60), (40, 0), (0, 80), (-40, 0)], a, 4), poly([(0, -60), (40, 0), (0, 0)], b, 0),
        poly([(0, 0), (-40, 0), (0, 80)], b, 0), poly([(0, -60), (40, 0), (0, 80), (-40, 0)], "none", 4),
        path("M0,80 Q-30,140 10,190 Q40,240 0,300", "none", 3),
        *[path(f"M{dx - 10},{dy - 6} l20,12 M{dx - 10},{dy + 6} l20,-12", "none", 4, "#3b7dd8")
          for dx, dy in ((-14, 130), (14, 200), (8, 260))]), x, y, s)


def sled(x, y, s=1.0):
    return place(group(rect(-70, -40, 140, 18, "#e8302e", 4, 6), path("M-80,-6 L70,-6 Q96,-6 96,-30", "none", 6),
                       line(-50, -22, -50, -6, 5), line(40, -22, 40, -6, 5)), x, y, s)


def pumpkin(x, y, s=1.0):
    return place(group(
        ellipse(-22, -34, 26, 34, "#ff8a1c", 4), ellipse(22, -34, 26, 34, "#ff8a1c", 4),
        ellipse(0, -34, 26, 36, "#ffa03c", 4), rect(-5, -80, 10, 16, "#5a8a2a", 3.5, 3),
        path("M4,-74 q16,-10 24,0", "none", 3.5, "#3f9b2f")), x, y, s)


def leaf_pile(x, y, s=1.0, seed=3):
    import random
    rnd = random.Random(seed)
    out = [path("M-120,0 Q-100,-50 -40,-60 Q0,-80 40,-60 Q100,-50 120,0 Z", "#e8742b", 4)]
    from nature import leaf
    for _ in range(18):
        out.append(leaf(rnd.uniform(-100, 100), rnd.uniform(-60, -8), 0.9,
                        rnd.choice(("#e8302e", "#ffb02e", "#ff8a1c", "#c9562a")), rnd.uniform(0, 360)))
    return place(group(*out), x, y, s)
