#!/usr/bin/env bash
# Runs the LV2 bundle in jalv's console front-end, which opens no window, on a display of its own
# over a dummy JACK server with audio routed through the plug-in, ends the X server in the middle of
# the run, and checks that jalv plays on and then ends its run cleanly: JUCE's wrapper opened the
# display when the plug-in was made, and losing it must not take the host down.
# Usage: run-on-own-display.sh run-jalv-losing-display.sh BUNDLE_DIR URI (the server it ends is
# the one run-on-own-display.sh started)
set -uo pipefail
bundle="$1"
uri="$2"
server="vornaxel-jalv-x-$$"
[ -n "${VORNAXEL_X_SERVER_PID:-}" ] || { echo "FAIL: run this under run-on-own-display.sh"; exit 1; }
source "$(dirname "$0")/jalv-common.sh"

# jalv runs until its standard input closes. The feeder routes audio through the plug-in once it
# has registered its ports, ends the X server and waits until it is gone, lets jalv run on and
# then lists the ports, which jalv still holds only if it still runs.
{
    wait_for_plugin_ports
    jack_connect system:capture_1 Vornaxel:audio_in_1 >>"$work/connect.log" 2>&1
    jack_connect Vornaxel:audio_out_1 system:playback_1 >>"$work/connect.log" 2>&1
    sleep 1
    kill "$VORNAXEL_X_SERVER_PID"
    while kill -0 "$VORNAXEL_X_SERVER_PID" 2>/dev/null; do sleep 0.1; done
    echo "X server ended" >"$work/server.log"
    sleep 2
    jack_lsp -c >"$work/ports.log" 2>&1
} | timeout -k 10 240 jalv -n Vornaxel -x "$uri" >"$work/jalv.log" 2>&1
status=$?

[ -s "$work/server.log" ] || fail "the X server was not ended"
[ "$status" -eq 0 ] || fail "jalv exited with status $status once its X server had gone"
grep -q "went away" "$work/jalv.log" || fail "the plug-in did not see its X server go"
grep -A1 "^Vornaxel:audio_out_1" "$work/ports.log" | grep -q "system:playback_1" \
    || fail "jalv did not play on after its X server had gone"
kill -0 "$jackd_pid" 2>/dev/null || fail "the JACK server died"
echo "jalv played on when its X server went and ended its run cleanly"
