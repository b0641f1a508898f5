#!/usr/bin/env bash
# The card screen's budgets measured from outside the program: each figure is the difference between two
# runs of bench/cards_outside (built with the benchmarks), each timed by hyperfine from exec to exit, the
# two taking turns round after round so a change in the machine's load falls on both. The difference
# divided by the number of repeats is the cost of one; the median over the rounds is printed, the range
# beside it, and the load (uptime) before and after.
#
#   opening the card screen: K opens (then the level again) against K level reloads; the difference is the
#     screen's building, its first frame with 100 card views and its teardown when the level comes back,
#     so it is an upper bound of the opening alone (budget 3 ms)
#   the busiest frame of a 50-card reveal from its close control on: K reveals played up to that frame
#     against K played up to the frame before, each reusing the views of the screen's first reveal (the
#     busiest is found first from the reveal's frame times; budget 0.66 ms)
#   Save() of the collection with 100 cards against raw SQLite writes of the same texts: K of each against
#     none (budget 1.2 x)
#
#   bench/cards_outside.sh [BUILD_DIR] [ROUNDS] [BEFORE_DIR]     default build/release, 10 rounds
#
# BEFORE_DIR: another build of bench/cards_outside (older code, say); its runs join the same turns and its
# figures are printed beside, as "before".
set -euo pipefail

build=${1:-build/release}
rounds=${2:-10}
before=${3:-}
prog="$build/bench/cards_outside"
maker="$build/bench/card_screen_bench"
for p in "$prog" "$maker" ${before:+"$before/bench/cards_outside"}; do
  [ -x "$p" ] || { echo "cards_outside.sh: $p is missing; build it first"; exit 1; }
done
old=${before:+"$before/bench/cards_outside"}
command -v hyperfine >/dev/null || { echo "cards_outside.sh: hyperfine is missing (scripts/install-deps)"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
FISTLINE_ASSETS="$(cd "$(dirname "$0")/.." && pwd)/assets" "$maker" --make-assets "$tmp/assets"
export FISTLINE_BENCH_DIR="$tmp"

load() { uptime | sed 's/.*load average: //'; }

# turns and per_one: the runs in turns and the figure per repeat (bench/outside_turns.sh).
# shellcheck source=bench/outside_turns.sh
source "$(dirname "$0")/outside_turns.sh"

echo "load before: $(load)"

open_k=100
turns open "$prog levels $tmp/assets $open_k" "$prog open $tmp/assets $open_k" \
  ${old:+"$old levels $tmp/assets $open_k" "$old open $tmp/assets $open_k"}
echo "opening the card screen with 100 cards (and leaving it): $(per_one open $open_k)   budget 3 ms   (load: $(load))"
[ -z "$old" ] || echo "  before: $(per_one open $open_k 1)"

# The busiest frame by the reveal's own frame times (only to choose it; the figure comes from outside), among
# the frames from the close control's showing on: there the reveals can reuse the views of the screen's first
# one (reveal-reusing, with the canvas off meanwhile and the memory swept), so that a repeat costs about 0.4 ms
# besides the frame. Played whole, each repeat would make 50 views (some 6 ms of frames), and a run's processor
# time varies by 10 to 20 % on a busy machine: that variance alone was several ms a frame. Reused, 1,000
# repeats bring a run's variance to some 0.07 ms a frame at load 40 (medians over the rounds within about
# 0.1 ms of each other; on a quiet machine a few times finer).
# The purchase frame (1) cannot be told apart so: most of its work is removing the views the reveal before
# made, and every repeat of every run has to make and remove them once. Its own-clock time is printed.
"$prog" frames-reusing "$tmp/assets" 9 2>"$tmp/frames.txt"
close=$(grep -v hurried "$tmp/frames.txt" | sed -n 's/^frame \([0-9]*\):.*/\1/p' | awk '$1 > 1' | head -1)
busiest=$(grep -v hurried "$tmp/frames.txt" | sed -n 's/^frame \([0-9]*\): median \([0-9.]*\) ms.*/\2 \1/p' |
  awk -v from="$close" '$2 >= from' | sort -rn | head -1 | cut -d' ' -f2)
"$prog" frames "$tmp/assets" 9 2>"$tmp/whole.txt"
echo "the reveal's frames by its own processor clock, busiest first (median, slowest; 9 reveals played whole):"
grep -v hurried "$tmp/whole.txt" | sort -t' ' -k4 -rn | head -3 | sed 's/^/  /'
reveal_k=1000
# A build of older code may lack the reusing mode: it then plays its reveals whole (fewer, and so coarser).
old_mode=reveal-reusing old_k=$reveal_k
if [ -n "$old" ] && ! "$old" reveal-reusing "$tmp/assets" 1 0 2>/dev/null; then old_mode=reveal old_k=60; fi
turns reveal "$prog reveal-reusing $tmp/assets $((busiest - 1)) $reveal_k" "$prog reveal-reusing $tmp/assets $busiest $reveal_k" \
  ${old:+"$old $old_mode $tmp/assets $((busiest - 1)) $old_k" "$old $old_mode $tmp/assets $busiest $old_k"}
echo "the busiest frame of a 50-card reveal after its purchase (frame $busiest of $(wc -l <"$tmp/frames.txt")): $(per_one reveal $reveal_k)   budget 0.66 ms   (load: $(load))"
[ -z "$old" ] || echo "  before ($old_mode): $(per_one reveal $old_k 1)"

save_k=2000
turns save "$prog save 0" "$prog save $save_k" "$prog raw 0" "$prog raw $save_k" \
  ${old:+"$old save 0" "$old save $save_k"}
python3 - "$tmp/save.rounds" "$save_k" <<'PY'
import statistics, sys
k = int(sys.argv[2])
rows = [[float(x) for x in l.split()] for l in open(sys.argv[1])]
for i, clock in ((0, "processor"), (1, "wall clock")):
    # each command's two figures: [save 0, save K, raw 0, raw K] at 2 * command + i
    save = [(r[2 + i] - r[0 + i]) / k * 1e6 for r in rows]
    raw = [(r[6 + i] - r[4 + i]) / k * 1e6 for r in rows]
    ratios = sorted(s / r for s, r in zip(save, raw))
    print(f"Save() {statistics.median(save):.1f} us against raw SQLite {statistics.median(raw):.1f} us: "
          f"{statistics.median(ratios):.2f} x (rounds {ratios[0]:.2f} to {ratios[-1]:.2f}) by {clock}   budget 1.2 x")
    if len(rows[0]) > 8:
        old = [(r[10 + i] - r[8 + i]) / k * 1e6 for r in rows]
        print(f"  before: Save() {statistics.median(old):.1f} us")
PY
echo "load after: $(load)"
