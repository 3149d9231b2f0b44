#!/usr/bin/env python3
"""Writes the backgrounds of each downloadable pack as SVG sources.

For every pack of resources/art/packs/themes.txt it writes, into
resources/art/packs/<pack id>/ (committed; the build renders them):

  floor_levelscene.svg  the level strip's background: the pack's sky, a hill
                        and its motif scattered over it
  overlay.svg           laid over the strip: a light band at the top and a
                        border of the pack's ground along the bottom
  floor.svg             the game's background: calm, the motif faint, so the
                        pieces stand out

A file is rewritten only when its text changes, so the build renders again
only what changed.  Run: python3 tools/packart/pack_art.py
"""

import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ART = os.path.join(ROOT, "resources", "art", "packs")
W, H = 480, 320


def read_themes(path):
    themes = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            p = line.split()
            themes.append(dict(id=p[0], top=p[1], bottom=p[2], ground=p[3], accent=p[4], motif=p[5]))
    return themes


def mix(a, b, t):
    """Colour a moved towards b by t (0..1)."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % round(x + (y - x) * t) for x, y in zip(ca, cb))


def is_dark(c):
    r, g, b = (int(c[i:i + 2], 16) for i in (1, 3, 5))
    return 0.3 * r + 0.59 * g + 0.11 * b < 110


# Motifs: one path (or a few shapes) around (0, 0), about 20 units wide.
def motif(name, fill):
    if name == "paw":
        toes = "".join('<ellipse cx="%g" cy="%g" rx="3.2" ry="4" fill="%s"/>' % (x, y, fill)
                       for x, y in ((-7, -6), (-2.5, -10), (2.5, -10), (7, -6)))
        return toes + '<ellipse cx="0" cy="2" rx="7.5" ry="6" fill="%s"/>' % fill
    if name == "egg":
        return ('<ellipse cx="0" cy="0" rx="7" ry="9.5" fill="%s"/>'
                '<circle cx="-2" cy="-3" r="1.6" fill="#ffffff" opacity="0.6"/>'
                '<circle cx="3" cy="2" r="1.2" fill="#ffffff" opacity="0.6"/>' % fill)
    if name == "wheel":
        return ('<circle cx="0" cy="0" r="9" fill="%s"/><circle cx="0" cy="0" r="4.5" fill="#ffffff" opacity="0.7"/>'
                '<circle cx="0" cy="0" r="1.8" fill="%s"/>' % (fill, fill))
    if name == "heart":
        return '<path d="M0,8 C-12,-1 -7,-11 0,-5 C7,-11 12,-1 0,8 Z" fill="%s"/>' % fill
    if name == "bone":
        return ('<rect x="-7" y="-2.2" width="14" height="4.4" rx="2" fill="%s"/>' % fill
                + "".join('<circle cx="%g" cy="%g" r="3" fill="%s"/>' % (x, y, fill)
                          for x, y in ((-8, -2.5), (-8, 2.5), (8, -2.5), (8, 2.5))))
    if name == "leaf":
        return ('<path d="M-9,6 C-8,-6 2,-10 9,-8 C8,2 0,9 -9,6 Z" fill="%s"/>'
                '<path d="M-8,5 L6,-6" stroke="#ffffff" stroke-width="1" opacity="0.6"/>' % fill)
    if name == "shoe":
        return ('<path d="M-8,7 C-11,-4 -5,-10 0,-10 C5,-10 11,-4 8,7 L4.5,7 C6,-1 3,-6 0,-6 '
                'C-3,-6 -6,-1 -4.5,7 Z" fill="%s"/>' % fill)
    if name == "bubble":
        return ('<circle cx="0" cy="0" r="8" fill="none" stroke="%s" stroke-width="2"/>'
                '<circle cx="-3" cy="-3" r="2" fill="#ffffff" opacity="0.8"/>' % fill)
    if name == "star":
        return ('<path d="M0,-10 L2.9,-3.1 10,-3.1 4.3,1.2 6.2,8.1 0,4 -6.2,8.1 -4.3,1.2 -10,-3.1 -2.9,-3.1 Z" '
                'fill="%s"/>' % fill)
    if name == "moon":
        return '<path d="M3,-9 A9,9 0 1,0 9,4 A7,7 0 1,1 3,-9 Z" fill="%s"/>' % fill
    if name == "gear":
        teeth = "".join('<rect x="-2" y="-11" width="4" height="5" fill="%s" transform="rotate(%d)"/>'
                        % (fill, a) for a in range(0, 360, 45))
        return teeth + ('<circle cx="0" cy="0" r="7.5" fill="%s"/><circle cx="0" cy="0" r="3" fill="#ffffff" '
                        'opacity="0.7"/>' % fill)
    if name == "crown":
        return ('<path d="M-9,6 L-9,-5 L-4.5,0 L0,-8 L4.5,0 L9,-5 L9,6 Z" fill="%s"/>'
                '<circle cx="0" cy="-8" r="1.6" fill="%s"/>' % (fill, fill))
    if name == "flower":
        petals = "".join('<circle cx="%g" cy="%g" r="4" fill="%s"/>' % (5 * dx, 5 * dy, fill)
                         for dx, dy in ((0, -1), (0.95, -0.31), (0.59, 0.81), (-0.59, 0.81), (-0.95, -0.31)))
        return petals + '<circle cx="0" cy="0" r="3" fill="#fff6b0"/>'
    if name == "duck":
        return ('<ellipse cx="0" cy="3" rx="9" ry="5.5" fill="%s"/><circle cx="5" cy="-4" r="4.5" fill="%s"/>'
                '<path d="M9,-4 L13,-3 L9,-2 Z" fill="#f08a2c"/><circle cx="6" cy="-5" r="0.9" fill="#333"/>'
                % (fill, fill))
    raise SystemExit("unknown motif %r" % name)


def scatter(rng, fill, name, count, y0, y1, opacity, size=(0.8, 1.6)):
    out = []
    for _ in range(count):
        x, y = rng.uniform(10, W - 10), rng.uniform(y0, y1)
        s, a = rng.uniform(*size), rng.uniform(-25, 25)
        out.append('<g transform="translate(%.1f,%.1f) rotate(%.0f) scale(%.2f)" opacity="%.2f">%s</g>'
                   % (x, y, a, s, opacity, motif(name, fill)))
    return "".join(out)


def hill(rng, y, amp, fill):
    pts = ["M0,%d" % H, "L0,%.1f" % y]
    n = 6
    for i in range(n):
        x1 = (i + 0.5) * W / n
        x2 = (i + 1) * W / n
        pts.append("Q%.1f,%.1f %.1f,%.1f" % (x1, y - rng.uniform(-amp, amp), x2, y + rng.uniform(-amp / 2, amp / 2)))
    pts.append("L%d,%d Z" % (W, H))
    return '<path d="%s" fill="%s"/>' % (" ".join(pts), fill)


def svg(defs, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs>%s</defs>%s</svg>\n' % (W, H, W, H, defs, body))


def level_background(t, rng):
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (t["top"], t["bottom"]))
    body = '<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H)
    # Lighter than the sky but not white, so the motifs' white details still show.
    light = mix(t["top"], "#ffffff", 0.5) if not is_dark(t["top"]) else t["accent"]
    body += scatter(rng, light, t["motif"], 14, 20, 190, 0.6 if not is_dark(t["top"]) else 0.5)
    body += hill(rng, 235, 18, mix(t["ground"], t["bottom"], 0.35))
    body += hill(rng, 262, 14, t["ground"])
    body += scatter(rng, mix(t["ground"], "#ffffff", 0.35), t["motif"], 10, 260, 310, 0.6)
    return svg(defs, body)


def overlay(t, rng):
    defs = ('<linearGradient id="top" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" '
            'stop-opacity="0.35"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>')
    body = '<rect width="%d" height="40" fill="url(#top)"/>' % W
    body += hill(rng, 306, 5, t["ground"])
    # A row of the pack's motif along the bottom border.
    x = 14.0
    while x < W:
        body += ('<g transform="translate(%.1f,%.1f) scale(%.2f)">%s</g>'
                 % (x, 311 + rng.uniform(-1.5, 1.5), rng.uniform(0.45, 0.6), motif(t["motif"], t["accent"])))
        x += rng.uniform(28, 44)
    return svg(defs, body)


def game_background(t, rng):
    tint = mix(t["ground"], t["accent"], 0.25)
    base = mix(tint, "#ffffff", 0.55) if not is_dark(t["top"]) else mix(t["top"], t["ground"], 0.4)
    edge = mix(base, "#000000", 0.18)
    defs = ('<radialGradient id="table" cx="0.5" cy="0.5" r="0.75"><stop offset="0.55" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient>' % (base, edge))
    body = '<rect width="%d" height="%d" fill="url(#table)"/>' % (W, H)
    fill = mix(base, "#ffffff", 0.5) if not is_dark(base) else mix(base, t["accent"], 0.35)
    # The motif on a loose grid, faint.
    for row in range(6):
        for col in range(9):
            x = 28 + col * 54 + (27 if row % 2 else 0) + rng.uniform(-5, 5)
            y = 26 + row * 54 + rng.uniform(-5, 5)
            body += ('<g transform="translate(%.1f,%.1f) rotate(%.0f) scale(%.2f)" opacity="0.55">%s</g>'
                     % (x, y, rng.uniform(-30, 30), rng.uniform(0.9, 1.2), motif(t["motif"], fill)))
    return svg(defs, body)


def write(path, text):
    if os.path.exists(path):
        with open(path) as f:
            if f.read() == text:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    return True


def main():
    themes = read_themes(os.path.join(ART, "themes.txt"))
    changed = 0
    for t in themes:
        for name, make in (("floor_levelscene", level_background), ("overlay", overlay), ("floor", game_background)):
            rng = random.Random("%s/%s" % (t["id"], name))
            changed += write(os.path.join(ART, t["id"], name + ".svg"), make(t, rng))
    print("pack_art: %d packs, %d files changed" % (len(themes), changed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
