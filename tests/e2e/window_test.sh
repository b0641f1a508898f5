#!/usr/bin/env bash
# The game in a real window on a virtual X display, played with real X input events (xdotool) and checked on
# screenshots (ImageMagick): the start screen, the card screen and back, the settings opened and toggled on the
# start screen, a run started by a press and a drag, the pause panel's switch and loudspeaker turned off, the completion panel after the C key (with the development
# keys) with its prize unhidden by the cursor hand, and a clean exit on Escape. The labels of two gates side by side
# never overlap on screen in any frame drawn (checked on the boxes the program reports with --label-boxes, by
# label_boxes_check.awk). Exit 77 (skipped) only when Xvfb is not installed.
#
#   window_test.sh PROGRAM [SHOTS_DIR]   SHOTS_DIR: also keep small PNGs of the start screen, the card screen,
#                                        the run, the pause panel with vibration on and off and the completion
#                                        panel, and the gates close up there (the README's pictures)
set -uo pipefail

program=${1:?usage: window_test.sh PROGRAM [SHOTS_DIR]}
shots_dir=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed (scripts/install-deps installs it)"
  exit 77
fi
for tool in xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

# Sanitizer builds: memory errors still stop the program, but leak checking at exit is off here. The GL
# driver (loaded and unloaded at run time) and libdbus (on SDL's behalf) leave allocations LeakSanitizer
# reports and cannot even name; leaks of the game's own code are caught by the unit tests under ASan.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

tmp=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ -n "${KEEP_WINDOW_SHOTS:-}" ] && cp "$tmp"/*.png "$KEEP_WINDOW_SHOTS"/ 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$tmp/game.log" ] && { echo "--- program output"; cat "$tmp/game.log"; }
  exit 1
}

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=":$(head -1 "$tmp/display")"

# No sound card is needed: SDL's dummy driver mixes without one.
SDL_AUDIODRIVER=dummy "$program" --screen 540x960 --save "$tmp/save.db" --events "$tmp/events.jsonl" --seconds 120 \
  --label-boxes "$tmp/labels.txt" >"$tmp/game.log" 2>&1 &
game_pid=$!

# A minute at most: on a machine busy with other builds (CI's sanitizer and clang stages) the window once took
# longer than twenty seconds to appear.
wid=""
for _ in $(seq 600); do
  wid=$(xdotool search --name '^Fistline$' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "the program ended before opening its window"
  sleep 0.1
done
[ -n "$wid" ] || fail "no window named Fistline appeared"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 540 ] && [ "$HEIGHT" = 960 ] || fail "the window is ${WIDTH}x${HEIGHT}, expected the 540x960 of --screen"
crop="${WIDTH}x${HEIGHT}+${X}+${Y}"

shot() { import -window root -crop "$crop" +repage "$tmp/$1.png"; }
stat() { convert "$tmp/$1.png" -format "%[fx:$2]" info:; }
# Share of the window's pixels that differ clearly between two shots.
changed() {
  local ae
  ae=$(compare -metric AE -fuzz 12% "$tmp/$1.png" "$tmp/$2.png" null: 2>&1 | cut -d' ' -f1)
  awk -v ae="$ae" -v n=$((WIDTH * HEIGHT)) 'BEGIN { printf "%.3f", ae / n }'
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
differs() { above "$(changed "$1" "$2")" "$3"; }  # more than SHARE of the pixels changed
matches() { above "$3" "$(changed "$1" "$2")"; }  # less than SHARE changed
# wait_shot SHOT CHECK ARGS...: shoots SHOT until CHECK ARGS holds (30 s at most; slow on a busy machine).
wait_shot() {
  local name=$1
  shift
  for _ in $(seq 120); do
    sleep 0.25
    shot "$name"
    "$@" && return 0
  done
  return 1
}
# wait_still SHOT: shoots SHOT until two shots in a row agree (a panel has finished opening or closing; under
# an emulator on a busy machine a frame can take longer than the gap between two shots, hence the three).
wait_still() {
  local name=$1 same=0
  shot "$name"
  for _ in $(seq 120); do
    sleep 0.25
    cp "$tmp/$name.png" "$tmp/$name-before.png"
    shot "$name"
    if above 0.005 "$(changed "$name-before" "$name")"; then
      same=$((same + 1))
      [ "$same" -ge 3 ] && return 0
    else
      same=0
    fi
  done
  return 1
}

# The start screen: wait for the first frames to be drawn.
for _ in $(seq 100); do
  shot start
  above "$(stat start standard_deviation)" 0.05 && break
  sleep 0.2
done
above "$(stat start standard_deviation)" 0.05 || fail "the start screen stays blank"
# The first frames still fill in (the upgrade buttons, the gates, the era labels), slowly on a busy machine:
# the start screen the later checks compare with is one that two shots in a row agree on, taken once the
# program has drawn 30 frames (it numbers each drawn frame in its label log). Under an emulator one frame can
# take longer than the gap between two shots, so two equal shots alone do not say the screen is done.
for _ in $(seq 480); do
  drawn=$(tail -n 1 "$tmp/labels.txt" 2>/dev/null | cut -d' ' -f1)
  [ "${drawn:-0}" -ge 30 ] 2>/dev/null && break
  sleep 0.25
done
for _ in $(seq 120); do
  sleep 0.25
  cp "$tmp/start.png" "$tmp/start-before.png"
  shot start
  above 0.05 "$(changed start-before start)" && break
done

# The CARDS control on the start panel opens the card screen (the run does not start); BACK returns.
# Both sit at fixed places of the 540x960 layout (the canvas is 3000 units wide: 0.18 pixels a unit).
xdotool mousemove --window "$wid" 72 210 click 1
cards_ok=""
for _ in $(seq 120); do
  sleep 0.25
  shot cards
  if above "$(changed start cards)" 0.3 && above "$(stat cards standard_deviation)" 0.05; then
    cards_ok=1
    break
  fi
done
[ -n "$cards_ok" ] || fail "the card screen did not open ($(changed start cards) of the pixels changed)"
grep -q '"event":"level_completed"' "$tmp/events.jsonl" && fail "opening the card screen ended a level"
xdotool mousemove --window "$wid" 59 76 click 1
wait_shot back matches start back 0.1 ||
  fail "BACK did not return to the start screen ($(changed start back) of the pixels differ)"

# The pause control is above the start panel: before the run it opens the settings (the panel covers the
# start screen), the vibration toggle is pressed off and on there, and RESUME brings the start screen back,
# the run not started.
# Places of the 540x960 layout: pause (59, 76), the vibration toggle (396, 444), RESUME (270, 642).
xdotool mousemove --window "$wid" 59 76 click 1
wait_shot pause-on differs back pause-on 0.3 || fail "the pause control did not open the settings on the start screen"
# Vibration off, shot, and on again (what each state must look like is checked on these two shots).
xdotool mousemove --window "$wid" 396 444 click 1
sleep 0.5
shot pause-off
xdotool mousemove --window "$wid" 396 444 click 1
sleep 0.5
xdotool mousemove --window "$wid" 270 642 click 1
wait_shot resumed matches back resumed 0.1 ||
  fail "RESUME did not bring the start screen back ($(changed back resumed) of the pixels differ)"
wait_still resumed || fail "the start screen did not settle after RESUME"

# Press on the start panel, drag sideways (steering), release: the run begins.
xdotool mousemove --window "$wid" 270 600 mousedown 1
sleep 0.2
xdotool mousemove --window "$wid" 320 600
sleep 0.2
xdotool mousemove --window "$wid" 370 600
sleep 0.2
xdotool mouseup 1
sleep 1.5
wait_shot run differs start run 0.15 ||
  fail "the run looks like the start screen ($(changed start run) of the pixels changed)"
above "$(stat run standard_deviation)" 0.05 || fail "the run's picture is blank"
start_vs_run=$(changed start run)
grep -q '"event":"level_started"' "$tmp/events.jsonl" || fail "no level_started event in the event log"
# The first row of gates comes close.
sleep 0.6
shot gates

# The pause panel's settings show their state: pressing the haptic switch turns its track and knob, and
# pressing the volume slider at its low end swaps the loudspeaker for the muted one. Places in the 540x960
# window (0.18 pixels a canvas unit, centred on the screen's middle); RESUME then goes on with the run.
region_changed() {
  convert "$tmp/$1.png" -crop "$3" +repage "$tmp/region-a.png"
  convert "$tmp/$2.png" -crop "$3" +repage "$tmp/region-b.png"
  local ae
  ae=$(compare -metric AE -fuzz 12% "$tmp/region-a.png" "$tmp/region-b.png" null: 2>&1 | cut -d' ' -f1)
  awk -v ae="$ae" -v n="$4" 'BEGIN { printf "%.3f", ae / n }'
}
switch_box="54x27+369+431"  # ToggleHaptic: 300 x 150 units at (700, 200)
icon_box="54x54+45+327"     # SoundIcon: 300 x 300 units at (-1100, 700)
region_differs() { above "$(region_changed "$1" "$2" "$3" "$4")" "$5"; }
xdotool mousemove --window "$wid" 59 76 click 1
sleep 1
# The paused run stands still once the panel is open.
wait_still paused || fail "the pause panel did not settle"
xdotool mousemove --window "$wid" 396 444 click 1
sleep 1
wait_shot haptic_off region_differs paused haptic_off "$switch_box" $((54 * 27)) 0.25 ||
  fail "the haptic switch looks the same on and off ($(region_changed paused haptic_off "$switch_box" $((54 * 27))) of its pixels changed)"
xdotool mousemove --window "$wid" 137 354 click 1
sleep 1
wait_shot muted region_differs haptic_off muted "$icon_box" $((54 * 54)) 0.15 ||
  fail "the loudspeaker looks the same at full volume and muted ($(region_changed haptic_off muted "$icon_box" $((54 * 54))) of its pixels changed)"
xdotool mousemove --window "$wid" 270 642 click 1
sleep 1

# The C key completes the level: the completion panel dims the run and shows the prize. A build without the
# development keys (FISTLINE_DEV_KEYS=0 from ctest: the release preset) has no C key; that part is skipped.
completion="completion panel shown"
if [ "${FISTLINE_DEV_KEYS:-1}" = 0 ]; then
  echo "SKIP part: the completion panel needs the development keys (this build has none)"
  completion="completion panel skipped (no development keys)"
else
  xdotool windowfocus --sync "$wid"
  xdotool key c
  run_mean=$(stat run mean)
  done_ok=""
  for _ in $(seq 60); do
    sleep 0.25
    shot complete
    if above "$run_mean" "$(awk -v m="$(stat complete mean)" 'BEGIN { print m + 0.05 }')" &&
      above "$(changed run complete)" 0.3; then
      done_ok=1
      break
    fi
  done
  [ -n "$done_ok" ] || fail "no completion panel after the C key (mean $(stat complete mean) against the run's $run_mean)"
  above "$(stat complete standard_deviation)" 0.05 || fail "the completion picture is blank"
  # The prize amount reads with the pointer on it: the cursor hand stays under the panel. The amount's box
  # (180x65 pixels about (293, 516)) looks the same with the pointer on it and away from it.
  sleep 2  # the coin bursts of a prize fly out of its box first
  wait_still complete || fail "the completion panel did not settle"
  xdotool mousemove --window "$wid" 293 516
  sleep 0.5
  wait_still complete-pointed || fail "the completion panel did not settle with the pointer on the prize"
  xdotool mousemove --window "$wid" 500 900
  sleep 0.5
  wait_still complete || fail "the completion panel did not settle with the pointer away"
  prize_box="180x65+203+484"
  convert "$tmp/complete-pointed.png" -crop "$prize_box" +repage "$tmp/prize-pointed.png"
  convert "$tmp/complete.png" -crop "$prize_box" +repage "$tmp/prize.png"
  hand_on_prize=$(compare -metric AE -fuzz 12% "$tmp/prize-pointed.png" "$tmp/prize.png" null: 2>&1 | cut -d' ' -f1)
  above 0.02 "$(awk -v ae="$hand_on_prize" 'BEGIN { print ae / (180 * 65) }')" ||
    fail "the cursor hand is drawn over the prize amount ($hand_on_prize of its pixels change)"
  grep -q '"event":"level_completed","level":1' "$tmp/events.jsonl" || fail "no level_completed event for level 1"
fi

# Escape ends the game cleanly.
xdotool key Escape
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "Escape did not end the program"
wait "$game_pid"
code=$?
game_pid=""
[ "$code" -eq 0 ] || fail "the program exited with $code"
[ -s "$tmp/save.db" ] || fail "no save file was written"
# The mixer's library is opened once the first frame is up; on the dummy driver it always opens.
grep -q "Audio:" "$tmp/game.log" && fail "the sound did not start: $(grep "Audio:" "$tmp/game.log")"
labels=$(awk -f "$here/label_boxes_check.awk" "$tmp/labels.txt") || fail "gate labels: $labels"

if [ -n "$shots_dir" ]; then
  mkdir -p "$shots_dir"
  convert "$tmp/start.png" -resize 270x480 -strip "PNG8:$shots_dir/window-start.png"
  convert "$tmp/run.png" -resize 270x480 -strip "PNG8:$shots_dir/window-run.png"
  convert "$tmp/cards.png" -resize 270x480 -strip "PNG8:$shots_dir/window-cards.png"
  convert "$tmp/pause-on.png" -resize 270x480 -strip "PNG8:$shots_dir/window-pause-on.png"
  convert "$tmp/pause-off.png" -resize 270x480 -strip "PNG8:$shots_dir/window-pause-off.png"
  [ -f "$tmp/complete.png" ] && convert "$tmp/complete.png" -resize 270x480 -strip "PNG8:$shots_dir/window-complete.png"
  convert "$tmp/gates.png" -crop 540x400+0+200 +repage -strip "PNG8:$shots_dir/window-gates.png"
fi
echo "PASS: start->run changed $start_vs_run of the pixels; $completion; $labels; clean exit"
