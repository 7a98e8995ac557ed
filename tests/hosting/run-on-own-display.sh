#!/usr/bin/env bash
# Runs a command on a virtual display of its own. The X server picks a free display number itself
# and says which once it is ready, so checks started at the same moment never ask for the same one.
# Usage: run-on-own-display.sh COMMAND [ARGUMENTS...]
set -uo pipefail
work="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT

for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "FAIL: the virtual display did not start"; cat "$work/xvfb.log"; exit 1; }

export DISPLAY=":$(head -n 1 "$work/display")"
unset XAUTHORITY
"$@"
