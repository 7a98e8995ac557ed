#!/usr/bin/env bash
# Renders a click through the LV2 bundle in Ardour's headless Lua session (dummy audio backend)
# at two tempos, on a plain stereo audio track, and checks that the echoes follow the tempo; then
# checks what Ardour reads of the parameters (defaults, steps and their names) and that its
# writes reach the plug-in, and that a session reopened keeps the plug-in's restored state over a
# stale port value.
# Usage: run-in-ardour.sh BUNDLE_DIR URI
set -uo pipefail
bundle="$1"
uri="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A home of its own: Ardour's settings and the test's click generator, the plug-in's folders.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export LV2_PATH="$(dirname "$bundle")"
mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_DATA_HOME"
cp "$here/ardour/vornaxel_test_click.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"

# Usage: check NAME SCRIPT ARGUMENTS...; its log in $work/NAME.log.
# Ardour 7.3 itself now and then aborts with a corrupted heap, before or after the verdict: as
# often with its own a-delay in our place (3 runs in 12 on a loaded machine), and under valgrind
# the same run is clean; on a machine loaded twice over it aborts in about a third of the runs,
# in its export's own teardown, for our plug-in as for one built before its activation prepared
# anything. A run without a verdict is tried again, up to eight runs; a verdict counts. A check that
# needed another run leaves its first failed one in $VORNAXEL_RETRIES_DIR, which the test command
# lists at the end of the run.
check()
{
    local name="$1" script="$2" attempt tries=0
    shift 2
    for attempt in 1 2 3 4 5 6 7 8; do
        tries=$attempt
        rm -rf "$work/$name" && mkdir -p "$work/$name"
        timeout 120 ardour7-lua "$here/ardour/$script" "$work/$name" "$@" >"$work/$name.log" 2>&1
        grep -q "^RESULT:" "$work/$name.log" && break
        echo "Ardour ended without a verdict in $name (attempt $attempt)"
        [ "$attempt" -eq 1 ] && cp "$work/$name.log" "$work/$name.first.log"
    done
    if [ "$tries" -gt 1 ] && [ -n "${VORNAXEL_RETRIES_DIR:-}" ]; then
        local verdict
        verdict="$(grep -m 1 "^RESULT:" "$work/$name.log" || echo "no verdict")"
        { echo "Ardour ended without a verdict in check $name; $verdict after $tries runs"
          cat "$work/$name.first.log"; } >"$VORNAXEL_RETRIES_DIR/hosting.ardour.$name.log"
    fi
    grep -q "^RESULT: PASS" "$work/$name.log" && return 0
    echo "FAIL in $name:"
    cat "$work/$name.log"
    return 1
}

status=0
for bpm in 120 90; do
    if check "$bpm" tempo-echoes.lua "$uri" "$bpm"; then
        grep "^tempo" "$work/$bpm.log"
    else
        status=1
    fi
done

if check parameters parameters.lua "$uri"; then
    grep "^Ardour reads" "$work/parameters.log"
else
    status=1
fi

if check restore restore.lua "$uri"; then
    grep "^Ardour reopens" "$work/restore.log"
else
    status=1
fi

[ "$status" -eq 0 ] && echo "the LV2 follows the session tempo on an audio track, Ardour reads and writes its parameters, and a reopened session keeps the plug-in's state"
exit "$status"
