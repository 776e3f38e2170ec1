#!/bin/sh
# COMMAND.COM of Morvel. The launcher runs batch files itself and the shell
# through this file; started by hand it does the same.
case "$1" in
  /C | /c)
    shift
    if [ $# -eq 0 ]; then exit 0; fi
    batch=$1
    shift
    exec /bin/sh "$batch" "$@"
    ;;
esac

# The user's shell, in which EXIT (as the menu's hint says) returns like
# exit: an rc file defines it, then reads the user's own.
shell=${SHELL:-/bin/sh}
case "$shell" in /*) ;; *) shell=/bin/sh ;; esac
[ -x "$shell" ] || shell=/bin/sh
rc=$(mktemp -d "${TMPDIR:-/tmp}/morvel-shell.XXXXXX" 2>/dev/null) || exec "$shell"
trap 'rm -rf "$rc"' EXIT
trap 'exit 129' HUP
trap 'exit 143' TERM
define='EXIT() { exit "$@"; }'
case "${shell##*/}" in
  bash)
    printf '%s\n[ -f ~/.bashrc ] && . ~/.bashrc\n' "$define" >"$rc/bashrc"
    "$shell" --rcfile "$rc/bashrc" -i
    ;;
  zsh)
    # zsh reads its files from ZDOTDIR: ours read the user's, then give it back.
    printf '[ -f "${MORVEL_ZDOTDIR:-$HOME}/.zshenv" ] && . "${MORVEL_ZDOTDIR:-$HOME}/.zshenv"\n' \
      >"$rc/.zshenv"
    printf '%s\nZDOTDIR="${MORVEL_ZDOTDIR:-$HOME}"\nunset MORVEL_ZDOTDIR\n[ -f "$ZDOTDIR/.zshrc" ] && . "$ZDOTDIR/.zshrc"\n' \
      "$define" >"$rc/.zshrc"
    MORVEL_ZDOTDIR=${ZDOTDIR:-$HOME} ZDOTDIR=$rc "$shell" -i
    ;;
  sh | dash | ash | ksh | mksh | posh | busybox)
    printf '%s\n[ -n "$MORVEL_ENV" ] && . "$MORVEL_ENV"\nunset MORVEL_ENV\n' "$define" >"$rc/shrc"
    MORVEL_ENV=${ENV:-} ENV=$rc/shrc "$shell" -i
    ;;
  fish)
    "$shell" -i -C 'function EXIT; exit $argv; end'
    ;;
  *)
    "$shell"
    ;;
esac
