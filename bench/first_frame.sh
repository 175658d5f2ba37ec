#!/usr/bin/env bash
# Process start to the first frame presented in a window, the app against the least SDL program
# that shows one (gaslaws_reference --first-frame), taken in turn: each exits right after its
# first present, so the wall time of the process is start-up, first frame and tear-down.
# The app exits after its first frame when GASLAWS_EXIT_AFTER_FIRST_FRAME=1 is set.
# Without DISPLAY an X server (Xvfb) is started for the runs.
#
# Usage: bench/first_frame.sh [runs] [scene]
# Environment: APP, REFERENCE (the executables), SDL_RENDER_DRIVER as SDL reads it.
set -euo pipefail
runs=${1:-10}
scene=${2:-Main Menu}
app=${APP:-build/release/gaslaws}
reference=${REFERENCE:-build/release/bench/gaslaws_reference}
for program in "$app" "$reference"; do
  [[ -x $program ]] || { echo "first_frame.sh: no executable $program" >&2; exit 2; }
done

server=""
cleanup() { [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true; }
trap cleanup EXIT
if [[ -z ${DISPLAY:-} ]]; then
  command -v Xvfb >/dev/null || { echo "first_frame.sh: DISPLAY is unset and there is no Xvfb" >&2; exit 2; }
  number=81
  while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 100); do
    [[ -e /tmp/.X11-unix/X$number ]] && break
    sleep 0.05
  done
  export DISPLAY=":$number"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The reference's window as large as the app's: the largest 16:9 window in 85 % of the screen.
read -r screen_width screen_height < <(xdpyinfo 2>/dev/null |
  awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
width=$(( screen_width * 85 / 100 < screen_height * 85 / 100 * 16 / 9 ?
  screen_width * 85 / 100 : screen_height * 85 / 100 * 16 / 9 ))
(( width < 640 )) && width=640
size=(--width "$width" --height $(( width * 9 / 16 )))

# Milliseconds from start to exit of a command; fails the script if the app does not exit.
milliseconds() {
  local start end
  start=$(date +%s%N)
  if ! timeout 20 "$@" >/dev/null 2>&1; then
    echo "first_frame.sh: $* did not exit after its first frame" >&2
    echo "  (the app needs GASLAWS_EXIT_AFTER_FIRST_FRAME support in backend::runWindow)" >&2
    exit 1
  fi
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }'
}

summary() {
  sort -g | awk '{ v[NR] = $1 }
    END { m = (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)
          printf "min %s, median %s, max %s", v[1], m, v[NR] }'
}

# The first runs read the files into the cache.
GASLAWS_EXIT_AFTER_FIRST_FRAME=1 milliseconds "$app" --scene "$scene" >/dev/null
milliseconds "$reference" "${size[@]}" --first-frame >/dev/null
app_times=() reference_times=() ratios=()
for _ in $(seq "$runs"); do
  a=$(GASLAWS_EXIT_AFTER_FIRST_FRAME=1 milliseconds "$app" --scene "$scene")
  r=$(milliseconds "$reference" "${size[@]}" --first-frame)
  app_times+=("$a") reference_times+=("$r")
  ratios+=("$(awk -v a="$a" -v r="$r" 'BEGIN { printf "%.2f\n", a / r }')")
done
echo "start to first presented frame, $runs runs each, renderer ${SDL_RENDER_DRIVER:-default}, scene \"$scene\""
echo "app:           $(printf '%s\n' "${app_times[@]}" | summary) ms"
echo "reference:     $(printf '%s\n' "${reference_times[@]}" | summary) ms"
echo "app/reference: $(printf '%s\n' "${ratios[@]}" | summary) (pair by pair)"
