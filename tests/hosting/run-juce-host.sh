#!/usr/bin/env bash
# Runs a hosting program built on JUCE's own hosts once, on a display of its own (its checks send X
# events to its windows and make windows on the screen), under gdb, so that a crash leaves the stack
# of every thread in the output.
# Usage: run-juce-host.sh PROGRAM [ARGUMENTS...]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$here/run-on-own-display.sh" gdb -q -batch -ex run -ex "thread apply all bt" -ex "kill" --args "$@" \
    >"$work/run.log" 2>&1 </dev/null
cat "$work/run.log"

# gdb's own exit status says nothing of the program's: the verdict is gtest's.
grep -q "^\[  PASSED  \]" "$work/run.log" && ! grep -q "^\[  FAILED  \]\|received signal" "$work/run.log"
