#!/usr/bin/env bash
# A whole session in a terminal with no display, driven through tmux: the menu
# drawn in symbols, Tab, a letter and Enter running a pager in the same
# terminal, q bringing the menu back, F8 the documentation as text, Ctrl-Z
# and fg, Alt-X and Enter leaving; the terminal settings (stty -a), modes and screen afterwards
# as they were before. Then a menu killed outright: the launcher gives the
# terminal back. Usage: tmux_session.sh DIST_DIR
set -euo pipefail
dist=$(cd "$1" && pwd)
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }

work=$(mktemp -d /tmp/mvXXXXXX)  # short: a parameter holds 30 characters
sock=morvel-test-$$
# shellcheck source=tests/terminal/tmux_common.sh
source "$(dirname "$0")/tmux_common.sh"

# A program directory of its own, with the pager as entry a.
mkdir "$work/home"
cp "$dist"/MV0192.EXE "$dist"/MV0192.OVL "$dist"/MORVEL.DOC "$dist"/COMMAND.COM "$work/home/"
printf 'Pager test page\nsecond line of the page\n' > "$work/p.txt"
printf 'one upper a | Pager | C:%s | %s\n' "$(echo /usr/bin/less | tr a-z/ A-Z\\\\)" \
  "$work/p.txt" > "$work/entries.txt"
# Entry b a DOS program, and a dosbox on PATH that says it ran.
mkdir "$work/bin"
printf 'MZ\0\0' > "$work/DOSPROG.EXE"
printf '#!/bin/sh\ntouch %s/dosbox-ran\n' "$work" > "$work/bin/dosbox"
chmod +x "$work/bin/dosbox"
printf 'one upper b | Dos program | C:%s | \n' "$(echo "$work/DOSPROG.EXE" | tr a-z/ A-Z\\\\)" \
  >> "$work/entries.txt"
"$dist/morvel" --home "$work/home" entries import "$work/entries.txt"

modes() {
  tm display -p -t t '#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag} #{keypad_cursor_flag} #{wrap_flag}'
}

tm new-session -d -s t -x 250 -y 50 \
  "env -u DISPLAY -u WAYLAND_DISPLAY -u MORVEL_HOST -u MORVEL_SCRIPT TERM=tmux-256color PS1='$ ' bash --norc --noprofile"
tm send-keys -t t "cd $work && clear && echo before-the-menu && stty -a > stty-before" Enter
await before-the-menu
sleep 0.3
before=$(screen)
modesBefore=$(modes)

tm send-keys -t t "'$dist/morvel' --home '$work/home'; stty -a > stty-after; echo after-the-menu" Enter
await "Drawn in symbols"
tm send-keys -t t Enter  # past the opening screen
sleep 1
first=$(screen)
tm send-keys -t t Tab
for _ in $(seq 50); do [ "$(screen)" != "$first" ] && break; sleep 0.1; done
[ "$(screen)" != "$first" ] || { echo "Tab changed nothing"; exit 1; }
tm send-keys -t t Tab
sleep 1
menu=$(screen)
tm send-keys -t t a  # asks "Run Pager ?"
settled "$menu" || { echo "the letter asked nothing"; exit 1; }
tm send-keys -t t Enter
await "second line of the page"  # the pager, in the same terminal
tm send-keys -t t q
await "Drawn in symbols"
tm send-keys -t t F8
await "Documentation"  # text cells
tm send-keys -t t Escape
await "Drawn in symbols"
# Ctrl-Z stops the menu and the launcher with the terminal given back; fg
# brings the menu back.
tm send-keys -t t C-z
await Stopped
[ "$(modes)" = "$modesBefore" ] || { echo "modes while stopped: $(modes), not $modesBefore"; exit 1; }
tm send-keys -t t fg Enter
sleep 1
await "Drawn in symbols"
sleep 1
menu=$(screen)
tm send-keys -t t M-x
settled "$menu" || { echo "Alt-X asked nothing"; exit 1; }
tm send-keys -t t Enter
await after-the-menu

diff "$work/stty-before" "$work/stty-after"
[ "$(modes)" = "$modesBefore" ] || { echo "modes: $(modesBefore) before, $(modes) after"; exit 1; }
after=$(screen)
# The screen as it was, then only the launcher's lines and ours.
[ "${after#"$before"}" != "$after" ] || { echo "the screen before the menu is gone:"; echo "$after"; exit 1; }
if printf '%s' "${after#"$before"}" | grep -v -e '^morvel: ' -e '^\$' -e 'after-the-menu' -e '^$' -e '^\[1\]+ *Stopped' -e "^'" | grep .; then
  echo "unexpected lines after the menu"
  exit 1
fi

# Forced kitty images in tmux: one line says what is drawn instead, the
# pane's title stays, the menu is there in symbols. The DOS program is
# refused with one line, DOSBox never started, as there is no display.
title=$(tm display -p -t t '#{pane_title}')
tm send-keys -t t "clear; PATH='$work/bin':\$PATH MORVEL_GRAPHICS=kitty '$dist/morvel' --home '$work/home'; echo after-kitty" Enter
await "MORVEL_GRAPHICS=kitty: tmux does not show kitty images; drawn in symbols"
[ "$(tm display -p -t t '#{pane_title}')" = "$title" ] || {
  echo "the pane's title became $(tm display -p -t t '#{pane_title}')"; exit 1; }
tm send-keys -t t Enter  # past the opening screen
sleep 1
menu=$(screen)
tm send-keys -t t b  # asks "Run Dos program ?"
settled "$menu" || { echo "the letter asked nothing"; exit 1; }
tm send-keys -t t Enter
await "DOSBox needs a display"
sleep 1
[ ! -e "$work/dosbox-ran" ] || { echo "dosbox was started without a display"; exit 1; }
box=$(screen)
tm send-keys -t t Enter  # the menu's box of the error
settled "$box" || { echo "no box of the error"; screen; exit 1; }
menu=$(screen)
tm send-keys -t t M-x
settled "$menu" || { echo "Alt-X asked nothing"; exit 1; }
tm send-keys -t t Enter
await after-kitty

# A menu killed outright leaves the terminal to the launcher, which restores it.
tm send-keys -t t "clear; '$dist/morvel' --home '$work/home'; stty -a > stty-killed; echo after-the-kill" Enter
await "Drawn in symbols"
shell=$(tm display -p -t t '#{pane_pid}')
launcher=$(pgrep -P "$shell")
menuPid=$(pgrep -P "$launcher")
kill -KILL "$menuPid"
await after-the-kill
diff "$work/stty-before" "$work/stty-killed"
[ "$(modes)" = "$modesBefore" ] || { echo "modes after a kill: $(modes), not $modesBefore"; exit 1; }
printf "%s\n" "$after"
echo "the terminal came back as it was"
