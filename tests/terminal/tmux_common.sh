# shellcheck shell=bash
# Sourced by the tmux checks: a private tmux server named after $sock, a
# scratch folder $work removed at the end, the pane's text, a wait for a
# text to appear and one for a screen drawn whole. The caller sets dist,
# work and sock first.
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
# Waits until the pane's text differs from $1 and then the pane, colours
# too, stays the same for half a second: the program has drawn what the last
# key asked for, whole, and waits again (a key sent while it still draws may
# be flushed, as on the PC). 30 s at most.
settled() {
  local last="" now until=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$until" ]; do
    now=$(tm capture-pane -e -p -t t)
    if [ "$(screen)" != "$1" ] && [ "$now" = "$last" ]; then
      sleep 0.4
      [ "$(tm capture-pane -e -p -t t)" = "$now" ] && return 0
    fi
    last=$now
    sleep 0.1
  done
  return 1
}
