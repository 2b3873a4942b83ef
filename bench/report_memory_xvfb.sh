#!/usr/bin/env bash
# The window's memory around a report of a million lines: a list of N songs (default 1,000,000) whose
# every song has one finding is opened, checked, then compared with the same list without the findings
# (one change a song). Prints the window's resident memory with the list open, with each report's dialog
# up (and the peak), and once the dialog is closed. Runs the window under a virtual X server with a window
# manager and drives it with xdotool.
# Usage: bench/report_memory_xvfb.sh BUILD_DIR [SONGS]   (BUILD_DIR holds src/app/trakdex, bench/trakdex_floor)
set -euo pipefail
build=$(realpath "$1")
songs=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/trakdex_floor" findings "$songs" "$work/findings.dat"
"$build/bench/trakdex_floor" list "$songs" "$work/clean.dat"
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export APP="$build/src/app/trakdex" WORK="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export XWINDOW="$(dirname "$(realpath "$0")")/../tests/app/x_window.sh"

xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
set -u
. "$XWINDOW"
openbox >/dev/null 2>&1 &
sleep 1
report() {   # report KEY DIALOG_NAME [FILE]
  cd "$WORK"
  "$APP" "$WORK/findings.dat" & pid=$!
  rss() { printf "%-28s %s\n" "$1" "$(grep -E "VmRSS|VmHWM" /proc/$pid/status | tr -s " \t" " " | tr "\n" " ")"; }
  window "Trakdex$" >/dev/null
  # The count message after the open (wider than the progress dialog of the reading).
  for i in $(seq 240); do
    m=""
    for c in $(xdotool search --onlyvisible --name "^Trakdex$"); do
      w=$(xdotool getwindowgeometry "$c" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
      [ "${w:-0}" -gt 300 ] && m=$c
    done
    [ -n "$m" ] && break
    sleep 0.5
  done
  xdotool windowactivate --sync "$m" key Return
  for i in $(seq 240); do xdotool search --onlyvisible --name "findings.dat - Trakdex|Trakdex.dat - Trakdex" >/dev/null && break; sleep 0.5; done
  sleep 3
  rss "list open"
  main=$(xdotool search --onlyvisible --name " - Trakdex" | head -n 1)
  xdotool windowactivate --sync "$main" key alt+f
  sleep 0.5
  xdotool key "$1"
  if [ -n "${3:-}" ]; then
    sleep 2
    xdotool type --delay 10 "$3"
    xdotool key Return
  fi
  for i in $(seq 480); do d=$(xdotool search --onlyvisible --name "^$2" | head -n 1); [ -n "$d" ] && break; sleep 0.25; done
  sleep 1
  rss "$2 dialog up"
  xdotool windowactivate --sync "$d" key Escape
  sleep 3
  rss "$2 dialog closed"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}
report k "检查"
report c "比较" "$WORK/clean.dat"
'
