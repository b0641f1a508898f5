#!/usr/bin/env python3
"""The busiest frame of play of a seeded 100-level autoplay, by each frame's least processor time over
several runs.

  busiest_frame.py GAME[,BEFORE] [--runs N] [--levels L] [--seed S] [--cpus LIST] [--top K] [--assets DIR]

A seeded run plays the same frames every time (the run counts frames, not the clock), so frame k of one run
is frame k of the next. One run's busiest frame by the processor clock is a different frame each time: the
one a neighbour on the core or the virtual machine's own pause happened to hit. The least time a frame took
over N runs is what the frame itself costs; the greatest of those over the run is its busiest frame. Both
are printed, with each run's own busiest (`--measure`'s figure) beside them.

Each run is pinned to the cores in LIST (default the last two this process may use: the main thread's and one for the save file's own
thread, which would otherwise take turns with the main thread on a single core). With GAME,BEFORE the other
build plays each run right after GAME's, so that a change in the machine's load falls on both alike.
"""
import argparse
import os
import subprocess
import sys
import tempfile

from frame_instructions import read_log


def one_run(game, folder, args, index):
    log = os.path.join(folder, f"frames-{index}.txt")
    save = os.path.join(folder, f"save-{index}.db")
    command = ["taskset", "-c", args.cpus, game, "--headless", "--autoplay", "--levels", str(args.levels),
               "--seed", str(args.seed), "--assets", args.assets, "--measure", "--frame-log", log, "--save", save,
               "--events", os.path.join(folder, f"events-{index}.jsonl")]
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"busiest_frame.py: {game} exited with {done.returncode}: {done.stderr.strip()[-400:]}")
    frames = {k: row for k, row in read_log(log).items() if row["kind"] == "play"}
    for leftover in os.listdir(folder):
        os.remove(os.path.join(folder, leftover))
    return frames


def report(name, runs, top):
    common = set(runs[0])
    for r in runs[1:]:
        common &= set(r)
    if len(common) != len(runs[0]):
        print(f"{name}: the runs did not play the same frames ({len(common)} of {len(runs[0])} in common)")
    if not common:
        print(f"{name}: no frames of play")
        return
    cpu = lambda r, k: float(r[k]["cpu_us"]) / 1000
    least = sorted(((min(cpu(r, k) for r in runs), k) for k in common), reverse=True)
    print(f"{name}: {len(runs)} runs, {len(common)} frames of play")
    print(f"  busiest frame by its least time over the runs: {least[0][0]:.3f} ms")
    for ms, k in least[:top]:
        row = runs[0][k]
        times = sorted(cpu(r, k) for r in runs)
        wall = min(float(r[k]["wall_us"]) for r in runs) / 1000
        print(f"    {ms:.3f} ms  frame {k} of the run, level {row['level']} frame {row['level_frame']}, "
              f"{row['physics_steps']} physics steps; runs {', '.join(f'{t:.3f}' for t in times)}; "
              f"wall least {wall:.3f} ms")
    own = [max(cpu(r, k) for k in r) for r in runs]
    print(f"  each run's own busiest frame: {', '.join(f'{t:.3f}' for t in own)} ms")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("games")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--levels", type=int, default=100)
    ap.add_argument("--seed", type=int, default=3)
    ap.add_argument("--cpus", help="cores to pin each run to (default: the last two this process may use)")
    ap.add_argument("--top", type=int, default=5)
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"),
                    help="the assets folder (default: the checkout's)")
    args = ap.parse_args()
    if args.runs < 1 or args.levels < 1 or args.top < 1:
        sys.exit("busiest_frame.py: --runs, --levels and --top must be at least 1")
    if not args.cpus:
        args.cpus = ",".join(str(c) for c in sorted(os.sched_getaffinity(0))[-2:])
    games = args.games.split(",")
    for g in games:
        if not os.access(g, os.X_OK):
            sys.exit(f"busiest_frame.py: {g} is not an executable; build it first")
    runs = {g: [] for g in games}
    with tempfile.TemporaryDirectory() as folder:
        for i in range(args.runs):
            for g in games:
                runs[g].append(one_run(g, folder, args, i))
    for g, label in zip(games, ("this build", "before")):
        report(f"{label} ({g})", runs[g], args.top)


if __name__ == "__main__":
    main()
