"""Planets, astronauts and aliens."""

import math

from svgkit import (INK, circle, ellipse, rect, path, poly, line, group, place, shade, face, eye, smile, cheeks, _f,
                 star_points)


def planet(sc, x, y, r, colour, ring=None, bands=False, happy=False, craters=False):
    fill = sc.radial([(0, shade(colour, 1.3), 1), (1, shade(colour, 0.8), 1)], 0.35, 0.35, 0.75)
    parts = []
    if ring:
        parts.append(ellipse(x, y, r * 1.8, r * 0.45, "none", 8, ring, rot=-15))
    parts.append(circle(x, y, r, fill, 4))
    if bands:
        parts += [path(f"M{_f(x - r * 0.95)},{_f(y - r * 0.3)} Q{_f(x)},{_f(y - r * 0.15)} {_f(x + r * 0.95)},{_f(y - r * 0.3)}",
                       "none", r * 0.14, shade(colour, 0.8)),
                  path(f"M{_f(x - r * 0.9)},{_f(y + r * 0.35)} Q{_f(x)},{_f(y + r * 0.5)} {_f(x + r * 0.9)},{_f(y + r * 0.35)}",
                       "none", r * 0.12, shade(colour, 1.25))]
    if craters:
        parts += [circle(x - r * 0.4, y - r * 0.2, r * 0.18, shade(colour, 0.85), 2.5),
                  circle(x + r * 0.35, y + r * 0.35, r * 0.14, shade(colour, 0.85), 2.5),
                  circle(x + r * 0.2, y - r * 0.5, r * 0.1, shade(colour, 0.85), 2.5)]
    if ring:
        parts.append(path(f"M{_f(x - r * 1.74)},{_f(y + r * 0.05 + r * 0.4)} "
                          f"A{_f(r * 1.8)},{_f(r * 0.45)} -15 0 0 {_f(x + r * 1.74)},{_f(y - r * 0.45)}",
                          "none", 8, ring))
    if happy:
        parts.append(face(x, y, r / 40))
    return group(*parts)


def astronaut(x, y, s=1.0, suit="#f4f4f8", visor="#6ac8ff", skin="#f2c9a0", wave=True):
    return place(group(
        rect(-50, -150, 100, 90, "#cfcfd8", 4, 14),
        ellipse(-28, -10, 20, 12, "#9a9aa6", 4), ellipse(28, -10, 20, 12, "#9a9aa6", 4),
        rect(-40, -60, 32, 52, suit, 4, 12), rect(8, -60, 32, 52, suit, 4, 12),
        rect(-46, -130, 92, 80, suit, 4, 20), rect(-24, -112, 48, 30, "#d8e4f0", 3.5, 6),
        circle(-10, -97, 5, "#ff4d4d", 2), circle(8, -97, 5, "#4cd964", 2),
        ellipse(-60, -100, 16, 34, suit, 4, rot=20),
        ellipse(64, -150, 16, 34, suit, 4, rot=-150) if wave else ellipse(60, -100, 16, 34, suit, 4, rot=-20),
        circle(0, -180, 56, suit, 4), circle(0, -178, 42, visor, 4),
        circle(0, -176, 32, skin, 0), face(0, -178, 0.95),
        path("M-22,-200 q10,-16 26,-10", "none", 5, "#ffffff", op=0.8)), x, y, s)


def alien(x, y, s=1.0, colour="#7ee06a"):
    c = colour
    return place(group(
        line(-16, -120, -30, -160, 4), line(16, -120, 30, -160, 4), circle(-30, -164, 8, "#ffd23f", 3),
        circle(30, -164, 8, "#ffd23f", 3),
        ellipse(-18, -8, 16, 10, c, 4), ellipse(18, -8, 16, 10, c, 4), ellipse(0, -44, 34, 40, c, 4),
        ellipse(-36, -54, 10, 22, c, 4, rot=30), ellipse(36, -54, 10, 22, c, 4, rot=-30),
        circle(0, -100, 42, c, 4), eye(-16, -106, 10), eye(0, -124, 8), eye(16, -106, 10),
        smile(0, -82, 14, 8, 3.5), cheeks(0, -88, 28, 6)), x, y, s)


def comet(x, y, s=1.0, rot=0):
    return place(group(path("M0,-14 L-150,-4 L-150,4 L0,14 Z", "#ffe14d", 0, op=0.5),
                       path("M0,-8 L-100,-2 L-100,2 L0,8 Z", "#ffffff", 0, op=0.7),
                       poly(star_points(0, 0, 22, 10), "#fff27a", 3.5)), x, y, s, rot=rot)


def satellite(x, y, s=1.0):
    return place(group(rect(-90, -14, 60, 28, "#3b7dd8", 3.5), rect(30, -14, 60, 28, "#3b7dd8", 3.5),
                       line(-30, 0, 30, 0, 4), rect(-20, -24, 40, 48, "#cfcfd8", 4, 6),
                       line(0, -24, 0, -44, 3), circle(0, -48, 6, "#ff4d4d", 3),
                       path("M-84,-14 v28 M-70,-14 v28 M-56,-14 v28 M-44,-14 v28 M44,-14 v28 M58,-14 v28 M72,-14 v28",
                            "none", 2, "#9fd0ff")), x, y, s, rot=-15)
