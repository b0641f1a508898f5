#!/usr/bin/env bash
# How a level's cost grows with its track objects, measured from outside the program: the autopilot plays
# one level of an assets copy (bench/denser_level.py) whose first level is level 5 alone, or with 2, 10 or 100
# copies of every track object, or 1,000 gold pickups at one spot. Each run is timed from exec to exit
# (bench/density_runs.py); the runs take turns, ROUNDS times, so that a change in the machine's load falls on
# all of them alike. Printed for each, as medians over the rounds: the wall time, the processor time (user +
# system), the game time it simulated (its summary line's frames at 1/30 s), "x real time", the cost per frame
# against level 5 alone, each also net of a run that stops after its first frame, and the peak resident memory.
#
# Then the facade against raw Bullet (physics_bench, the two sides interleaved in one run, the ratio of their
# medians at each size), and a 100-level autoplay of the shipped levels with --measure (the slowest level and
# the busiest frame, timed inside the program), and each frame of play by its least time over five such runs
# (bench/busiest_frame.py). The machine's load (uptime) is printed before and after each
# part: on a shared machine the figures move with it.
#
#   bench/density.sh [BUILD_DIR] [ROUNDS] [BEFORE_GAME]     default build/release, 5 rounds
#
# BEFORE_GAME: another build's game binary (the code before a change, say). It plays every density run right
# after this build's, in the same turns, and the 100-level autoplay after this build's; its figures are
# printed after this build's, marked "before".
set -euo pipefail

build=${1:-build/release}
rounds=${2:-5}
before=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
assets="$here/../assets"
game="$build/app/fistline"
bench="$build/bench/physics_bench"
for p in "$game" "$bench" ${before:+"$before"}; do [ -x "$p" ] || { echo "density.sh: $p is missing; build it first"; exit 1; }; done
[ -x /usr/bin/time ] || { echo "density.sh: /usr/bin/time is missing (Debian package 'time')"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

load() { echo "load: $(uptime | sed 's/.*load average: //')  ($1)"; }

# name, then the arguments of denser_level.py after ASSETS COPY
cases=(x1:1 x2:2 x10:10 x100:100 spot1000:"1000 --spot")
for c in "${cases[@]}"; do
  name=${c%%:*}
  # shellcheck disable=SC2086
  python3 "$here/denser_level.py" "$assets" "$tmp/$name" ${c#*:}
done

echo "== track density: level 5 and its denser copies, one level each, $rounds rounds taking turns"
load before
python3 "$here/density_runs.py" "$game${before:+,$before}" "$tmp" "$rounds" "${cases[@]%%:*}"
load after

echo
echo "== physics facade against raw Bullet (physics_bench, interleaved, 5 repetitions)"
load before
"$bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_format=json --benchmark_out="$tmp/bench.json" --benchmark_out_format=json >/dev/null 2>&1
load after
python3 - "$tmp/bench.json" <<'EOF'
import json, statistics, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    side, n = b["run_name"].split("/")[0], int(b["run_name"].split("/")[1])
    runs.setdefault((side, n), []).append(b["real_time"])
for n in sorted({n for _, n in runs}):
    facade = statistics.median(runs[("Facade", n)])
    raw = statistics.median(runs[("Raw", n)])
    spread = f"{min(runs[('Facade', n)]) / max(runs[('Raw', n)]):.2f}-{max(runs[('Facade', n)]) / min(runs[('Raw', n)]):.2f}"
    print(f"{n:6} bodies: facade {facade:9.1f} us  raw {raw:9.1f} us  ratio {facade / raw:.2f} x  (extremes {spread})")
EOF

echo
echo "== the shipped levels: a 100-level autoplay, seed 3, measured inside the program"
autoplay() {  # game, label
  rm -f "$tmp/save.db"* "$tmp/events.jsonl"
  load before
  /usr/bin/time -f "wall %e s, peak %M kB" -o "$tmp/time" "$1" --headless --autoplay --levels 100 --seed 3 \
    --measure --assets "$assets" --save "$tmp/save.db" --events "$tmp/events.jsonl" 2>"$tmp/measure" >/dev/null
  load after
  echo "$2"
  grep '^measure:' "$tmp/measure"
  cat "$tmp/time"
}
autoplay "$game" "this build ($game):"
if [ -n "$before" ]; then
  echo
  autoplay "$before" "before ($before):"
fi

echo
echo "== the busiest frame of play: each frame's least processor time over 5 runs of the 100 levels"
load before
python3 "$here/busiest_frame.py" "$game${before:+,$before}" --runs 5 --assets "$assets"
load after
