#!/usr/bin/env bash
# Renders a click through the LV2 bundle in Ardour's headless Lua session (dummy audio backend)
# at two tempos, on a plain stereo audio track, and checks that the echoes follow the tempo.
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

status=0
for bpm in 120 90; do
    # Ardour 7.3 itself now and then aborts with a corrupted heap, before or after the verdict:
    # as often with its own a-delay in our place (3 runs in 12 on a loaded machine), and under
    # valgrind the same run is clean. A run without a verdict is tried again, a verdict counts.
    for attempt in 1 2 3 4 5; do
        rm -rf "$work/$bpm" && mkdir -p "$work/$bpm"
        timeout 120 ardour7-lua "$here/ardour/tempo-echoes.lua" "$work/$bpm" "$uri" "$bpm" >"$work/$bpm.log" 2>&1
        grep -q "^RESULT:" "$work/$bpm.log" && break
        echo "Ardour ended without a verdict at $bpm bpm (attempt $attempt)"
    done
    if grep -q "^RESULT: PASS" "$work/$bpm.log"; then
        grep "^tempo" "$work/$bpm.log"
    else
        echo "FAIL at $bpm bpm:"
        cat "$work/$bpm.log"
        status=1
    fi
done

[ "$status" -eq 0 ] && echo "the LV2 follows the session tempo on an audio track"
exit "$status"
