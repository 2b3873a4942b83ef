#!/bin/sh
# A session in the real window under a virtual X server, driven by xdotool: a list opened from the
# command line, a title typed into its cell, then Exit from the File menu, which asks before the typed
# title would be lost; Save keeps it. Checks the window's title along the way and the saved list with the
# command-line editor. With TRAKDEX_SCREENSHOT_DIR set, leaves pictures of the screen there (X window
# dumps). Skipped without xvfb-run or xdotool.
#   session_xvfb.sh TRAKDEX TRAKDEX_CLI
program="$1"
cli="$2"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed"; exit 77; }
# Under the leak checker, what the desktop bus library keeps at exit is not ours to report.
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/lists" "$scratch/start"
# A list of one song, made by our own editor, under a name that is not the one Save writes.
(cd "$scratch/lists" && "$cli" --today 2006-03-07 append save >/dev/null && mv Trakdex.dat songs.dat && rm -f MusicPrice.dat) || exit 1

cd "$scratch/start" || exit 1
X_WINDOW="$here/x_window.sh" XDG_CONFIG_HOME="$scratch" XDG_RUNTIME_DIR="$scratch" xvfb-run -a -s '-screen 0 1280x900x24' sh -c '
  program="$1"; scratch="$2"; shots="$3"
  fail() { echo "session: $*"; kill "$pid" 2>/dev/null; exit 1; }
  # A picture of one window (the root window shows a new top-level window black until it is redrawn).
  shot() { [ -n "$shots" ] && command -v xwd >/dev/null 2>&1 && xwd -id "$2" -silent -out "$shots/$1.xwd"; }
  . "$X_WINDOW"
  key() { xdotool windowfocus --sync "$1" 2>/dev/null; shift; xdotool key --delay 60 "$@"; sleep 0.4; }

  # The suites run offscreen; this one needs the virtual display.
  QT_QPA_PLATFORM=xcb "$program" ../lists/songs.dat & pid=$!
  # Opening the list shows its counts first.
  box=$(window "^Trakdex\$") || fail "no message after opening the list"
  key "$box" Return
  main=$(window " - Trakdex\$") || fail "no main window"
  name=$(xdotool getwindowname "$main")
  [ "$name" = "$scratch/lists/Trakdex.dat - Trakdex" ] || fail "title after opening: $name"

  # To the title cell of the first song, type, commit.
  key "$main" Down Right
  xdotool type --delay 60 "Typed"; sleep 0.3
  key "$main" Return
  name=$(xdotool getwindowname "$main")
  [ "$name" = "$scratch/lists/Trakdex.dat* - Trakdex" ] || fail "title after typing: $name"
  shot typed "$main"

  # Exit from the File menu: the question names the file; its Save keeps the title and ends the program.
  key "$main" alt+f
  key "$main" x
  question=$(window "^Trakdex\$") || fail "no question before exit"
  sleep 1; shot question "$question"
  kill -0 "$pid" 2>/dev/null || fail "ended without asking"
  key "$question" Return
  for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$pid" 2>/dev/null && fail "still running after Save"
  wait "$pid" || fail "ended with status $?"
  exit 0
' session "$program" "$scratch" "${TRAKDEX_SCREENSHOT_DIR:-}" || exit 1

# The question saved into the folder of the list: the typed title is in its record.
"$cli" open "$scratch/lists/Trakdex.dat" grid | grep -q ',Typed,' || { echo "session: the typed title was not saved"; exit 1; }
echo "session: the typed title was asked about and saved"
