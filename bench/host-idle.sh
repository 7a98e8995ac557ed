#!/usr/bin/env bash
# Runs the host cases of vornaxel_bench (HostIdleBench.cpp) each in a process of its own on a
# virtual display: the first instance of a process is the one that pays for what is done once.
# Usage: host-idle.sh VORNAXEL_BENCH [REPETITIONS]
set -uo pipefail
bench="$1"
repetitions="${2:-3}"

if [ -z "${VORNAXEL_OWN_DISPLAY:-}" ]; then
    VORNAXEL_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

cases=(
    "StartUp/rate:48000"
    "StartUp/rate:192000"
    "HostIdle/instances:1/editor:0"
    "HostIdle/instances:40/editor:0"
    "HostIdle/instances:1/editor:1"
    "HostIdle/instances:1/editor:2"
    "HostIdle/instances:1/editor:3"
    "HostIdle/instances:1/editor:4"
)

for repetition in $(seq 1 "$repetitions"); do
    for case in "${cases[@]}"; do
        "$bench" --benchmark_filter="^${case}/" 2>/dev/null | grep -E "^(StartUp|HostIdle)"
    done
done
