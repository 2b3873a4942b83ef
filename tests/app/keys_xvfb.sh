#!/bin/sh
# Mouse and keys in the real window under a virtual X server with a window manager (openbox), driven by
# xdotool: a 2x2 block dragged out and copied (read back from the X clipboard with xclip), F2 then Enter
# moving down, Ctrl+D filling down, a header border dragged narrow and fitted again by a double-click that
# does not sort, two clicks on a header sorting down, a header's context menu. The cells are found on
# pictures of the window (runs of the cells' background between the grid lines); with
# TRAKDEX_SCREENSHOT_DIR set, the pictures stay there to be looked at. Skipped without xvfb-run, openbox,
# xdotool, xclip or ImageMagick.
#   keys_xvfb.sh TRAKDEX TRAKDEX_CLI
program="$1"
cli="$2"
for tool in xvfb-run openbox xdotool xclip import convert identify; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/lists" "$scratch/start"
# Four songs, made by our own editor: titles and new-song marks in the first two rows to copy.
(cd "$scratch/lists" && "$cli" --quiet --today 2006-03-07 append append append append \
  set 1 3 Alpha set 2 3 Bravo set 3 3 Charlie set 4 3 Delta set 1 4 1 set 2 4 2 save >/dev/null &&
  mv Trakdex.dat songs.dat && rm -f MusicPrice.dat) || exit 1
shots="${TRAKDEX_SCREENSHOT_DIR:-$scratch/shots}"
mkdir -p "$shots"

cd "$scratch/start" || exit 1
X_WINDOW="$here/x_window.sh" XDG_CONFIG_HOME="$scratch" XDG_RUNTIME_DIR="$scratch" xvfb-run -a -s '-screen 0 1280x900x24' sh -c '
  program="$1"; shots="$2"
  fail() { echo "keys: $*"; kill "$pid" "$wm" 2>/dev/null; exit 1; }
  . "$X_WINDOW"
  key() { xdotool windowfocus --sync "$main" 2>/dev/null; xdotool key --delay 80 "$@"; sleep 0.5; }
  # A picture of the main window, named; the cell positions below are read from the last one.
  shot() { sleep 0.3; import -window "$main" "$shots/$1.png" 2>/dev/null || fail "no picture $1"; picture="$shots/$1.png"; }
  # The pixels of one row (y) or one column (x) of the picture, as "#RRGGBB" a line.
  pixelRow() { convert "$picture" -crop "${width}x1+0+$1" +repage -depth 8 txt:- | awk "NR > 1 { print \$3 }"; }
  pixelColumn() { convert "$picture" -crop "1x${height}+$1+0" +repage -depth 8 txt:- | awk "NR > 1 { print \$3 }"; }
  # Runs of the cells'"'"' background (#FFFFE0) along a line of pixels: "first last" a run.
  runs() { awk "{ on = (\$1 == \"#FFFFE0\") } on && !was { first = NR - 1 } !on && was { print first, NR - 2 } { was = on } END { if (was) print first, NR - 1 }"; }
  # Reads the grid from the picture: rows (top bottom) and columns (left right) of the data cells.
  measure() {
    width=$(identify -format %w "$picture"); height=$(identify -format %h "$picture")
    # Down the middle of the window: the first run of the background is the first data row.
    firstRow=$(pixelColumn $((width / 2)) | runs | head -n 1)
    [ -n "$firstRow" ] || fail "no data cells in $picture"
    set -- $firstRow
    columns=$(pixelRow $(($1 + 1)) | runs)
    echo "$columns" > "$shots/columns.txt"
    # The second data column'"'"'s left pixels: a line down it that no text crosses gives the rows.
    set -- $(echo "$columns" | sed -n 2p)
    rows=$(pixelColumn $(($1 + 1)) | runs)
    echo "$rows" > "$shots/rows.txt"
  }
  # The centre of data cell ROW COL as the picture shows them (1-based among the data cells seen).
  cellX() { set -- $(echo "$columns" | sed -n "$1p"); echo $((($1 + $2) / 2)); }
  cellY() { set -- $(echo "$rows" | sed -n "$1p"); echo $((($1 + $2) / 2)); }
  columnWidth() { set -- $(echo "$columns" | sed -n "$1p"); echo $(($2 - $1 + 2)); }
  columnRight() { set -- $(echo "$columns" | sed -n "$1p"); echo $(($2 + 1)); }
  click() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep 0.4; }
  drag() {
    xdotool mousemove --window "$main" "$1" "$2" mousedown 1; sleep 0.2
    xdotool mousemove --window "$main" $((($1 + $3) / 2)) $((($2 + $4) / 2)); sleep 0.2
    xdotool mousemove --window "$main" "$3" "$4"; sleep 0.2
    xdotool mouseup 1; sleep 0.4
  }
  clipboard() { xclip -selection clipboard -o 2>/dev/null | tr -d "\r"; }

  openbox >/dev/null 2>&1 & wm=$!
  sleep 1
  QT_QPA_PLATFORM=xcb "$program" ../lists/songs.dat & pid=$!
  box=$(window "^Trakdex\$") || fail "no message after opening the list"
  xdotool windowfocus --sync "$box" 2>/dev/null; xdotool key Return; sleep 0.5
  main=$(window " - Trakdex\$") || fail "no main window"
  xdotool windowsize --sync "$main" 1200 700; sleep 0.5
  shot opened; measure
  # Picture columns 1 and 2 are the first two data columns the picture shows; from the left: the ID
  # column (its fixed cells have another colour, so not among them), FileName, Title, New.
  title=2; new=3

  # A 2x2 block dragged out over the titles and new-song marks of songs 1 and 2, then Ctrl+C.
  drag $(cellX $title) $(cellY 1) $(cellX $new) $(cellY 2)
  shot block
  key ctrl+c
  copied=$(clipboard)
  expected=$(printf "Alpha\t1\nBravo\t2")
  [ "$copied" = "$expected" ] || fail "the 2x2 block copied as: $copied"

  # F2 on the first title, a letter added, Enter: the focus moves down, so Ctrl+C copies the next title.
  click $(cellX $title) $(cellY 1)
  key F2 End Z Return
  shot entered
  key ctrl+c
  [ "$(clipboard)" = "Bravo" ] || fail "after F2 and Enter the focus is not on the cell below: $(clipboard)"

  # Ctrl+D: the three titles from the first one down take its text.
  drag $(cellX $title) $(cellY 1) $(cellX $title) $(cellY 3)
  key ctrl+d
  shot filled
  key ctrl+c
  expected=$(printf "AlphaZ\nAlphaZ\nAlphaZ")
  [ "$(clipboard)" = "$expected" ] || fail "fill down gave: $(clipboard)"

  # The title column dragged narrow by its header border, then fitted by a double-click on the border;
  # the rows stay in their order (no sort). One cell of the last row is selected meanwhile, so that the
  # first row shows every column in the colour of unselected cells.
  click $(cellX $new) $(cellY 4)
  headerY=$(($(cellY 1) - ($(cellY 2) - $(cellY 1))))
  wide=$(columnWidth $title)
  border=$(columnRight $title)
  drag "$border" "$headerY" $((border - wide + 12)) "$headerY"
  shot narrowed; measure
  narrow=$(columnWidth $title)
  [ "$narrow" -lt "$wide" ] || fail "dragging the border left the column $narrow wide (was $wide)"
  border=$(columnRight $title)
  xdotool mousemove --window "$main" "$border" "$headerY"; sleep 0.3
  xdotool click --repeat 2 --delay 80 1; sleep 0.6
  shot fitted; measure
  fitted=$(columnWidth $title)
  [ "$fitted" -gt "$narrow" ] || fail "a double-click on the border left the column $fitted wide (was $narrow)"
  click $(cellX $title) $(cellY 4)
  key ctrl+c
  [ "$(clipboard)" = "Delta" ] || fail "the double-click sorted the rows: the fourth title is $(clipboard)"

  # Two clicks on the ID header, apart: ascending, then descending, with the arrow in the header.
  idX=$(($(columnRight 1) - $(columnWidth 1) - 12))
  xdotool mousemove --window "$main" "$idX" "$headerY" click 1; sleep 0.8
  xdotool mousemove --window "$main" "$idX" "$headerY" click 1; sleep 0.5
  shot sorted
  click $(cellX $title) $(cellY 1)
  key ctrl+c
  [ "$(clipboard)" = "Delta" ] || fail "two clicks on the ID header did not sort the ids down: $(clipboard)"

  # The context menu of a header, as the screen shows it.
  xdotool mousemove --window "$main" $(cellX $title) "$headerY" click 3; sleep 0.6
  import -window root "$shots/header-menu.png" 2>/dev/null
  xdotool key Escape; sleep 0.3

  kill "$pid" "$wm" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit 0
' keys "$program" "$shots" || exit 1
echo "keys: a 2x2 block dragged and copied, Enter moved down, Ctrl+D filled down, a border dragged and fitted, a header sorted"
