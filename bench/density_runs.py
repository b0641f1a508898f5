#!/usr/bin/env python3
"""Times one-level autoplay runs of assets copies from outside the program, the copies taking turns, and
prints what each costs against the first (bench/density.sh calls it).

  density_runs.py GAME[,BEFORE] FOLDER ROUNDS NAME...

Each NAME is an assets copy FOLDER/NAME (bench/denser_level.py); the first is the yardstick. Each run is
started and waited for here (os.wait4): its wall time from exec to exit, its processor time (user + system,
in microseconds) and its peak resident memory (the figure /usr/bin/time's %M reports). A "start" run, the
program stopping after its first frame on the first copy, is what every run pays besides its level (start-up,
the scene's build, the save file): the "net" columns take it off.

With GAME,BEFORE a second build (the code before a change) plays every run right after GAME's, in the same
turns, so that the machine's load falls on both alike; its table is printed after GAME's.
"""
import os
import re
import statistics
import subprocess
import sys
import time


def run_once(game, folder, assets, play):
    for leftover in ("save.db", "save.db-wal", "save.db-shm", "save.db.lock", "events.jsonl"):
        try:
            os.remove(os.path.join(folder, leftover))
        except FileNotFoundError:
            pass
    args = [game, "--headless", "--autoplay", "--seed", "3", "--assets", assets, *play,
            "--save", os.path.join(folder, "save.db"), "--events", os.path.join(folder, "events.jsonl")]
    out_path = os.path.join(folder, "out")
    with open(out_path, "w") as out:
        start = time.perf_counter()
        child = subprocess.Popen(args, stdout=out, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"density_runs.py: {' '.join(args)} exited with {code}")
    with open(out_path) as out:
        summary = out.read().splitlines()[-1]
    frames = int(re.search(r'"frames":(\d+)', summary).group(1))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, frames


def table(label, runs, names, rounds):
    rows = {name: (statistics.median(r[0] for r in rs), statistics.median(r[1] for r in rs), max(r[2] for r in rs),
                   statistics.median(r[3] for r in rs)) for name, rs in runs.items()}
    start_wall, start_cpu, start_peak, start_frames = rows["start"]
    print(f"{label}start (first frame, then exit): wall {start_wall * 1000:.1f} ms, cpu {start_cpu * 1000:.1f} ms, "
          f"peak {start_peak / 1024:.1f} MB")
    base_wall, base_cpu, _, base_frames = rows[names[0]]
    base_net = base_frames - start_frames
    print(f"{'level':9} {'wall s':>7} {'cpu s':>6} {'game s':>6} | {'x real':>6} {'net':>6} {'net cpu':>7} |"
          f" {'per frame vs ' + names[0]:>15} {'net':>6} {'net cpu':>7} | {'peak MB':>7}")
    for name in names:
        wall, cpu, peak, frames = rows[name]
        net_frames = frames - start_frames
        net_wall, net_cpu = wall - start_wall, cpu - start_cpu
        game_s, net_game = frames / 30, net_frames / 30
        per = (wall / frames) / (base_wall / base_frames)
        per_net = (net_wall / net_frames) / ((base_wall - start_wall) / base_net)
        per_net_cpu = (net_cpu / net_frames) / ((base_cpu - start_cpu) / base_net)
        print(f"{name:9} {wall:7.3f} {cpu:6.3f} {game_s:6.1f} | {game_s / wall:6.0f} {net_game / net_wall:6.0f}"
              f" {net_game / net_cpu:7.0f} | {per:15.2f} {per_net:6.2f} {per_net_cpu:7.2f} | {peak / 1024:7.1f}")
    print(f"(medians of {rounds} rounds; x real and per frame: the whole program from exec to exit; net: less the"
          " start run's wall or processor time and frames; peak: the largest of the rounds)")


def main():
    games, folder, rounds, names = sys.argv[1].split(","), sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    plays = {"start": (names[0], ["--seconds", "0.03"])}
    plays.update({name: (name, ["--levels", "1"]) for name in names})
    runs = [{name: [] for name in plays} for _ in games]
    for _ in range(rounds):
        for name, (assets, play) in plays.items():
            for game, game_runs in zip(games, runs):
                game_runs[name].append(run_once(game, folder, os.path.join(folder, assets), play))
    for i, game_runs in enumerate(runs):
        if i:
            print()
        table("" if len(games) == 1 else f"{'this build' if i == 0 else 'before'} ({games[i]}): ", game_runs, names,
              rounds)


if __name__ == "__main__":
    main()
