#!/usr/bin/env bash
# Checks the install as a user gets it: `cmake --install` into a scratch prefix, then the installed
# programs, manual pages, bash completion, desktop entry, AppStream metainfo and MIME type; then the
# Debian package (scripts/package), its contents and, where lintian is installed, Debian's checks of it.
# With TRAKDEX_TEST_DEB_INSTALL=1 the package is also installed on this machine with apt-get and removed
# afterwards (needs root and a machine where trakdex is not installed otherwise).
#
#   tests/packaging/check_install.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/trakdex-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "check_install: $*" >&2; failures=$((failures + 1)); }

prefix="$scratch/usr"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; exit 1; }
gui=0
[ -x "$build/src/app/trakdex" ] && gui=1

# Every file the install must put in place.
expected=(
  bin/trakdex-cli
  share/man/man1/trakdex-cli.1.gz
  share/bash-completion/completions/trakdex-cli
  share/doc/trakdex/copyright
  share/doc/trakdex/changelog.gz
)
if [ $gui = 1 ]; then
  expected+=(
    bin/trakdex
    share/man/man1/trakdex.1.gz
    share/applications/trakdex.desktop
    share/metainfo/trakdex.metainfo.xml
    share/mime/packages/trakdex.xml
    share/icons/hicolor/scalable/apps/trakdex.svg
  )
  for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/trakdex.png")
  done
fi
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
for size in 16 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/trakdex.png"
  [ -f "$png" ] || continue
  file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a $size x $size PNG: $(file -b "$png")"
done

# The installed trakdex-cli on a small list made by our own code, from a folder of its own: nothing
# may come from the source or build tree.
cli="$prefix/bin/trakdex-cli"
work="$scratch/work"
mkdir -p "$work/copy"
"$build/tests/packaging/trakdex_packaging_list" "$work"
(
  cd "$work"
  "$cli" open Trakdex.dat grid >grid.csv || { echo "open, grid: status $?"; exit 1; }
  grep -q '봄날의 노래' grid.csv || { echo "the grid lacks the Korean title"; exit 1; }
  grep -q 'Night Drive' grid.csv || { echo "the grid lacks a title"; exit 1; }
  "$cli" open Trakdex.dat prices MusicPrice.dat save-as copy/Songs.dat export >messages.txt ||
    { echo "save-as, export: status $?"; exit 1; }
  [ -s copy/Songs.dat ] && [ -s copy/MusicPrice.dat ] && [ -s copy/MUSICINFO.txt ] || { echo "save-as or export wrote nothing"; exit 1; }
  "$cli" open copy/Songs.dat grid >copy.csv
  cmp -s grid.csv copy.csv || { echo "the saved copy shows another grid"; diff grid.csv copy.csv | head; exit 1; }
  status=0
  "$cli" no-such-action 2>/dev/null || status=$?
  [ $status = 2 ] || { echo "an unknown action gave status $status, not 2"; exit 1; }
) || fail "the installed trakdex-cli failed on a small list"

# The window's program answers --help and --version without a display.
if [ $gui = 1 ]; then
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/trakdex" --version) || fail "trakdex --version failed"
  [ "$out" = "Trakdex $version" ] || fail "trakdex --version says '$out', not 'Trakdex $version'"
  env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/trakdex" --help | grep -q -- --codepage || fail "trakdex --help lacks --codepage"
fi

# The completion's table of actions and options is read from --help; the manual page must name each.
source "$prefix/share/bash-completion/completions/trakdex-cli"
mapfile -t table < <(_trakdex_cli_table "$cli")
[ ${#table[@]} -ge 10 ] || fail "the completion finds only ${#table[@]} actions and options in --help"
page="$prefix/share/man/man1/trakdex-cli.1.gz"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || true
[ -z "$warnings" ] || fail "trakdex-cli(1) renders with warnings: $warnings"
man_text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
man_plain=${man_text//,/}
man_plain=${man_plain//[\[\]]/}   # the table drops the brackets of optional operands ("[--csv]")
for entry in "${table[@]}"; do
  grep -qF -- "$entry" <<<"$man_plain" || fail "trakdex-cli(1) lacks '$entry'"
done
for status in 0 1 2 3 4; do
  grep -qE "^ +$status +[A-Z]" <<<"$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$man_text")" ||
    fail "trakdex-cli(1) does not explain exit status $status"
done
for name in Trakdex.dat MusicPrice.dat MUSICINFO.txt SYNOPSIS OPTIONS; do
  grep -qF "$name" <<<"$man_text" || fail "trakdex-cli(1) lacks $name"
done
if [ $gui = 1 ]; then
  page="$prefix/share/man/man1/trakdex.1.gz"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || true
  [ -z "$warnings" ] || fail "trakdex(1) renders with warnings: $warnings"
  man_text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
  for name in --codepage --language --version Trakdex.dat MusicPrice.dat MUSICINFO.txt Trakdex.conf Settings/CodePage Settings/Language "EXIT STATUS"; do
    grep -qF -- "$name" <<<"$man_text" || fail "trakdex(1) lacks $name"
  done
fi

# Completion as bash runs it: actions and options, file and folder operands, code pages.
complete_words() {   # the words typed so far, the last one being completed
  COMP_WORDS=(trakdex-cli "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _trakdex_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
(
  PATH="$prefix/bin:$PATH"
  cd "$work"
  mkdir -p charts
  for action in scan open prices set sort grid apply append save save-as export --codepage --language --today --quiet --help; do
    complete_words "" | grep -qx -- "$action" || { echo "no completion offers $action"; exit 1; }
  done
  [ "$(complete_words sa)" = "$(printf 'save\nsave-as')" ] || { echo "'sa' completes to $(complete_words sa)"; exit 1; }
  [ "$(complete_words open Trak)" = Trakdex.dat ] || { echo "open's FILE completes to $(complete_words open Trak)"; exit 1; }
  [ "$(complete_words scan c)" = "$(printf 'charts\ncopy')" ] || { echo "scan's DIR completes to $(complete_words scan c)"; exit 1; }
  complete_words --codepage CP94 | grep -qx CP949 || { echo "--codepage does not complete CP949"; exit 1; }
  [ "$(complete_words --language "")" = "$(printf 'builtin\nen')" ] || { echo "--language completes to $(complete_words --language "")"; exit 1; }
  [ "$(complete_words --codepage CP949 set 1 2 x gr)" = grid ] || { echo "set's operands are not skipped"; exit 1; }
  [ "$(complete_words --quiet gr)" = grid ] || { echo "--quiet takes an operand: $(complete_words --quiet gr)"; exit 1; }
  ! complete_words --codepage ISO-10646 | grep -q / || { echo "--codepage offers names with a slash"; exit 1; }
  [ -z "$(complete_words open Trakdex.dat -)" ] || { echo "options are offered after an action"; exit 1; }
) || fail "bash completion"

if [ $gui = 1 ]; then
  desktop-file-validate "$prefix/share/applications/trakdex.desktop" || fail "desktop-file-validate"
  # The component id is the desktop entry's name, "trakdex", which the window announces as its
  # application id; AppStream prefers a reverse domain name, which the project does not have.
  appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
    "$prefix/share/metainfo/trakdex.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log"; fail "appstreamcli validate"; }
  # The desktop entry claims the type that the MIME package gives the file name Trakdex.dat.
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1
  grep -qx '[0-9]*:application/x-trakdex-list:Trakdex.dat:cs' "$prefix/share/mime/globs2" ||
    fail "Trakdex.dat has no MIME type: $(cat "$prefix/share/mime/globs2" 2>/dev/null)"
  grep -qx 'MimeType=application/x-trakdex-list;' "$prefix/share/applications/trakdex.desktop" ||
    fail "the desktop entry does not open application/x-trakdex-list"
fi

# The Debian package.
deb=$(TRAKDEX_BUILD_DIR="$build" "$root/scripts/package") || { fail "scripts/package failed"; exit 1; }
echo "check_install: $deb"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$scratch/contents"
cat "$scratch/contents"
for file in "${expected[@]}"; do
  grep -qx "/usr/$file" "$scratch/contents" || fail "the package lacks /usr/$file"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 $([ $gui = 1 ] && echo libqt6widgets6 libqt6printsupport6 qt6-translations-l10n); do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
dpkg-deb -e "$deb" "$scratch/control"
scripts=$(ls "$scratch/control" | grep -vx -e control -e md5sums || true)
[ -z "$scripts" ] || fail "the package has maintainer scripts: $scripts"
# Debian's own checks of a package, where lintian is installed: no error and no warning.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" || fail "lintian finds errors or warnings in the package (above)"
fi

if [ "${TRAKDEX_TEST_DEB_INSTALL:-0}" = 1 ]; then
  if dpkg-query -W -f='${Status}' trakdex 2>/dev/null | grep -q 'install ok installed'; then
    fail "trakdex is installed on this machine already; not replacing it"
  else
    (
      set -e
      export DEBIAN_FRONTEND=noninteractive
      trap 'apt-get purge -y -qq trakdex >/dev/null 2>&1 || true' EXIT
      apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" >/dev/null 2>&1
      [ "$(env -u DISPLAY /usr/bin/trakdex --version)" = "Trakdex $version" ]
      /usr/bin/trakdex-cli --help | grep -q '^ *open FILE'
      [ -z "$(command -v man)" ] || man -w trakdex-cli >/dev/null
    ) || fail "the package does not install and run on this machine"
  fi
fi

[ $failures = 0 ] || { echo "check_install: $failures check(s) failed" >&2; exit 1; }
echo "check_install: the install and the package are complete"
