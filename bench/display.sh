# Sourced by the window benchmarks: the current display, or a private Xvfb when there is none (its pid in
# xvfb_pid for the caller's exit trap), and SDL's dummy audio driver unless one is chosen.
#   use_display TMP_DIR
use_display() {
  xvfb_pid=""
  if [ -z "${DISPLAY:-}" ]; then
    Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$1/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -1 "$1/display")"
  fi
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
}
