#!/usr/bin/env bash
# Times the game's start-up beside the bare SDL2 yardstick: each runs N times to its first presented frame,
# under the current display or a private Xvfb when there is none. Prints, for each, the median time to the
# first frame as the program reports it, the median wall time of the whole run (start to exit, from outside)
# and the peak resident memory (from /usr/bin/time -v); the game's first run, which builds the shaders that its
# later starts load from the program cache beside the save file, is also shown on its own. Then it plays a level
# in the window (a script taps StartLevel and steers for 10 s) and prints that run's peak memory, the most draw
# calls of a frame and the median and longest frame time (`--measure-frames`), and the stripped program plus
# assets size.
#
#   bench/startup.sh [BUILD_DIR] [N]     default build/release, 21 runs
set -euo pipefail

build=${1:-build/release}
runs=${2:-21}
game="$build/app/fistline"
yard="$build/bench/yardstick"
for p in "$game" "$yard"; do [ -x "$p" ] || { echo "startup.sh: $p is missing; build it first"; exit 1; }; done
[ -x /usr/bin/time ] || { echo "startup.sh: /usr/bin/time is missing (Debian package 'time')"; exit 1; }

tmp=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
# shellcheck source=bench/display.sh
. "$(dirname "$0")/display.sh"
use_display "$tmp"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run of a program, appended to its figures. It starts after a short pause, so that the X server and the
# machine have finished with the run before it (a window's teardown overlapped the next start otherwise).
run_once() {
  local name=$1
  shift
  local start end
  sleep 0.2
  start=$(date +%s.%N)
  /usr/bin/time -v -o "$tmp/$name.time" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }' >>"$tmp/$name.wall"
  sed -n 's/^startup: \([0-9.]*\) ms.*/\1/p' "$tmp/$name.out" >>"$tmp/$name.first"
  sed -n 's/.*Maximum resident set size (kbytes): \([0-9]*\).*/\1/p' "$tmp/$name.time" >>"$tmp/$name.rss"
}

report() {
  local name=$1
  printf "%-10s first frame %8.1f ms   whole run %8.1f ms   peak RSS %7.1f MiB   (median of %d)\n" "$name" \
    "$(median <"$tmp/$name.first")" "$(median <"$tmp/$name.wall")" \
    "$(awk '{ if ($1 > m) m = $1 } END { print m / 1024 }' "$tmp/$name.rss")" "$runs"
}

# The two take turns, so that a change in the machine's load falls on both alike.
for name in yardstick fistline; do : >"$tmp/$name.first"; : >"$tmp/$name.wall"; : >"$tmp/$name.rss"; done
for i in $(seq "$runs"); do
  run_once yardstick "$yard"
  run_once fistline "$game" --measure-startup --screen 540x960 --save "$tmp/save.db" --events "$tmp/events.jsonl"
done
report yardstick
report fistline
printf "%-10s first frame %.2f x the yardstick's\n" fistline \
  "$(awk -v g="$(median <"$tmp/fistline.first")" -v y="$(median <"$tmp/yardstick.first")" 'BEGIN { print g / y }')"
# The first of those runs had no program cache beside its save file yet: it built the shaders and kept them.
printf "%-10s first start without the program cache %8.1f ms (the runs after it load the kept shaders)\n" fistline \
  "$(head -1 "$tmp/fistline.first")"

# A played level: the start screen, the tap on StartLevel, then 10 s of steering from side to side.
cat >"$tmp/play.txt" <<'SCRIPT'
0.5 press StartLevel
1.0 down 270 300
2.0 move 150 300
3.0 move 390 300
4.0 move 270 300
5.0 move 120 300
6.0 move 420 300
7.0 move 270 300
8.0 move 200 300
9.0 move 340 300
10.5 up
SCRIPT
/usr/bin/time -v -o "$tmp/play.time" "$game" --measure-frames --input "$tmp/play.txt" --seconds 11 --screen 540x960 \
  --save "$tmp/play.db" --events "$tmp/play.jsonl" >"$tmp/play.out" 2>"$tmp/play.err"
grep -q '"event":"level_started"' "$tmp/play.jsonl" || echo "startup.sh: the played run never started a level"
printf "%-10s playing    peak RSS %7.1f MiB   %s\n" fistline \
  "$(sed -n 's/.*Maximum resident set size (kbytes): \([0-9]*\).*/\1/p' "$tmp/play.time" | awk '{ print $1 / 1024 }')" \
  "$(sed -n 's/^frames: //p' "$tmp/play.out")"

assets=$(cd "$(dirname "$0")/.." && pwd)/assets
strip -o "$tmp/fistline.stripped" "$game"
program=$(stat -c %s "$tmp/fistline.stripped")
data=$(du -sb "$assets" | cut -f1)
printf "%-10s size       stripped program %.2f MB + assets %.2f MB = %.2f MB\n" fistline \
  "$(awk -v b="$program" 'BEGIN { print b / 1e6 }')" "$(awk -v b="$data" 'BEGIN { print b / 1e6 }')" \
  "$(awk -v a="$program" -v b="$data" 'BEGIN { print (a + b) / 1e6 }')"
