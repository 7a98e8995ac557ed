# What the checks in jalv's console front-end share (sourced, not run): a work folder removed at the
# end, fail, which shows every log in it, and a dummy JACK server, with the bundle's folder on
# LV2_PATH. Needs: bundle, server (a name for the JACK server).
work="$(mktemp -d)"
jackd_pid=""

cleanup()
{
    stop_jack
    rm -rf "$work"
}
trap cleanup EXIT

fail()
{
    echo "FAIL: $*"
    for log in "$work"/*.log; do echo "--- $(basename "$log")"; cat "$log"; done
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/dummy-jack.sh"
export LV2_PATH="$(dirname "$bundle")"
start_dummy_jack "$server"

# Waits until jalv has registered the plug-in's ports: a slow or busy machine takes a while to
# build the instance, and the wait ends only a hung run.
wait_for_plugin_ports()
{
    for _ in $(seq 1 600); do
        jack_lsp 2>/dev/null | grep -q "^Vornaxel:audio_out_2$" && break
        sleep 0.2
    done
}
