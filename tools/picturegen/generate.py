#!/usr/bin/env python3
"""Writes the SVG sources of the puzzle pictures and pack icons.

    python3 tools/picturegen/generate.py [OUTDIR]

OUTDIR defaults to resources/art/pictures of this repository. The SVGs are
committed; the build renders them (resources/pictures.cmake).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "svgkit"))

from svgkit import Scene  # noqa: E402
import scenes_home  # noqa: E402
import scenes_packs  # noqa: E402
import icons  # noqa: E402


def write(path, build):
    sc = Scene()
    build(sc)
    text = sc.svg()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:  # keep timestamps of unchanged sources, so nothing re-renders
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "resources", "art", "pictures")
    for i, build in enumerate(scenes_home.SCENES, 1):
        write(os.path.join(out, "levels", f"{i}.svg"), build)
    for pack, scenes in scenes_packs.PACKS.items():
        for i, build in enumerate(scenes, 1):
            write(os.path.join(out, "packs", pack, f"{i}.svg"), build)
    for name, build in icons.ICONS.items():
        write(os.path.join(out, "icons", f"{name}.svg"), build)


if __name__ == "__main__":
    main()
