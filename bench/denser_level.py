#!/usr/bin/env python3
"""Writes a copy of the assets folder whose level is denser, to measure how a level's cost grows with its
track objects (the autopilot plays it with `--assets COPY --autoplay --levels 1 --measure`).

  denser_level.py ASSETS COPY FACTOR [--level N] [--spot]

FACTOR copies of every gate, bomb and gold pickup of level N (default 5), spread over the same stretch of
track: copy k of an object stands k/FACTOR of the way to the next row (8 m further). With --spot the level
instead holds FACTOR gold pickups at the place of its first one (all overlapping), and nothing else.
"""
import argparse
import copy
import json
import pathlib
import shutil
import sys

ROW_SPACING = 8.0  # metres between the shipped levels' rows of track objects


def denser(level, factor):
    for kind in ("gates", "bombs", "golds"):
        dense = []
        for item in level.get(kind, []):
            for k in range(factor):
                c = copy.deepcopy(item)
                c["z"] = round(float(item["z"]) + ROW_SPACING * k / factor, 4)
                dense.append(c)
        level[kind] = dense
    return level


def spot(level, count):
    first = level["golds"][0]
    level["gates"] = []
    level["bombs"] = []
    level["golds"] = [copy.deepcopy(first) for _ in range(count)]
    return level


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("assets", type=pathlib.Path)
    parser.add_argument("copy", type=pathlib.Path)
    parser.add_argument("factor", type=int)
    parser.add_argument("--level", type=int, default=5)
    parser.add_argument("--spot", action="store_true")
    args = parser.parse_args()
    if args.factor < 1:
        sys.exit("denser_level.py: FACTOR must be at least 1")
    source = args.assets / "levels" / f"level{args.level}.json"
    if not source.is_file():
        sys.exit(f"denser_level.py: {source} not found")
    if args.copy.exists():
        shutil.rmtree(args.copy)
    shutil.copytree(args.assets, args.copy)
    level = json.loads(source.read_text())
    level = spot(level, args.factor) if args.spot else denser(level, args.factor)
    target = args.copy / "levels" / f"level{args.level}.json"
    target.write_text(json.dumps(level, indent=1) + "\n")
    # The autopilot starts on the first level: the dense one takes its place in the copy.
    if args.level != 1:
        shutil.copyfile(target, args.copy / "levels" / "level1.json")


if __name__ == "__main__":
    main()
