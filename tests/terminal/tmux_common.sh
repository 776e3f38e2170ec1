# shellcheck shell=bash
# Sourced by the tmux checks: a private tmux server named after $sock, a
# scratch folder $work removed at the end, the pane's text, and a wait for
# a text to appear. The caller sets dist, work and sock first.
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

screen() { tm capture-pane -p -t t; }
# Waits until the screen shows the text (a fixed string), 60 s at most: a
# busy machine (the sanitizers on two cores) can take many seconds over a
# screen.
await() {
  local until=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$until" ]; do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "never appeared: $1"
  screen
  exit 1
}
# Waits until the pane, colours too, stays the same for half a second: a
# frame that a busy machine writes slowly is whole. 15 s at most.
steady() {
  local last now
  last=$(tm capture-pane -e -p -t t)
  for _ in $(seq 30); do
    sleep 0.5
    now=$(tm capture-pane -e -p -t t)
    [ "$now" = "$last" ] && return 0
    last=$now
  done
  echo "the pane never stood still"
  screen
  exit 1
}
