#!/usr/bin/env bash
# usage: check_translations.sh LUPDATE LRELEASE TS_FILE LUPDATE_OPTIONS... -- SOURCES...
# Fails when a text the program shows has no English in TS_FILE: lupdate merges the sources' texts into a
# copy of the file and must find nothing new and nothing gone; lrelease must then find every translation
# of the copy finished. The file itself is left as it is.
set -euo pipefail
lupdate=$1 lrelease=$2 ts=$3
shift 3
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  options+=("$1")
  shift
done
[ $# -gt 0 ] && shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "check_translations: $*" >&2
  echo "  bring the file up to date with 'cmake --build build --target update_translations', then give" >&2
  echo "  every entry it marks unfinished its English" >&2
  exit 1
}

cp "$ts" "$scratch/en.ts"
"$lupdate" "${options[@]}" "$@" -ts "$scratch/en.ts" >"$scratch/lupdate.log" 2>&1 ||
  { cat "$scratch/lupdate.log"; fail "lupdate failed"; }
cat "$scratch/lupdate.log"
found=$(grep -E 'Found [0-9]+ source text' "$scratch/lupdate.log") || fail "lupdate reported no source texts"
new=$(sed -E 's/.*\(([0-9]+) new.*/\1/' <<<"$found")
if [ "$new" != 0 ]; then
  diff -u "$ts" "$scratch/en.ts" | grep '^+.*<source>' >&2 || true
  fail "$new text(s) the program shows are not in $(basename "$ts")"
fi
if grep -q 'obsolete entries' "$scratch/lupdate.log"; then
  grep -B1 -A1 'type="vanished"\|type="obsolete"' "$scratch/en.ts" | grep '<source>' >&2 || true
  fail "$(basename "$ts") holds texts the program no longer shows"
fi

"$lrelease" "$scratch/en.ts" -qm "$scratch/en.qm" >"$scratch/lrelease.log" 2>&1 ||
  { cat "$scratch/lrelease.log"; fail "lrelease failed"; }
cat "$scratch/lrelease.log"
if ! grep -qE 'Generated [0-9]+ translation\(s\) \([0-9]+ finished and 0 unfinished\)' "$scratch/lrelease.log" ||
   grep -q 'untranslated' "$scratch/lrelease.log"; then
  grep -B1 'type="unfinished"' "$scratch/en.ts" | grep '<source>' >&2 || true
  fail "texts without a finished English translation (above)"
fi
echo "check_translations: every text has its English"
