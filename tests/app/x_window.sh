# Sourced by the checks of the real window under a virtual X server.
# window NAME: the id of the one visible window whose name matches NAME, waiting for it up to ten seconds.
window() {
  for i in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
