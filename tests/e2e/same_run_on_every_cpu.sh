#!/usr/bin/env bash
# The same seeded autoplay on two or more builds of the game (x86-64 and arm64 under qemu): the summary line,
# the event log and the save file's rows must be the same on all of them. Our own code is built without fused
# multiply-adds (-ffp-contract=off), so only the platform's libraries (Bullet, libm) could make a CPU round
# differently; a difference here means such rounding has reached what the game decides.
#
#   same_run_on_every_cpu.sh [--seed N] [--levels N] PROGRAM...
#   An arm64 PROGRAM runs through qemu-aarch64-static (binfmt_misc is not needed).
set -euo pipefail

seed=3
levels=3
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed=$2; shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { echo "usage: same_run_on_every_cpu.sh [--seed N] [--levels N] PROGRAM PROGRAM..."; exit 2; }
command -v sqlite3 >/dev/null || { echo "FAIL: sqlite3 is missing (scripts/install-deps installs it)"; exit 1; }
assets=$(cd "$(dirname "$0")/../../assets" && pwd)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

run() {
  local program=$1 out=$2
  local -a launch=("$program")
  # The ELF header's machine field: 183 is aarch64.
  if [ "$(od -An -j18 -N2 -tu2 "$program" | tr -d ' ')" = 183 ]; then
    launch=(qemu-aarch64-static "$program")
  fi
  mkdir -p "$out"
  "${launch[@]}" --headless --autoplay --levels "$levels" --seed "$seed" --assets "$assets" \
    --save "$out/save.db" --events "$out/events.jsonl" >"$out/stdout" 2>"$out/stderr" ||
    { echo "FAIL: $program exited with $? (stderr: $(tail -3 "$out/stderr"))"; exit 1; }
  tail -1 "$out/stdout" >"$out/summary"
  sqlite3 "$out/save.db" "SELECT key, kind, quote(value) FROM prefs ORDER BY key" >"$out/rows"
}

programs=("$@")
i=0
for program in "${programs[@]}"; do
  run "$program" "$tmp/$i"
  i=$((i + 1))
done

status=0
for j in $(seq 1 $((i - 1))); do
  for part in summary events.jsonl rows; do
    if ! cmp -s "$tmp/0/$part" "$tmp/$j/$part"; then
      echo "FAIL: $part differs between ${programs[0]} and ${programs[$j]} (seed $seed, $levels levels):"
      diff "$tmp/0/$part" "$tmp/$j/$part" | head -10
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "PASS: seed $seed, $levels levels, the same on $i builds: $(cat "$tmp/0/summary")"
exit $status
