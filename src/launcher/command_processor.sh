#!/bin/sh
# COMMAND.COM of Morvel. The launcher runs the shell and batch files itself;
# this file is what COMSPEC names, and it does the same when started by hand.
case "$1" in
  /C | /c)
    shift
    if [ $# -eq 0 ]; then exit 0; fi
    batch=$1
    shift
    exec /bin/sh "$batch" "$@"
    ;;
esac
exec "${SHELL:-/bin/sh}"
