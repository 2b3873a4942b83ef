#!/bin/sh
# Runs trakdex-cli (its path first, then the arguments) for help2man and gives its help the GNU form
# that help2man turns into sections: "usage:" becomes "Usage:", a heading such as "options:" is
# capitalised. The exit-status paragraph is left out: the page's EXIT STATUS section lists every status.
program="$1"
shift
"$program" "$@" | awk '
  /^[Ee]xit status:/ { skip = 1; next }
  skip && /^[ \t]/ { next }
  { skip = 0 }
  /^usage:/ { sub(/^usage:/, "Usage:") }
  /^[a-z][a-z -]*:$/ { $0 = toupper(substr($0, 1, 1)) substr($0, 2) }
  { print }
'
