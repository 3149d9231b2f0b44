"""Vehicles with friendly faces, wheels on y = 0, facing right."""

import math

from svgkit import (INK, circle, ellipse, rect, path, poly, line, group, place, shade, face, eye, smile, cheeks, _f,
                 star_points)


def wheel(x, y, r=22, hub="#d9d9e0"):
    return group(circle(x, y, r, "#2e2e38", 4), circle(x, y, r * 0.5, hub, 3), circle(x, y, r * 0.15, INK, 0))


def window(x, y, w, h, rx=6):
    return group(rect(x, y, w, h, "#aee6ff", 4, rx), path(f"M{_f(x + 6)},{_f(y + h - 8)} L{_f(x + w * 0.45)},{_f(y + 6)}",
                                                          "none", 4, "#ffffff", op=0.7))


def car_face(x, y, s=1.0):
    return group(eye(x - 10 * s, y, 7 * s), eye(x + 12 * s, y, 7 * s), smile(x + 1, y + 14 * s, 9 * s, 6 * s, 3))


def car(x, y, s=1.0, colour="#ff4d4d", flip=False, top="#ffffff"):
    c = colour
    return place(group(
        path("M-90,-22 L-90,-56 Q-90,-66 -78,-68 L-50,-72 L-30,-108 Q-26,-114 -18,-114 L40,-114 Q48,-114 54,-106 "
             "L78,-72 L96,-68 Q108,-64 108,-50 L108,-22 Z", c, 4),
        window(-22, -104, 30, 32), window(16, -104, 32, 32, 6),
        rect(98, -56, 12, 10, "#ffe14d", 3, 3), rect(-94, -56, 10, 10, "#ff8a3d", 3, 3),
        rect(-96, -28, 210, 10, "#c9c9d4", 3.5, 5),
        car_face(66, -52, 0.8), wheel(-52, -18, 24), wheel(66, -18, 24)), x, y, s, flip)


def fire_engine(x, y, s=1.0, flip=False):
    return place(group(
        rect(-150, -120, 180, 100, "#e8302e", 4, 8),
        path("M30,-120 L80,-120 Q96,-120 104,-100 L118,-64 Q122,-54 122,-44 L122,-20 L30,-20 Z", "#e8302e", 4),
        window(42, -110, 50, 40), rect(-150, -60, 272, 12, "#f4f4f4", 3.5, 3),
        rect(-140, -150, 150, 14, "#cfcfd8", 3.5, 4),
        *[line(-130 + i * 20, -150, -130 + i * 20, -136, 3.5) for i in range(7)],
        rect(-20, -138, 30, 18, "#3b7dd8", 3.5, 4), rect(-12, -150, 14, 12, "#ffd23f", 3, 3),
        rect(-136, -108, 40, 36, "#ffd23f", 3.5, 6), circle(-116, -90, 10, "#e8302e", 3),
        path("M-86,-104 C-70,-116 -54,-96 -40,-104", "none", 6, "#f4f4f4"),
        rect(118, -50, 10, 10, "#ffe14d", 3, 3), car_face(92, -52, 0.9),
        wheel(-100, -18, 26), wheel(-40, -18, 26), wheel(78, -18, 26)), x, y, s, flip)


def bus(x, y, s=1.0, colour="#ffc93c", flip=False):
    c = colour
    return place(group(
        rect(-170, -150, 320, 130, c, 4, 16), rect(-170, -50, 320, 14, shade(c, 0.8), 3.5, 0),
        *[window(-156 + i * 62, -136, 48, 42) for i in range(4)],
        window(96, -136, 44, 60), rect(150, -60, 8, 14, "#ffe14d", 3, 3),
        car_face(118, -58, 0.8), wheel(-110, -18, 26), wheel(96, -18, 26),
        *[circle(-120 + i * 62, -112, 12, cc, 3) for i, cc in enumerate(("#f2b48c", "#a0683a", "#ffe0bd", "#d9a066"))],
        *[group(eye(-124 + i * 62, -114, 3.2, sw=1.5), eye(-116 + i * 62, -114, 3.2, sw=1.5)) for i in range(4)]),
        x, y, s, flip)


def tractor(x, y, s=1.0, colour="#3fae49", flip=False):
    c = colour
    return place(group(
        rect(-40, -150, 80, 90, c, 4, 8), window(-28, -140, 56, 48, 6),
        path("M-60,-64 L110,-64 Q124,-64 124,-50 L124,-20 L-60,-20 Z", c, 4),
        rect(40, -100, 70, 40, c, 4, 8), rect(88, -128, 10, 30, "#555560", 3.5, 3),
        rect(104, -52, 12, 10, "#ffe14d", 3, 3), car_face(82, -80, 0.8),
        wheel(-40, -40, 46, "#ffd23f"), wheel(90, -22, 24, "#ffd23f")), x, y, s, flip)


def digger(x, y, s=1.0, flip=False):
    return place(group(
        rect(-120, -40, 200, 40, "#4a4a55", 4, 20), *[circle(-100 + i * 40, -20, 12, "#9a9aa6", 3) for i in range(6)],
        rect(-100, -120, 150, 80, "#ffb01f", 4, 8), window(-10, -114, 48, 44, 6),
        path("M50,-100 L130,-170 L150,-150 L80,-84 Z", "#ffb01f", 4),
        path("M130,-170 L190,-110 L172,-96 L138,-136 Z", "#ffb01f", 4),
        path("M172,-110 L210,-70 L160,-58 Z", "#6a6a75", 4),
        car_face(-58, -86, 0.9)), x, y, s, flip)


def train(x, y, s=1.0, colour="#3b7dd8", wagons=("#ff4d4d", "#ffc93c"), flip=False, cargo=None):
    c = colour
    parts = [rect(-20, -150, 90, 120, c, 4, 6), rect(-30, -164, 110, 18, shade(c, 0.7), 4, 6),
             window(-6, -136, 62, 44),
             rect(70, -96, 100, 66, shade(c, 1.2), 4, 10), rect(130, -136, 26, 40, "#4a4a55", 4, 4),
             path("M124,-136 L162,-136 L156,-146 L130,-146 Z", "#4a4a55", 4),
             circle(150, -170, 14, "#e6e6ee", 3, op=0.9), circle(172, -192, 18, "#f2f2f6", 3, op=0.9),
             circle(170, -66, 28, shade(c, 1.2), 4), car_face(170, -70, 0.8),
             poly([(170, -30), (200, -30), (190, -14)], "#e8302e", 3.5),
             wheel(0, -22, 22), wheel(50, -22, 22), wheel(120, -18, 18)]
    for i, wc in enumerate(wagons):
        wx = -150 - i * 150
        parts += [line(wx + 130, -30, wx + 150, -30, 6),
                  rect(wx, -100, 130, 70, wc, 4, 8), wheel(wx + 30, -20, 20), wheel(wx + 100, -20, 20)]
        if cargo:
            parts.append(cargo(wx + 65, -100, i))
    return place(group(*parts), x, y, s, flip)


def airplane(x, y, s=1.0, colour="#ffffff", trim="#3b7dd8", flip=False):
    return place(group(
        path("M-100,-30 L-140,-90 L-110,-90 L-60,-40 Z", trim, 4),
        path("M-120,-20 Q-130,-60 -60,-60 L80,-60 Q130,-60 140,-30 Q130,0 80,0 L-60,0 Q-120,0 -120,-20 Z", colour, 4),
        path("M-20,-30 L-70,40 L-30,40 L30,-30 Z", trim, 4),
        *[circle(-60 + i * 30, -34, 9, "#aee6ff", 3) for i in range(4)],
        path("M96,-50 L118,-50 Q128,-46 132,-34 L104,-34 Z", "#aee6ff", 3.5),
        eye(84, -36, 6), eye(100, -38, 6), smile(98, -18, 12, 6, 3),
        rect(-40, -8, 60, 6, trim, 0)), x, y, s, flip)


def helicopter(x, y, s=1.0, colour="#ff8a3d", flip=False):
    c = colour
    return place(group(
        path("M-40,-50 L-150,-60 L-150,-40 L-40,-30 Z", c, 4), circle(-150, -50, 16, "#d9d9e0", 3.5),
        ellipse(10, -50, 66, 48, c, 4), path("M20,-90 Q70,-90 74,-50 L20,-50 Z", "#aee6ff", 4),
        rect(-4, -112, 12, 16, "#555560", 3.5), rect(-120, -120, 250, 10, "#555560", 3.5, 5),
        line(-40, 0, 60, 0, 6), line(-20, -8, -24, 0, 5), line(40, -8, 44, 0, 5),
        eye(34, -66, 7), eye(56, -68, 6), smile(48, -44, 12, 7, 3)), x, y, s, flip)


def boat(x, y, s=1.0, sail="#ffffff", hull="#e8302e", flip=False):
    return place(group(
        line(0, -20, 0, -200, 6), path("M6,-190 L6,-40 L110,-40 Z", sail, 4),
        path("M-6,-170 L-6,-40 L-80,-40 Z", "#ffd23f", 4),
        path("M-120,-34 L120,-34 L90,10 L-90,10 Z", hull, 4), rect(-96, -20, 192, 8, "#ffffff", 0),
        poly([(0, -200), (34, -190), (0, -180)], "#3b7dd8", 3),
        car_face(70, -10, 0.7)), x, y, s, flip)


def rocket(x, y, s=1.0, colour="#ff4d4d", body="#f4f4f8", flame=True):
    parts = []
    if flame:
        parts += [path("M-26,0 Q0,90 26,0 Z", "#ff9f1c", 4), path("M-14,0 Q0,50 14,0 Z", "#ffe14d", 3)]
    parts += [path("M-44,-10 L-74,30 L-70,-40 L-40,-70 Z", colour, 4),
              path("M44,-10 L74,30 L70,-40 L40,-70 Z", colour, 4),
              path("M-44,0 L-44,-150 Q-40,-220 0,-260 Q40,-220 44,-150 L44,0 Z", body, 4),
              path("M-34,-200 Q-20,-240 0,-260 Q20,-240 34,-200 Z", colour, 4),
              circle(0, -140, 26, "#6ac8ff", 5), path("M-14,-150 q6,-12 18,-12", "none", 4, "#ffffff"),
              rect(-44, -20, 88, 20, colour, 4, 2), line(0, -20, 0, 0, 3)]
    return place(group(*parts), x, y, s)


def balloon(x, y, s=1.0, colours=("#ff4d4d", "#ffd23f", "#3b7dd8")):
    a, b, c = colours
    return place(group(
        path("M-90,-180 C-90,-260 90,-260 90,-180 C90,-120 30,-90 22,-70 L-22,-70 C-30,-90 -90,-120 -90,-180 Z", a, 4),
        path("M-40,-250 C-60,-200 -44,-120 -22,-70 L22,-70 C44,-120 60,-200 40,-250 C14,-256 -14,-256 -40,-250 Z", b, 4),
        path("M-12,-256 C-20,-200 -10,-120 -6,-70 L6,-70 C10,-120 20,-200 12,-256 Z", c, 4),
        line(-22, -70, -18, -30, 3), line(22, -70, 18, -30, 3),
        rect(-26, -34, 52, 34, "#a8703a", 4, 4), path("M-26,-24 L26,-24", "none", 3),
        eye(-20, -176, 8), eye(20, -176, 8), smile(0, -152, 16, 10, 4), cheeks(0, -158, 36, 7)), x, y, s)


def race_car(x, y, s=1.0, colour="#2fb36b", number="7", flip=False):
    c = colour
    return place(group(
        path("M-130,-30 L-130,-60 L-110,-60 L-100,-40 L-40,-44 Q-20,-76 10,-76 Q34,-76 44,-46 L120,-40 "
             "Q140,-36 140,-20 L140,-14 L-130,-14 Z", c, 4),
        rect(-140, -82, 40, 12, shade(c, 0.7), 4, 3), line(-120, -70, -118, -60, 4),
        circle(-8, -48, 18, "#ffffff", 3.5), path(f"M-14,-56 L-8,-58 L-8,-38", "none", 4),
        path("M6,-76 Q30,-76 38,-50 L8,-50 Z", "#aee6ff", 3.5), circle(20, -86, 14, "#ffd23f", 4),
        rect(4, -92, 32, 8, "#3b7dd8", 3, 4),
        car_face(96, -32, 0.7), wheel(-86, -14, 24), wheel(94, -14, 24)), x, y, s, flip)


def truck(x, y, s=1.0, colour="#3b7dd8", box="#ffd23f", flip=False):
    return place(group(
        rect(-160, -150, 190, 128, box, 4, 6),
        path("M30,-110 L90,-110 Q104,-110 112,-94 L126,-64 L126,-22 L30,-22 Z", colour, 4),
        window(44, -100, 52, 38), rect(116, -50, 12, 10, "#ffe14d", 3, 3),
        car_face(96, -50, 0.8), wheel(-120, -18, 24), wheel(-60, -18, 24), wheel(84, -18, 24)), x, y, s, flip)


def police_car(x, y, s=1.0, flip=False):
    return place(group(
        car(0, 0, 1.0, "#2c5fc9"), rect(-22, -124, 20, 12, "#ff3b3b", 3.5, 3), rect(0, -124, 20, 12, "#3bb0ff", 3.5, 3),
        rect(-90, -62, 180, 12, "#ffffff", 0), path("M-2,-44 l4,-8 l4,8 l-8,-5 h8 Z", "#ffd23f", 2)), x, y, s, flip)


def ambulance(x, y, s=1.0, flip=False):
    return place(group(
        truck(0, 0, 1.0, "#ffffff", "#ffffff"), rect(-160, -80, 190, 14, "#e8302e", 0),
        rect(-85, -136, 20, 50, "#e8302e", 0), rect(-100, -121, 50, 20, "#e8302e", 0),
        rect(50, -124, 24, 14, "#3bb0ff", 3.5, 4)), x, y, s, flip)


def submarine(x, y, s=1.0, colour="#ffd23f", flip=False):
    c = colour
    return place(group(
        path("M-130,-50 L-160,-90 L-160,-10 Z", c, 4), ellipse(0, -50, 140, 56, c, 4),
        rect(-30, -140, 70, 50, c, 4, 10), rect(10, -180, 10, 44, "#9a9aa6", 3.5), rect(10, -184, 30, 10, "#9a9aa6", 3.5),
        *[circle(-80 + i * 50, -52, 16, "#aee6ff", 5) for i in range(3)],
        eye(96, -66, 8), eye(118, -66, 7), smile(108, -40, 12, 7, 3)), x, y, s, flip)


def mixer(x, y, s=1.0, flip=False):
    return place(group(
        rect(-160, -40, 250, 20, "#555560", 4, 4),
        path("M-150,-60 Q-150,-140 -50,-140 L40,-110 Q60,-70 40,-40 L-140,-40 Q-150,-46 -150,-60 Z", "#f4f4f8", 4),
        path("M-110,-136 L-80,-44 M-50,-140 L-20,-42 M0,-126 L20,-42", "none", 10, "#ff8a3d"),
        path("M60,-110 L100,-110 Q114,-110 120,-96 L132,-64 L132,-22 L60,-22 Z", "#ff8a3d", 4),
        window(70, -100, 44, 34), car_face(104, -52, 0.7),
        wheel(-120, -18, 22), wheel(-60, -18, 22), wheel(96, -18, 22)), x, y, s, flip)


def ice_cream_van(x, y, s=1.0, flip=False):
    return place(group(
        rect(-150, -150, 200, 128, "#ffb3d9", 4, 14), rect(-130, -130, 110, 50, "#fff6d6", 4, 6),
        path("M-130,-80 l18,14 l18,-14 l18,14 l18,-14 l18,14 l20,-14", "none", 4, "#ff5d8f"),
        path("M50,-110 L100,-110 Q114,-110 120,-96 L132,-64 L132,-22 L50,-22 Z", "#8fd6ff", 4),
        window(60, -100, 44, 34), car_face(104, -52, 0.7),
        poly([(-60, -170), (-46, -226), (-32, -170)], "#f2c27a", 3.5), circle(-46, -230, 20, "#ff7aa2", 3.5),
        circle(-40, -248, 14, "#fff3b0", 3.5), circle(-46, -256, 5, "#e8302e", 2.5),
        wheel(-110, -18, 24), wheel(90, -18, 24)), x, y, s, flip)


def scooter(x, y, s=1.0, colour="#ff5d8f", flip=False):
    return place(group(
        path("M-60,-20 L40,-20 L60,-110 L70,-110", "none", 8, colour),
        path("M-70,-30 Q-70,-60 -30,-60 L20,-60 L20,-20 Z", colour, 4), line(60, -110, 80, -116, 8),
        wheel(-52, -18, 18), wheel(48, -18, 18)), x, y, s, flip)


def ufo(x, y, s=1.0, colour="#9b6bff"):
    return place(group(
        path("M-40,-40 L-70,20 M40,-40 L70,20", "none", 0),
        path("M-30,-10 L-60,80 L60,80 L30,-10 Z", "#fff8a0", 0, op=0.45),
        path("M-50,-40 Q-50,-100 0,-100 Q50,-100 50,-40 Z", "#aee6ff", 4, op=0.9),
        ellipse(0, -30, 110, 28, colour, 4), ellipse(0, -36, 60, 10, shade(colour, 1.3), 0),
        *[circle(-80 + i * 40, -24, 8, c, 3) for i, c in enumerate(("#ffe14d", "#ff5d8f", "#4cd964", "#ffe14d",
                                                                    "#ff5d8f"))]), x, y, s)
