#!/usr/bin/env bash
# Times the game's start-up beside the bare SDL2 yardstick: each runs N times to its first presented frame,
# under the current display or a private Xvfb when there is none. Prints, for each, the median time to the
# first frame as the program reports it, the median wall time of the whole run (start to exit, from outside)
# and the peak resident memory (from /usr/bin/time -v).
#
#   bench/startup.sh [BUILD_DIR] [N]     default build/release, 10 runs
set -euo pipefail

build=${1:-build/release}
runs=${2:-10}
game="$build/app/fistline"
yard="$build/bench/yardstick"
for p in "$game" "$yard"; do [ -x "$p" ] || { echo "startup.sh: $p is missing; build it first"; exit 1; }; done
[ -x /usr/bin/time ] || { echo "startup.sh: /usr/bin/time is missing (Debian package 'time')"; exit 1; }

tmp=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$tmp/display")"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
  local name=$1
  shift
  : >"$tmp/$name.first"
  : >"$tmp/$name.wall"
  : >"$tmp/$name.rss"
  for i in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    /usr/bin/time -v -o "$tmp/$name.time" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err"
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }' >>"$tmp/$name.wall"
    sed -n 's/^startup: \([0-9.]*\) ms.*/\1/p' "$tmp/$name.out" >>"$tmp/$name.first"
    sed -n 's/.*Maximum resident set size (kbytes): \([0-9]*\).*/\1/p' "$tmp/$name.time" >>"$tmp/$name.rss"
  done
  printf "%-10s first frame %8.1f ms   whole run %8.1f ms   peak RSS %7.1f MiB   (median of %d)\n" "$name" \
    "$(median <"$tmp/$name.first")" "$(median <"$tmp/$name.wall")" \
    "$(awk '{ if ($1 > m) m = $1 } END { print m / 1024 }' "$tmp/$name.rss")" "$runs"
}

measure yardstick "$yard"
measure fistline "$game" --measure-startup --screen 540x960 --save "$tmp/save.db" --events "$tmp/events.jsonl"
