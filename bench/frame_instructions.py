#!/usr/bin/env python3
"""The costliest frames of a seeded autoplay run, by the instructions the main thread ran in each.

  bench/frame_instructions.py GAME_BINARY [--levels N] [--seed S] [--assets DIR] [--top K] [--out DIR]

A frame's time moves with the machine (another program on the core, the virtual machine's own pauses), so the
busiest frame by the processor clock is a different one in every run. Its instructions do not move. This plays
the run twice: once natively with `--measure --frame-log`, which says what every frame of the run was (its
level, how long after the tap, the game state, the physics steps, the objects made and destroyed), and once
under callgrind, which writes the instructions of each frame (`Engine::Frame`, dumped as it is entered and as
it is left) to a file of its own; the files are read and deleted as they come, so a long run needs little disk.
The two runs play the same frames (the run is seeded and counts frames, not the clock). Prints the K costliest
frames of play, the costliest frames that built a scene, and the spread of all frames of play; `frames.txt`
(the frame log) and `instructions.txt` (run frame, instructions) stay in the output folder.

Under callgrind the run is some 50 times slower: 100 levels take about an hour on one core.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

FRAME = 'engine::Engine::Frame(double)'
DUMP = re.compile(r'^cg\.out\.(\d+)-01$')


def summary_of(path):
    with open(path, errors='replace') as f:
        for _ in range(60):
            line = f.readline()
            if not line:
                break
            if line.startswith('summary:'):
                return int(line.split()[1])
    return None


def harvest(folder, done, counts):
    """Reads the main thread's finished dumps (all but the newest while the run goes on) and deletes them."""
    parts = sorted((int(m.group(1)), name) for name in os.listdir(folder) if (m := DUMP.match(name)))
    if not done:
        parts = parts[:-2]
    for part, name in parts:
        path = os.path.join(folder, name)
        value = summary_of(path)
        if value is None and not done:
            continue
        counts[part] = value or 0
        os.remove(path)
    for name in os.listdir(folder):  # the other threads' dumps: their work is not the frame's
        if name.startswith('cg.out.') and not DUMP.match(name) and (done or not name.endswith('-01')):
            os.remove(os.path.join(folder, name))


def read_log(path):
    rows = {}
    with open(path) as f:
        header = f.readline().split()
        for line in f:
            row = dict(zip(header, line.split()))
            rows[int(row['run_frame'])] = row
    return rows


def describe(row):
    seconds = int(row['level_frame']) / 30
    state = row['state_before'] if row['state_before'] == row['state_after'] else \
        f"{row['state_before']} -> {row['state_after']}"
    steps = int(row['physics_steps'])
    return (f"frame {row['run_frame']} of the run, level {row['level']}, {seconds:.2f} s after the tap "
            f"(frame {row['level_frame']}), {state}, {steps} physics step{'' if steps == 1 else 's'}, "
            f"objects +{row['objects_created']} -{row['objects_destroyed']}, native {float(row['cpu_us']) / 1000:.3f} ms")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('game')
    ap.add_argument('--levels', type=int, default=100)
    ap.add_argument('--seed', type=int, default=3)
    ap.add_argument('--assets')
    ap.add_argument('--top', type=int, default=10)
    ap.add_argument('--out')
    args = ap.parse_args()
    out = args.out or tempfile.mkdtemp(prefix='frame-instructions-')
    os.makedirs(out, exist_ok=True)
    run = [os.path.abspath(args.game), '--headless', '--autoplay', '--measure', '--seed', str(args.seed),
           '--levels', str(args.levels)]
    if args.assets:
        run += ['--assets', args.assets]

    def fresh_save(tag):
        folder = tempfile.mkdtemp(prefix=f'save-{tag}-', dir=out)
        return ['--save', os.path.join(folder, 's.db'), '--events', os.path.join(folder, 'e.jsonl')]

    log = os.path.join(out, 'frames.txt')
    subprocess.run(run + ['--frame-log', log] + fresh_save('native'), check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    rows = read_log(log)

    dumps = os.path.join(out, 'dumps')
    os.makedirs(dumps, exist_ok=True)
    grind = ['valgrind', '--tool=callgrind', '--separate-threads=yes', f'--dump-before={FRAME}',
             f'--dump-after={FRAME}', '--dump-instr=no', '--dump-line=no', '--compress-strings=yes',
             f'--callgrind-out-file={dumps}/cg.out']
    counts = {}
    started = time.time()
    with open(os.path.join(out, 'callgrind.log'), 'w') as grind_log:
        proc = subprocess.Popen(grind + run + fresh_save('callgrind'), stdout=subprocess.DEVNULL, stderr=grind_log)
        while proc.poll() is None:
            harvest(dumps, False, counts)
            time.sleep(2)
    harvest(dumps, True, counts)
    if proc.returncode != 0:
        sys.exit(f'the run under callgrind failed (exit {proc.returncode}); see {out}/callgrind.log')

    # Part 1 is the start-up; then each frame is one part (entered to left) and the loop's own work between
    # two frames another: frame k is part 2k + 2.
    frames = {(part - 2) // 2: n for part, n in counts.items() if part >= 2 and part % 2 == 0}
    with open(os.path.join(out, 'instructions.txt'), 'w') as f:
        for frame in sorted(frames):
            f.write(f'{frame} {frames[frame]}\n')
    missing = [k for k in rows if k not in frames]
    if missing:
        print(f'warning: {len(missing)} frames of the log have no count (first {missing[0]})')

    def ranked(kind):
        return sorted(((frames[k], k) for k, row in rows.items() if row['kind'] == kind and k in frames),
                      reverse=True)

    play = ranked('play')
    print(f'{args.levels} levels, seed {args.seed}: {len(frames)} frames, {len(play)} of play; '
          f'{time.time() - started:.0f} s under callgrind')
    if play:
        values = sorted(n for n, _ in play)

        def at(share):
            return values[min(len(values) - 1, int(share * len(values)))]
        print(f'frames of play: median {at(0.5):,}, 99th percentile {at(0.99):,}, 99.9th {at(0.999):,}, '
              f'costliest {values[-1]:,} instructions')
    print(f'the {args.top} costliest frames of play:')
    for i, (n, k) in enumerate(play[:args.top]):
        print(f'{i + 1:>3}. {n:>11,} instructions: {describe(rows[k])}')
    print('the costliest frames that built the next scene:')
    for n, k in ranked('load')[:3]:
        print(f'     {n:>11,} instructions: {describe(rows[k])}')
    print(f'(frame log and counts in {out})')


if __name__ == '__main__':
    main()
