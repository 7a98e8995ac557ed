#!/usr/bin/env bash
# Runs a hosting program built on JUCE's own hosts, on a display of its own, under gdb.
# JUCE 7.0.5's embedding of the plug-in's window (juce::XEmbedComponent, in both of its hosts)
# answers a change of that window with a posted message holding a plain pointer to itself; when
# the host closes the editor before that message runs, the message runs on freed memory. That is
# the host's crash, not the plug-in's (hosting.juce_embedding shows the embedding's faults without
# any plug-in), and only a run that ended in it is run again, twice at most. Any other failure
# counts at once. A run that needed another leaves its first one in $VORNAXEL_RETRIES_DIR, which
# the test command lists at the end of the run.
# Usage: run-juce-host.sh NAME PROGRAM [ARGUMENTS...]
set -uo pipefail
name="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A crash inside a message JUCE's embedding posted: its frame, or code already gone, right under
# the dispatch of a posted message.
embedding_crash()
{
    grep -A 3 "received signal SIGSEGV" "$1" | grep -q "XEmbedComponent::Pimpl::handleX11Event" && return 0
    grep -A 4 "received signal SIGSEGV" "$1" | grep -A 1 "^#0 .* in ?? ()" | grep -q "^#1 .*InternalMessageQueue"
}

for attempt in 1 2 3; do
    "$here/run-on-own-display.sh" gdb -q -batch -ex run -ex bt -ex "kill" --args "$@" >"$work/run.log" 2>&1 </dev/null
    cat "$work/run.log"
    # gdb's own exit status says nothing of the program's: the verdict is gtest's.
    if grep -q "^\[  PASSED  \]" "$work/run.log" && ! grep -q "^\[  FAILED  \]\|received signal" "$work/run.log"; then
        status=0
    else
        status=1
    fi
    [ "$status" -eq 0 ] && break
    embedding_crash "$work/run.log" || break
    echo "JUCE's embedding crashed the host in $name (attempt $attempt)"
    [ "$attempt" -eq 1 ] && cp "$work/run.log" "$work/first.log"
done

if [ "$attempt" -gt 1 ] && [ -n "${VORNAXEL_RETRIES_DIR:-}" ]; then
    { echo "JUCE's embedding crashed the host; $([ "$status" -eq 0 ] && echo PASS || echo FAIL) after $attempt runs"
      grep -B 2 -A 12 "received signal SIGSEGV" "$work/first.log"; } >"$VORNAXEL_RETRIES_DIR/$name.log"
fi
exit "$status"
