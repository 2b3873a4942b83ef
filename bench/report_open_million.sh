#!/usr/bin/env bash
# Opening a list of a million songs, as whole processes, beside the floor that reads the list file straight
# into its record array and its three side tables (`trakdex_floor read`, nothing formatted):
#  - `trakdex-cli open FILE` and the floor, in turn, RUNS pairs under /usr/bin/time: seconds, the ratio
#    ours / floor run by run, peak resident memory, and that memory less the file's size, a song; and
#    beside them the floor that asks for its tables' memory in one call before it reads, as the editor
#    does (`trakdex_floor read-backed`), and the ratio to it;
#  - the window under a virtual X server with openbox, driven with xdotool: its resident memory with an
#    empty list, then started with the list: the time from its start to the count message (answered at
#    once with Return) and to the filled grid (its title names the list), beside one more run of the
#    floor; its resident memory once the grid is filled, above the empty window's, a song.
# Goals: time at most 1.3 times the floor's; memory at most the file's size plus 64 bytes a song.
# Usage: bench/report_open_million.sh BUILD_DIR [SONGS]   (default 1,000,000 songs; BUILD_DIR holds
#        bench/trakdex_floor, src/cli/trakdex-cli and src/app/trakdex, a Release build to mean much)
# Environment: RUNS (pairs of the command line, default 5), TIMEOUT (seconds any one process may take,
# default 600). The list is made in a temporary folder, removed at the end with everything started here.
set -euo pipefail

die() { echo "report_open_million: $*" >&2; exit 1; }
[ $# -ge 1 ] && [ $# -le 2 ] || die "usage: $0 BUILD_DIR [SONGS]"
build=$(realpath "$1")
songs=${2:-1000000}
runs=${RUNS:-5}
limit=${TIMEOUT:-600}
[[ $songs =~ ^[1-9][0-9]*$ ]] || die "SONGS must be a positive number, not '$songs'"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive number, not '$runs'"
[[ $limit =~ ^[1-9][0-9]*$ ]] || die "TIMEOUT must be a positive number of seconds, not '$limit'"
floor="$build/bench/trakdex_floor"
cli="$build/src/cli/trakdex-cli"
app="$build/src/app/trakdex"
for program in "$floor" "$cli"; do
  [ -x "$program" ] || die "$program is missing: build it first (cmake --build $1 --target $(basename "$program"))"
done
[ -x /usr/bin/time ] || die "/usr/bin/time is missing (the package 'time')"

work=$(mktemp -d "${TMPDIR:-/tmp}/trakdex-open-million-XXXXXX")
child=""
cleanup() { rm -rf "$work"; }
interrupted() {
  if [ -n "$child" ]; then
    kill -TERM "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  exit 130
}
trap cleanup EXIT
trap interrupted INT TERM
# limited SECONDS CMD...: CMD with everything it starts, ended after SECONDS (status 124) or when this
# script is interrupted. Run in the background and waited for, so that an interrupt is heard at once.
limited() {
  local seconds=$1 status=0
  shift
  timeout "$seconds" "$@" &
  child=$!
  wait "$child" || status=$?
  child=""
  return "$status"
}

# The list in a folder of its own, named as the editor names its list (the window's title shows that name).
mkdir -p "$work/list" "$work/out"
cd "$work/out"   # whatever the programs write lands here
list="$work/list/Trakdex.dat"
limited "$limit" "$floor" list "$songs" "$list" || die "could not make the list of $songs songs"
size=$(stat -c %s "$list")
made=$(limited "$limit" "$floor" read "$list") || die "the floor could not read the list"
[ "$made" = "$songs" ] || die "the floor read $made songs, not $songs"

ms_now() { echo $(($(date +%s%N) / 1000000)); }

# measure NAME CMD...: runs CMD (output discarded) under /usr/bin/time; sets
# ms (the wall clock around it: %e counts in steps of 10 ms), kb (peak resident kB, %M) and sec (%e).
measure() {
  local name=$1 start end status=0
  shift
  start=$(ms_now)
  limited "$limit" /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || status=$?
  end=$(ms_now)
  if [ "$status" -ne 0 ]; then
    [ "$status" -eq 124 ] && echo "report_open_million: $name took over $limit s" >&2
    echo "report_open_million: $name failed (status $status):" >&2
    tail -n 5 "$work/stderr.txt" >&2
    exit 1
  fi
  ms=$((end - start))
  read -r sec kb <"$work/time.txt"
}

# over_file KB: (resident bytes - the list file's size) / songs, in bytes a song.
over_file() { awk -v kb="$1" -v size="$size" -v n="$songs" 'BEGIN { printf "%.1f", (kb * 1024 - size) / n }'; }

printf '\nOpening a list of %s songs: the list file is %s bytes (%.1f MB); goals: time <= 1.3 x the floor,\n' \
  "$songs" "$size" "$(awk -v s="$size" 'BEGIN { print s / 1048576 }')"
echo "resident memory <= the file's size + 64 bytes a song."
echo
echo "Command line: trakdex_floor read FILE, then trakdex-cli open FILE, $runs times (seconds by the wall clock"
echo "around /usr/bin/time, whose %e is shown beside; max RSS is its %M):"
echo
echo "| run | floor s (%e) | trakdex-cli s (%e) | ratio | backed floor s | ratio to it | floor max RSS kB | trakdex-cli max RSS kB | (RSS - file) / song, B |"
echo "|---|---|---|---|---|---|---|---|---|"
: >"$work/pairs.txt"
for ((i = 1; i <= runs; ++i)); do
  measure "trakdex_floor read" "$floor" read "$list"
  fms=$ms fsec=$sec fkb=$kb
  measure "trakdex-cli open" "$cli" open "$list"
  oms=$ms osec=$sec okb=$kb
  measure "trakdex_floor read-backed" "$floor" read-backed "$list"
  bms=$ms
  echo "$fms $oms $fkb $okb $bms" >>"$work/pairs.txt"
  awk -v i="$i" -v f="$fms" -v o="$oms" -v fs="$fsec" -v os="$osec" -v fk="$fkb" -v ok="$okb" -v b="$bms" -v per="$(over_file "$okb")" \
    'BEGIN { printf "| %d | %.3f (%s) | %.3f (%s) | %.2f | %.3f | %.2f | %d | %d | %s |\n", i, f / 1000, fs, o / 1000, os, o / f, b / 1000, o / b, fk, ok, per }'
done
awk -v size="$size" -v n="$songs" '
  function median(a, k,   i, j, t) {
    for (i = 2; i <= k; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  { ++k; f[k] = $1; o[k] = $2; r[k] = $2 / $1; fk[k] = $3; ok[k] = $4; b[k] = $5; rb[k] = $2 / $5 }
  END {
    rss = median(ok, k)
    printf "| **median** | %.3f | %.3f | **%.2f** | %.3f | **%.2f** | %d | %d | **%.1f** |\n", median(f, k) / 1000, median(o, k) / 1000, median(r, k),
      median(b, k) / 1000, median(rb, k), median(fk, k), rss, (rss * 1024 - size) / n
  }' "$work/pairs.txt"

# ---- The window
missing=""
for tool in xvfb-run openbox xdotool; do command -v "$tool" >/dev/null || missing+=" $tool"; done
[ -x "$app" ] || missing+=" $app"
if [ -n "$missing" ]; then
  echo
  echo "The window is not measured: missing$missing."
  exit 0
fi

measure "trakdex_floor read" "$floor" read "$list"
window_floor_ms=$ms
measure "trakdex_floor read-backed" "$floor" read-backed "$list"
window_backed_ms=$ms
mkdir -p "$work/config" "$work/runtime" "$work/run"
chmod 700 "$work/runtime"
export APP="$app" LIST="$list" RUN="$work/run" RESULTS="$work/window.txt" LIMIT="$limit" \
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
: >"$RESULTS"
status=0
TMPDIR="$work" limited $((limit * 3)) xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
set -u
pid="" wm=""
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  true
}
trap finish EXIT
ms_now() { echo $(($(date +%s%N) / 1000000)); }
fail() { echo "report_open_million: the window: $*" >&2; exit 1; }
alive() { kill -0 "$pid" 2>/dev/null || fail "it ended by itself"; }
field() { awk -v k="$1:" "\$1 == k { print \$2 }" "/proc/$pid/status"; }
# until SECONDS CMD...: runs CMD every 50 ms until it succeeds (1) or the seconds pass (fail).
until_true() {
  local deadline=$(($(ms_now) + $1 * 1000))
  shift
  while ! "$@"; do
    alive
    [ "$(ms_now)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
main_window() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# The count message: a window named as the editor, wider than the progress dialog (under 300 px).
message=""
count_message() {
  local c w
  for c in $(xdotool search --onlyvisible --name "^Trakdex$" 2>/dev/null); do
    w=$(xdotool getwindowgeometry "$c" 2>/dev/null | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    [ "${w:-0}" -gt 300 ] && { message=$c; return 0; }
  done
  return 1
}

openbox >/dev/null 2>&1 & wm=$!
sleep 1
cd "$RUN"

# An empty list: the resident memory once the main window shows.
"$APP" >/dev/null 2>&1 & pid=$!
until_true 60 main_window " - Trakdex$" || fail "its main window did not show in 60 s"
sleep 1
alive
echo "empty_rss $(field VmRSS)" >>"$RESULTS"
kill "$pid"; wait "$pid" 2>/dev/null; pid=""

# The list given on the command line.
start=$(ms_now)
"$APP" "$LIST" >/dev/null 2>&1 & pid=$!
until_true "$LIMIT" count_message || fail "no count message in $LIMIT s"
shown=$(ms_now)
xdotool windowactivate --sync "$message" key Return
answered=$(ms_now)
until_true "$LIMIT" main_window "Trakdex\\.dat - Trakdex$" || fail "the grid was not filled $LIMIT s after the message"
filled=$(ms_now)
sleep 1
alive
echo "message_ms $((shown - start))" >>"$RESULTS"
echo "answer_ms $((answered - shown))" >>"$RESULTS"
echo "filled_ms $((filled - start))" >>"$RESULTS"
echo "after_answer_ms $((filled - answered))" >>"$RESULTS"
echo "rss $(field VmRSS)" >>"$RESULTS"
echo "hwm $(field VmHWM)" >>"$RESULTS"
' || status=$?
[ "$status" -eq 0 ] || die "the window's run failed (status $status)"

value() { awk -v k="$1" '$1 == k { print $2 }' "$work/window.txt"; }
empty=$(value empty_rss) rss=$(value rss) hwm=$(value hwm)
message_ms=$(value message_ms) filled_ms=$(value filled_ms) after_ms=$(value after_answer_ms) answer_ms=$(value answer_ms)
[ -n "$empty" ] && [ -n "$rss" ] && [ -n "$hwm" ] && [ -n "$message_ms" ] && [ -n "$filled_ms" ] || die "the window's run gave no figures"
open_ms=$((message_ms + after_ms))   # the message answered at once: its time on screen left out
echo
echo "Window (Xvfb 1280x900 + openbox), started with the list; the floor run once more beside it:"
echo
echo "| figure | value |"
echo "|---|---|"
awk -v f="$window_floor_ms" -v bf="$window_backed_ms" -v m="$message_ms" -v a="$answer_ms" -v o="$open_ms" -v e="$empty" -v r="$rss" -v h="$hwm" \
    -v size="$size" -v n="$songs" 'BEGIN {
  printf "| floor (trakdex_floor read) | %.3f s |\n", f / 1000
  printf "| start to the count message | %.3f s (ratio %.2f) |\n", m / 1000, m / f
  printf "| start to the filled grid, the message answered at once (its %.2f s on screen left out) | %.3f s (ratio **%.2f**) |\n", a / 1000, o / 1000, o / f
  printf "| the same against the backed floor (trakdex_floor read-backed, %.3f s) | ratio **%.2f** |\n", bf / 1000, o / bf
  printf "| VmRSS, empty window | %d kB |\n", e
  printf "| VmRSS / VmHWM, list open, 1 s after the grid was filled | %d kB / %d kB |\n", r, h
  printf "| VmRSS above the empty window | %d kB = %.1f B a song |\n", r - e, (r - e) * 1024 / n
  printf "| the same, less the file (goal <= 64) | **%.1f B a song** |\n", ((r - e) * 1024 - size) / n
  printf "| VmHWM above the empty window, less the file | %.1f B a song |\n", ((h - e) * 1024 - size) / n
}'
