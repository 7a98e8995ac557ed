#!/usr/bin/env bash
# Runs a command on a virtual display of its own. The X server picks a free display number itself
# (its lock file claims the number as it binds it) and writes it once it listens, so checks started
# at the same moment never share a display. The number is read from a pipe: the read waits for the
# server however long a busy machine keeps it, and ends at once if the server dies first.
# The command finds the server's process id in VORNAXEL_X_SERVER_PID.
# Usage: run-on-own-display.sh COMMAND [ARGUMENTS...]
set -uo pipefail
work="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null; rm -rf "$work"' EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
read -r number <"$work/display"
[ -n "${number:-}" ] || { echo "FAIL: the virtual display did not start"; cat "$work/xvfb.log"; exit 1; }

export DISPLAY=":$number"
export VORNAXEL_X_SERVER_PID="$server"
unset XAUTHORITY
"$@"
