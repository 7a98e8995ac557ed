#!/usr/bin/env bash
# Runs the LV2 bundle in jalv over a dummy JACK server for a few seconds, with audio routed
# through it, and checks that it registered its ports, listed the parameters' controls, ran and
# exited cleanly.
# Usage: run-in-jalv.sh BUNDLE_DIR URI
set -uo pipefail
bundle="$1"
uri="$2"
server="vornaxel-jalv-$$"
source "$(dirname "$0")/jalv-common.sh"

# jalv runs until its standard input closes: the feeder below keeps it open for a few seconds,
# connects the server's capture ports to the plug-in once it has registered them and lists the
# ports while it runs.
{
    wait_for_plugin_ports
    jack_connect system:capture_1 Vornaxel:audio_in_1 >>"$work/connect.log" 2>&1
    jack_connect system:capture_2 Vornaxel:audio_in_2 >>"$work/connect.log" 2>&1
    jack_connect Vornaxel:audio_out_1 system:playback_1 >>"$work/connect.log" 2>&1
    jack_connect Vornaxel:audio_out_2 system:playback_2 >>"$work/connect.log" 2>&1
    jack_lsp -c >"$work/ports.log" 2>&1
    sleep 3
} | timeout 240 jalv -n Vornaxel -x "$uri" >"$work/jalv.log" 2>&1
status=$?

[ "$status" -eq 0 ] || fail "jalv exited with status $status"
grep -q "^Sample rate: *48000" "$work/jalv.log" || fail "jalv did not instantiate the plug-in"
grep -q "^Vornaxel:audio_in_1" "$work/ports.log" || fail "the plug-in registered no audio input"
grep -A1 "^Vornaxel:audio_out_1" "$work/ports.log" | grep -q "system:playback_1" \
    || fail "the plug-in's output was not connected"
# The parameters are controls jalv reads from the start: one per host slot.
[ "$(grep -c "^slot0[0-9][0-9] = " "$work/jalv.log")" -eq 25 ] || fail "jalv does not list the 25 parameters' controls"
kill -0 "$jackd_pid" 2>/dev/null || fail "the JACK server died"
echo "jalv ran $uri and exited cleanly"
