#!/usr/bin/env bash
# The card screen in a window with 100 cards in the catalogue: a copy of the assets whose catalogue repeats
# the shipped cards up to 100 (written by card_screen_bench --make-assets), a script that opens the card
# screen, scrolls nowhere and strikes the training enemy, and the most draw calls of a frame and the frame
# times as --measure-frames reports them. Budget: 60 draw calls. Runs under the current display or a private
# Xvfb when there is none; prints the machine's load beside the figure.
#
#   bench/cards_window.sh [BUILD_DIR]     default build/release
set -euo pipefail

build=${1:-build/release}
game="$build/app/fistline"
maker="$build/bench/card_screen_bench"
for p in "$game" "$maker"; do [ -x "$p" ] || { echo "cards_window.sh: $p is missing; build it first"; exit 1; }; done

tmp=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
# shellcheck source=bench/display.sh
. "$(dirname "$0")/display.sh"
use_display "$tmp"

FISTLINE_ASSETS="$(cd "$(dirname "$0")/.." && pwd)/assets" "$maker" --make-assets "$tmp/assets"
cat >"$tmp/cards.txt" <<'SCRIPT'
1.0 press OpenCards
3.0 press TrainingEnemy
3.5 press TrainingEnemy
4.0 press Card5
5.0 press CloseCardPanel
SCRIPT
"$game" --assets "$tmp/assets" --measure-frames --input "$tmp/cards.txt" --seconds 7 --screen 540x960 \
  --save "$tmp/cards.db" --events "$tmp/cards.jsonl" >"$tmp/cards.out" 2>"$tmp/cards.err"
printf "card screen, 100 cards: %s   (load: %s)\n" "$(sed -n 's/^frames: //p' "$tmp/cards.out")" "$(uptime | sed 's/.*load average: //')"
