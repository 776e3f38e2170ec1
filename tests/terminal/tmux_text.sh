#!/usr/bin/env bash
# The menu in a terminal of 80 x 25 cells without pixels (tmux): the pane's
# text holds every word of the main screen, the entries in reading order by
# letter and name, the task screen, a question box, the help page and the
# entry form; and a user without a locale (LANG unset) sees the same
# characters in the same colours. Usage: tmux_text.sh DIST_DIR
set -euo pipefail
dist=$(cd "$1" && pwd)
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }

work=$(mktemp -d /tmp/mvXXXXXX)
sock=morvel-text-$$
# shellcheck source=tests/terminal/tmux_common.sh
source "$(dirname "$0")/tmux_common.sh"

mkdir "$work/home"
cp "$dist"/MV0192.EXE "$dist"/MV0192.OVL "$dist"/MORVEL.DOC "$dist"/COMMAND.COM "$work/home/"
{
  printf 'one upper a | Pager | C:\\USR\\BIN\\LESS |\n'
  printf 'one upper b | Text editor | C:\\USR\\BIN\\NANO |\n'
  printf 'one upper h | Calendar | C:\\USR\\BIN\\CAL |\n'
  printf 'one upper o | Disk usage | C:\\USR\\BIN\\DU |\n'
  printf 'one lower a | Lower pager | C:\\USR\\BIN\\LESS |\n'
  printf 'one lower u | Last one | C:\\USR\\BIN\\DU |\n'
} > "$work/entries.txt"
"$dist/morvel" --home "$work/home" entries import "$work/entries.txt" >/dev/null

# Every string given is in the pane.
holds() {
  local what=$1 pane
  shift
  pane=$(screen)
  for s in "$@"; do
    printf '%s\n' "$pane" | grep -qF -- "$s" || { echo "$what: no \"$s\" in"; printf '%s\n' "$pane"; exit 1; }
  done
}
# Every word of the main screen is in the pane, and a row of buttons gives
# its three entries left to right, as a reader reads them.
mainScreen() {
  holds "$1" "A Pager" "B Text editor" "H Calendar" "O Disk usage" "Edit" "Tasks" \
    "Help" "Exit" "Menu Two" "Morvel" "Program Menu" "Version 1.92"
  screen | grep -qE 'A Pager +.*H Calendar +.*O Disk usage' || {
    echo "$1: the first row does not read A, H, O"
    screen
    exit 1
  }
}
start() {  # start ENV...: the menu at $cols x $rows (80 x 25), past the opening screen
  # The last menu, hung up, saves and ends first: a second one meanwhile
  # would rightly say that another Morvel uses the entries.
  tm kill-server 2>/dev/null || true
  for _ in $(seq 300); do
    pgrep -f "$work/home" >/dev/null || break
    sleep 0.1
  done
  tm new-session -d -s t -x "${cols:-80}" -y "${rows:-25}" \
    "env -u DISPLAY -u WAYLAND_DISPLAY -u MORVEL_HOST -u COLORTERM $* '$dist/morvel' --home '$work/home'"
  await "Press any key to begin"
  tm send-keys -t t Enter
  await "A Pager"
  settled "" || { echo "the pane never stood still"; screen; exit 1; }
}

start LANG=C.UTF-8 TERM=tmux-256color
mainScreen "main screen"
# Where a word stands on its line, in characters.
column() {
  local LC_ALL=C.UTF-8 line prefix
  line=$(screen | grep -F -- "$1" | head -1)
  prefix=${line%%"$1"*}
  echo "${#prefix}"
}
calendar=$(column "H Calendar")
for letter in A B C D E F G; do
  screen | grep -qE "(^|[^A-Za-z])$letter( |$)" || { echo "no letter $letter"; exit 1; }
done
colours=$(tm capture-pane -e -p -t t)

# The right button held shows the lower half, its rows on the canvas's grid.
tm send-keys -t t -H 1b 5b 3c 32 3b 34 30 3b 31 32 4d
await "A Lower pager"
holds "lower half" "U Last one" "Edit" "Exit" "Menu Two"
tm send-keys -t t -H 1b 5b 3c 32 3b 34 30 3b 31 32 6d
await "A Pager"

tm send-keys -t t Tab
await "Menu One"
tm send-keys -t t Tab
await "Menu Two"

tm send-keys -t t M-t
await "TASKS"
holds "task screen" "F1  Help on Tasks" "F2  Save Menu Entries" "F5  View OS Screen" \
  "F6  Blank Screen" "F9  About Morvel" "F0  Park Harddisks" "RETURN"
tm send-keys -t t Escape
await "A Pager"

tm send-keys -t t M-x
await "Exit Morvel ?"
holds "question box" "Yes" "No" "Esc" "Cancel" "Y or N, Esc to leave"
tm send-keys -t t Escape
sleep 0.5

tm send-keys -t t F1
await "Real Help"
holds "help page" "Mouse Support" "Main" "TAB" "RETURN"
tm send-keys -t t Escape
await "A Pager"

tm send-keys -t t M-e
sleep 0.8
tm send-keys -t t a
await "Menu Name"
holds "entry form" "Menu Name" "File Name" "Parameter" "Pager" "BIN\\LESS" "Esc" "Cancel"
tm send-keys -t t Escape
sleep 0.5
tm send-keys -t t Escape
sleep 0.5

# Without a locale: the same cells in the same colours.
start -u LANG -u LC_ALL -u LC_CTYPE TERM=tmux-256color
bare=$(tm capture-pane -e -p -t t)
[ "$bare" = "$colours" ] || {
  echo "without a locale the pane differs"
  diff <(printf '%s\n' "$colours") <(printf '%s\n' "$bare") | head -20
  exit 1
}

# Room for the grid twice over and a row for the note: the pictures in
# twice as many symbols, each word whole and one cell a character from
# twice its column, the entries still read in order.
cols=160 rows=51 start LANG=C.UTF-8 TERM=tmux-256color
mainScreen "twice the grid"
[ "$calendar" -gt 0 ] && [ "$(column "H Calendar")" = $((2 * calendar)) ] || {
  echo "H Calendar at column $(column "H Calendar"), not twice $calendar"
  screen
  exit 1
}
screen | tail -1 | grep -qF "Drawn in symbols: pixels in tmux need allow-passthrough on" || { echo "no note on the last row"; screen; exit 1; }
tm send-keys -t t M-t
await "TASKS"
holds "task screen at twice the grid" "F1" "Help on Tasks" "F5" "View OS Screen" "RETURN"
[ "$(column "Help on Tasks")" = "$(column "Save Menu Entries")" ] || {
  echo "the task screen's columns do not line up"
  screen
  exit 1
}
printf '%s\n' "$(screen)"
echo "every word of the screens is text in the pane"
