#!/usr/bin/env bash
# What the Standalone costs while nobody touches it: starts it on a virtual display, in a home
# of its own with the product's skins and factory packages, and reports how long its window
# took to appear and then the CPU it uses per second of idling with the editor open, from the
# process's own counters: the time on a processor of each of its threads (the first field of
# /proc/<pid>/task/*/schedstat, in nanoseconds; utime + stime of /proc/<pid>/stat counts in
# hundredths of a second, too coarse for a tenth of a percent), first with the pointer away from
# the window, then resting on it. Without an audio device the meters rest; the host benchmark
# (HostIdleBench.cpp) measures them moving.
# Usage: standalone-idle.sh STANDALONE BUILD_DIR [SECONDS_PER_SAMPLE] [SAMPLES]
set -uo pipefail
standalone="$1"
build="$2"
seconds="${3:-10}"
samples="${4:-3}"

source "$(dirname "$0")/../tests/hosting/standalone-common.sh"

cp "$build"/skins/Default/*.orvskin "$data/Skins/Default/" || fail "no skins in $build/skins"
cp "$build"/factory/*.orvpkg "$data/Presets/" || fail "no packages in $build/factory"

# Nanoseconds on a processor, all threads of a process together.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f", sum }'; }

# The window search repeats every 0.2 s: the time shown is that late at most.
start="$(date +%s.%N)"
start_standalone "$standalone"
shown="$(date +%s.%N)"
echo "window shown after $(awk -v a="$start" -v b="$shown" 'BEGIN { printf "%.2f", b - a }') s"

# Idles for the given time and reports the CPU per second. Usage: measure WHAT
measure()
{
    local before after t0 t1
    before="$(cpu_ns "$app_pid")"
    t0="$(date +%s.%N)"
    sleep "$seconds"
    after="$(cpu_ns "$app_pid")"
    t1="$(date +%s.%N)"
    awk -v a="$before" -v b="$after" -v t0="$t0" -v t1="$t1" -v what="$1" \
        'BEGIN { printf "idle, editor open, %s: %.3f %% of a core\n", what, 100 * (b - a) / 1e9 / (t1 - t0) }'
}

# The pointer rests away from the window, as while the musician works elsewhere; then on it.
xdotool mousemove 1919 1079

# Let the start-up's own work (skin, first paints) settle.
sleep 3

for sample in $(seq 1 "$samples"); do
    measure "pointer elsewhere, sample $sample"
done

xdotool mousemove --window "$window" 100 100
sleep 1
measure "pointer resting on the window"
