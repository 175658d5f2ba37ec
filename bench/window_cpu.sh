#!/usr/bin/env bash
# CPU time per second of wall time of the app's window against the least SDL program that shows
# one (gaslaws_reference), both running at the same time, with SDL's default renderer and with
# its software renderer, in a few scenes:
#   lesson-waiting  the syringe lesson once its first page has typed out and waits
#   main-menu       the main menu with its scrolling backdrop
#   still           the ball lesson waiting on its first page: nothing on screen moves
# Each program's CPU is its utime+stime from /proc/PID/stat over the measured window, after it
# has settled. Without DISPLAY each program gets an X server of its own (Xvfb), whose CPU is
# reported too: presenting a frame costs the server work that the program's figure leaves out.
#
# Usage: bench/window_cpu.sh [seconds] [repetitions]
# Environment: APP, REFERENCE (the executables), CASES (some of the names above), RENDERERS
# (default and/or software).
set -euo pipefail
seconds=${1:-10}
repetitions=${2:-3}
app=${APP:-build/release/gaslaws}
reference=${REFERENCE:-build/release/bench/gaslaws_reference}
cases=${CASES:-lesson-waiting main-menu still}
renderers=${RENDERERS:-default software}
for program in "$app" "$reference"; do
  [[ -x $program ]] || { echo "window_cpu.sh: no executable $program" >&2; exit 2; }
done

ticks=$(getconf CLK_TCK)
started=()  # the X servers and the programs on show, until they are reaped
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# Starts an X server on the first free display from $1 on; sets `display` and `server`.
start_server() {
  local number=$1
  while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  server=$!
  started+=("$server")
  display=":$number"
  for _ in $(seq 100); do
    [[ -e /tmp/.X11-unix/X$number ]] && return
    sleep 0.05
  done
  echo "window_cpu.sh: Xvfb $display did not start" >&2
  exit 1
}

if [[ -n ${DISPLAY:-} ]]; then
  app_display=$DISPLAY reference_display=$DISPLAY app_server="" reference_server=""
else
  command -v Xvfb >/dev/null || { echo "window_cpu.sh: DISPLAY is unset and there is no Xvfb" >&2; exit 2; }
  start_server 71
  app_display=$display app_server=$server
  start_server $((${app_display#:} + 1))
  reference_display=$display reference_server=$server
fi

# The reference's window as large as the app's: the largest 16:9 window in 85 % of the screen.
read -r screen_width screen_height < <(DISPLAY=$app_display xdpyinfo 2>/dev/null |
  awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
window_width=$(( screen_width * 85 / 100 < screen_height * 85 / 100 * 16 / 9 ?
  screen_width * 85 / 100 : screen_height * 85 / 100 * 16 / 9 ))
(( window_width < 640 )) && window_width=640
window_height=$(( window_width * 9 / 16 ))

# utime+stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now_ns() { date +%s%N; }
# CPU seconds per wall second of a count of clock ticks over `wall` seconds.
per_second() { awk -v t="$1" -v k="$ticks" -v w="$wall" 'BEGIN { printf "%.4f\n", t / k / w }'; }

scene_of() {
  case $1 in
    lesson-waiting) echo "Syringe Selected 4" ;;
    main-menu) echo "Main Menu 2" ;;
    still) echo "Ball Selected 6" ;;
    *) echo "window_cpu.sh: unknown case $1" >&2; exit 2 ;;
  esac
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
summary() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2); printf "%.3f (%.3f to %.3f)", m, v[1], v[NR] }'; }

printf "CPU seconds per wall second over %s s, median (min to max) of %s; app/reference pair by pair\n" \
  "$seconds" "$repetitions"
printf "app window fitted to the %sx%s screen, reference window %sx%s\n" "$screen_width" \
  "$screen_height" "$window_width" "$window_height"
printf "%-15s %-9s %-26s %-26s %-26s %s\n" case renderer app reference "app/reference" \
  "X server of app / of reference"
for case in $cases; do
  read -r -a words <<<"$(scene_of "$case")"
  settle=${words[-1]}
  scene="${words[*]:0:${#words[@]}-1}"
  for renderer in $renderers; do
    app_figures=() reference_figures=() ratios=() app_servers=() reference_servers=()
    for _ in $(seq "$repetitions"); do
      environment=(SDL_AUDIODRIVER=dummy)
      [[ $renderer == software ]] && environment+=(SDL_RENDER_DRIVER=software)
      env "${environment[@]}" DISPLAY="$app_display" "$app" --scene "$scene" >/dev/null 2>&1 &
      app_pid=$!
      env "${environment[@]}" DISPLAY="$reference_display" "$reference" \
        --width "$window_width" --height "$window_height" --seconds $((settle + seconds + 5)) \
        >/dev/null 2>&1 &
      reference_pid=$!
      started+=("$app_pid" "$reference_pid")
      sleep "$settle"
      servers_before=(0 0)
      if [[ -n $app_server ]]; then
        servers_before=("$(cpu_ticks "$app_server")" "$(cpu_ticks "$reference_server")")
      fi
      app_before=$(cpu_ticks "$app_pid") reference_before=$(cpu_ticks "$reference_pid") start=$(now_ns)
      sleep "$seconds"
      app_after=$(cpu_ticks "$app_pid") reference_after=$(cpu_ticks "$reference_pid") end=$(now_ns)
      if [[ -n $app_server ]]; then
        servers_after=("$(cpu_ticks "$app_server")" "$(cpu_ticks "$reference_server")")
      fi
      kill "$app_pid" "$reference_pid" 2>/dev/null || true
      wait "$app_pid" "$reference_pid" 2>/dev/null || true
      started=("${started[@]:0:${#started[@]}-2}")
      wall=$(awk -v a="$start" -v b="$end" 'BEGIN { print (b - a) / 1e9 }')
      app_figure=$(per_second $((app_after - app_before)))
      reference_figure=$(per_second $((reference_after - reference_before)))
      app_figures+=("$app_figure")
      reference_figures+=("$reference_figure")
      ratios+=("$(awk -v a="$app_figure" -v r="$reference_figure" 'BEGIN { printf "%.2f\n", (r > 0 ? a / r : 0) }')")
      if [[ -n $app_server ]]; then
        app_servers+=("$(per_second $((servers_after[0] - servers_before[0])))")
        reference_servers+=("$(per_second $((servers_after[1] - servers_before[1])))")
      fi
    done
    servers="-"
    if [[ -n $app_server ]]; then
      servers="$(printf '%s\n' "${app_servers[@]}" | median) / $(printf '%s\n' "${reference_servers[@]}" | median)"
    fi
    printf "%-15s %-9s %-26s %-26s %-26s %s\n" "$case" "$renderer" \
      "$(printf '%s\n' "${app_figures[@]}" | summary)" \
      "$(printf '%s\n' "${reference_figures[@]}" | summary)" \
      "$(printf '%s\n' "${ratios[@]}" | summary)" "$servers"
  done
done
