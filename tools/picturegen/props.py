"""Built things and objects of the scenes that are no animal, plant or vehicle:
a fairy-tale castle and a camera. Both stand on y = 0 and are placed at (x, y)
with scale s."""

from svgkit import circle, group, line, path, place, poly, rect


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
