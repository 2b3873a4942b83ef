#!/bin/sh
# Starts the editor under a virtual X server, lets it run for two seconds and stops it. Fails when the
# editor ends by itself before that (a crash or a failed start-up). Skipped without xvfb-run.
program="$1"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed"; exit 77; }
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
# A profile of its own, so that the run leaves the user's settings alone.
XDG_CONFIG_HOME="$scratch" XDG_RUNTIME_DIR="$scratch" xvfb-run -a sh -c '
  "$1" & pid=$!
  sleep 2
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"; wait "$pid" 2>/dev/null; exit 0
  fi
  wait "$pid"; echo "the editor ended early with status $?"; exit 1
' smoke "$program"
