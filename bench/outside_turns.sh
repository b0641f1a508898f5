# shellcheck shell=bash disable=SC2154
# Shell functions of the scripts that time runs of a program from outside (cards_outside.sh, frame_outside.sh):
# sourced, they read the caller's $tmp (a scratch folder) and $rounds.

# turns NAME COMMAND...: ROUNDS rounds of three runs of each command, in turns; writes one line per round
# to $tmp/NAME.rounds: for each command in the order given, its mean processor seconds (user + system, as
# the kernel counts them for the process: time the machine gave to other programs does not count) and its
# mean wall-clock seconds, both from exec to exit.
turns() {
  local name="$1"
  shift
  : >"$tmp/$name.rounds"
  for _ in $(seq "$rounds"); do
    hyperfine -N --style none --warmup 1 --runs 3 --export-json "$tmp/$name.json" "$@" >/dev/null 2>&1
    python3 - "$tmp/$name.json" >>"$tmp/$name.rounds" <<'PY'
import json, sys
print(*(f"{c['user'] + c['system']} {c['mean']}" for c in json.load(open(sys.argv[1]))["results"]))
PY
  done
}

# per_one NAME K [PAIR]: the median over the rounds of (second - first) / K in ms of the PAIR-th pair of
# commands (0, the default, is the first two), by processor time and by wall clock, each with its range.
per_one() {
  python3 - "$tmp/$1.rounds" "$2" "${3:-0}" <<'PY'
import statistics, sys
k, pair = int(sys.argv[2]), int(sys.argv[3])
rows = [[float(x) for x in l.split()] for l in open(sys.argv[1])]
def show(i):
    at = 4 * pair + i
    d = sorted((r[at + 2] - r[at]) / k * 1e3 for r in rows)
    return f"{statistics.median(d):.3f} ms (rounds {d[0]:.3f} to {d[-1]:.3f})"
print(f"{show(0)} processor, {show(1)} wall clock")
PY
}
