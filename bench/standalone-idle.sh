#!/usr/bin/env bash
# What the Standalone costs while nobody touches it: starts it on a virtual display, in a home
# of its own with the product's skins and factory packages, and reports how long its window
# took to appear and then the CPU it uses per second of idling with the editor open, from the
# process's own counters: the time on a processor of each of its threads (the first field of
# /proc/<pid>/task/*/schedstat, in nanoseconds; utime + stime of /proc/<pid>/stat counts in
# hundredths of a second, too coarse for a tenth of a percent). Without an audio device the
# meters rest; the host benchmark (HostIdleBench.cpp) measures them moving.
# Usage: standalone-idle.sh STANDALONE BUILD_DIR [SECONDS_PER_SAMPLE] [SAMPLES]
set -uo pipefail
standalone="$1"
build="$2"
seconds="${3:-10}"
samples="${4:-3}"

for tool in xdotool xvfb-run; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

if [ -z "${VORNAXEL_OWN_DISPLAY:-}" ]; then
    VORNAXEL_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

work="$(mktemp -d)"
app_pid=""
cleanup()
{
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
data="$XDG_DATA_HOME/Orv Group/Vornaxel"
mkdir -p "$data/Skins/Default" "$data/Presets"
cp "$build"/skins/Default/*.orvskin "$data/Skins/Default/"
cp "$build"/factory/*.orvpkg "$data/Presets/"

# Nanoseconds on a processor, all threads of a process together.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f", sum }'; }

start="$(date +%s.%N)"
"$standalone" >"$work/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 1 600); do
    window="$(xdotool search --onlyvisible --name '^Vornaxel$' 2>/dev/null | head -n 1)"
    [ -n "$window" ] && break
    sleep 0.02
done
shown="$(date +%s.%N)"
[ -n "$window" ] || { echo "FAIL: no window"; cat "$work/app.log"; exit 1; }
echo "window shown after $(awk -v a="$start" -v b="$shown" 'BEGIN { printf "%.2f", b - a }') s"

# Let the start-up's own work (skin, first paints) settle.
sleep 3

for sample in $(seq 1 "$samples"); do
    before="$(cpu_ns "$app_pid")"
    t0="$(date +%s.%N)"
    sleep "$seconds"
    after="$(cpu_ns "$app_pid")"
    t1="$(date +%s.%N)"
    awk -v a="$before" -v b="$after" -v t0="$t0" -v t1="$t1" -v n="$sample" \
        'BEGIN { printf "idle, editor open, sample %d: %.3f %% of a core\n", n, 100 * (b - a) / 1e9 / (t1 - t0) }'
done
