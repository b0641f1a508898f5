#!/usr/bin/env bash
# The busiest frame of play measured from outside the program. A seeded autoplay with --measure names its
# busiest frame of play (by the main thread's processor clock, only to choose it); bench/frame_outside then
# replays that frame K times in copies of one run (see its source) and hyperfine times each run from exec to
# exit, taking turns with the same run whose copies stop just before the frame, round after round, so a change
# in the machine's load falls on both. The difference over K is the frame's cost; the median over the rounds is
# printed with the range, by the processor time the kernel counts for the run and its copies and by wall clock.
# An ordinary frame one second earlier is measured the same way beside it, for scale. The load (uptime) is
# printed before and after.
#
#   bench/frame_outside.sh [BUILD_DIR] [ROUNDS] [LEVELS] [SEED] [BEFORE_DIR] [FRAME]
#     default build/release, 10 rounds, the busiest frame of a 5-level run of seed 3
#
# FRAME: replay that frame of the run instead (say the costliest by instructions, which
# bench/frame_instructions.py names: the clock's choice moves with the machine's pauses).
#
# BEFORE_DIR: another build (older code, say); its frame_outside joins the same turns, replaying the same frame
# (the run must reach the same moment there: the game's behaviour is the same, only its cost moved), and its
# figures are printed beside, as "before".
set -Eeuo pipefail
trap 'echo "frame_outside.sh: failed at line $LINENO" >&2' ERR

build=${1:-build/release}
rounds=${2:-10}
levels=${3:-5}
seed=${4:-3}
before=${5:-}
chosen=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
assets="$here/../assets"
game="$build/app/fistline"
prog="$build/bench/frame_outside"
old=${before:+"$before/bench/frame_outside"}
for p in "$game" "$prog" ${old:+"$old"}; do [ -x "$p" ] || { echo "frame_outside.sh: $p is missing; build it first"; exit 1; }; done
command -v hyperfine >/dev/null || { echo "frame_outside.sh: hyperfine is missing (scripts/install-deps)"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
load() { uptime | sed 's/.*load average: //'; }

echo "load before: $(load)"
if [ -n "$chosen" ]; then
  frame=$chosen
  level=$("$prog" "$assets" "$seed" "$frame" 0 2>&1 >/dev/null | sed -n 's/^frame_outside: frame [0-9]* at level \([0-9]*\) .*/\1/p')
  [ -n "$level" ] || { echo "frame_outside.sh: the replay does not reach frame $frame"; exit 1; }
  echo "the frame chosen: frame $frame of the run, at level $level"
else
# The frame to replay: the one --measure names among the run's busiest most often over three runs (on a shared
# machine a single run's busiest is often an ordinary frame the system interrupted).
for _ in 1 2 3; do
  rm -f "$tmp/save.db"* "$tmp/events.jsonl"
  "$game" --headless --autoplay --levels "$levels" --seed "$seed" --measure --assets "$assets" \
    --save "$tmp/save.db" --events "$tmp/events.jsonl" 2>>"$tmp/measure" >/dev/null
done
named=$(grep '^measure: busiest frame [0-9]*:' "$tmp/measure" | python3 -c '
import collections, re, sys
seen = collections.defaultdict(list)
for line in sys.stdin:
    m = re.search(r": ([0-9.]+) ms .*, frame ([0-9]+) of the run,", line)
    seen[m.group(2)].append((float(m.group(1)), re.sub(r"^measure: busiest frame [0-9]+: ", "", line.strip())))
frame = max(seen, key=lambda f: (len(seen[f]), sum(c for c, _ in seen[f])))
print(f"{len(seen[frame])} of 3 runs; {max(seen[frame])[1]}")
')
frame=$(sed -n 's/.*, frame \([0-9]*\) of the run,.*/\1/p' <<<"$named")
level=$(sed -n 's/.* at level \([0-9]*\), frame.*/\1/p' <<<"$named")
if [ -z "$frame" ] || [ -z "$level" ]; then echo "frame_outside.sh: no busiest frame in the --measure output"; exit 1; fi
echo "the busiest frame of play of $levels levels, seed $seed, by the program's own clock (named among the five"
echo "busiest in $named)"
fi
ordinary=$((frame - 30))

# The replays must reach the moment --measure named.
reached=$("$prog" "$assets" "$seed" "$frame" 0 2>&1 >/dev/null | grep '^frame_outside: frame')
grep -q "at level $level of the run (playing" <<<"$reached" ||
  { echo "frame_outside.sh: the replay does not reach level $level at frame $frame: $reached"; exit 1; }

# turns and per_one: the runs in turns and the figure per repeat (bench/outside_turns.sh).
# shellcheck source=bench/outside_turns.sh
source "$here/outside_turns.sh"

k=200
for f in "$frame" "$ordinary"; do
  turns "f$f" "$prog $assets $seed $f $k stop" "$prog $assets $seed $f $k" \
    ${old:+"$old $assets $seed $f $k stop" "$old $assets $seed $f $k"}
done
echo "the busiest frame (frame $frame of the run), $k replays a run: $(per_one "f$frame" $k 0)   budget 0.4 ms at rest"
[ -z "$old" ] || echo "  before: $(per_one "f$frame" $k 1)"
echo "an ordinary frame a second earlier (frame $ordinary): $(per_one "f$ordinary" $k 0)"
[ -z "$old" ] || echo "  before: $(per_one "f$ordinary" $k 1)"
echo "load after: $(load)"
