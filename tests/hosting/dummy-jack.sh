# Starts a JACK server that needs no sound card, under a name of its own, for the jalv checks
# (sourced, not run). Needs: work (a folder for its log), fail. Sets jackd_pid; stop_jack ends it.

# Usage: start_dummy_jack SERVER_NAME
start_dummy_jack()
{
    export JACK_DEFAULT_SERVER="$1"
    export JACK_NO_AUDIO_RESERVATION=1
    export JACK_NO_START_SERVER=1
    jackd --no-realtime -n "$1" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
    jackd_pid=$!
    # The wait ends only a server that never comes up: a busy machine starts it late.
    jack_wait -w -t 60 >/dev/null 2>&1 || fail "the dummy JACK server did not start"
}

stop_jack()
{
    [ -n "${jackd_pid:-}" ] && kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null
}
