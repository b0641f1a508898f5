#!/usr/bin/env bash
# Times the game's start-up beside the bare SDL2 yardstick: each runs N times to its first presented frame,
# taking turns, under the current display or a private Xvfb when there is none. Both are started by
# bench/exec_timer, which reads the clock right before it executes the program and subtracts it from the instant
# the program names for its first presented frame: the time from exec, the dynamic loader and the static
# initialisers included. Prints, for each, the median of that, the median time the program reports from its own
# start (its first static initialiser) and the peak resident memory (the kernel's, through wait4); the game's
# first run, which builds the shaders that its later starts load from the program cache beside the save file, is
# also shown on its own. Then it plays a level in the window (a script taps StartLevel and steers for 10 s) and
# prints that run's peak memory, the most draw calls of a frame and the median and longest frame time
# (`--measure-frames`), and the stripped program plus assets size. The machine's load (uptime) is printed
# before and after the start-up runs.
#
#   bench/startup.sh [BUILD_DIR] [N]     default build/release, 21 runs
set -euo pipefail

build=${1:-build/release}
runs=${2:-21}
game="$build/app/fistline"
yard="$build/bench/yardstick"
timer="$build/bench/exec_timer"
for p in "$game" "$yard" "$timer"; do [ -x "$p" ] || { echo "startup.sh: $p is missing; build it first"; exit 1; }; done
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
  sleep 0.2
  "$timer" "$@" >"$tmp/$name.timer" 2>"$tmp/$name.out" || true
  sed -n 's/^exec-to-frame: \([0-9.]*\) ms.*/\1/p' "$tmp/$name.timer" >>"$tmp/$name.exec"
  sed -n 's/^startup: \([0-9.]*\) ms.*/\1/p' "$tmp/$name.out" >>"$tmp/$name.first"
  sed -n 's/.*peak-rss: \([0-9]*\) kB.*/\1/p' "$tmp/$name.timer" >>"$tmp/$name.rss"
}

report() {
  local name=$1
  printf "%-10s from exec %8.1f ms   from its own start %8.1f ms   peak RSS %7.1f MiB   (median of %d)\n" "$name" \
    "$(median <"$tmp/$name.exec")" "$(median <"$tmp/$name.first")" \
    "$(awk '{ if ($1 > m) m = $1 } END { print m / 1024 }' "$tmp/$name.rss")" "$(wc -l <"$tmp/$name.exec")"
}

# The two take turns, so that a change in the machine's load falls on both alike.
for name in yardstick fistline; do : >"$tmp/$name.exec"; : >"$tmp/$name.first"; : >"$tmp/$name.rss"; done
echo "load before: $(uptime)"
for i in $(seq "$runs"); do
  run_once yardstick "$yard"
  run_once fistline "$game" --measure-startup --screen 540x960 --save "$tmp/save.db" --events "$tmp/events.jsonl"
done
echo "load after:  $(uptime)"
report yardstick
report fistline
ratio() { awk -v g="$(median <"$tmp/fistline.$1")" -v y="$(median <"$tmp/yardstick.$1")" 'BEGIN { print g / y }'; }
printf "%-10s from exec %.2f x the yardstick's (from its own start %.2f x)\n" fistline "$(ratio exec)" "$(ratio first)"
# The first of those runs had no program cache beside its save file yet: it built the shaders and kept them.
printf "%-10s first start without the program cache %8.1f ms from exec (the runs after it load the kept shaders)\n" \
  fistline "$(head -1 "$tmp/fistline.exec")"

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
