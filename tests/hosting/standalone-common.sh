# Shared by the Standalone window checks (sourced, not run): a home of its own for the
# Standalone, the X tools, failing with the application's log, starting it and finding its window.
# Sets: work, HOME and the XDG folders, data (the shared data folder); start_standalone sets
# app_pid and window, wait_for_window_size sets width and height, read_frame sets the window's
# place and its frame.
# With VORNAXEL_WINDOW_MANAGER set to openbox or twm, that window manager frames the Standalone's
# window with its title bar.

for tool in xdotool xwininfo xprop import convert compare Xvfb ${VORNAXEL_WINDOW_MANAGER:-}; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# A display of its own: windows of tests running beside it would be found by name or cover it.
if [ -z "${VORNAXEL_OWN_DISPLAY:-}" ]; then
    VORNAXEL_OWN_DISPLAY=1 exec "$(dirname "$0")/run-on-own-display.sh" "$0" "$@"
fi

work="$(mktemp -d)"
app_pid=""
wm_pid=""

cleanup()
{
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail()
{
    echo "FAIL: $*"
    [ -f "$work/app.log" ] && { echo "--- app.log"; cat "$work/app.log"; }
    exit 1
}

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
data="$XDG_DATA_HOME/Orv Group/Vornaxel"
mkdir -p "$data/Skins/Default" "$data/Presets"

# The window manager, when one is asked for, once the window shows: as when the session's window
# manager comes after the application or restarts. JUCE marks a window that draws its own title
# bar as one to leave undecorated only when a window manager has made the mark's name known on
# the display, so here openbox frames it with its title bar, as window managers that ignore the
# mark (twm) always do.
start_window_manager()
{
    case "${VORNAXEL_WINDOW_MANAGER:-}" in
        "") return 0 ;;
        openbox)
            openbox >"$work/wm.log" 2>&1 &
            wm_pid=$!
            [ -n "$(first_line_within 60 window_framed)" ] || fail "openbox did not frame the window"
            wait_until_still
            ;;
        twm)
            # Its own default settings: a title bar, focus following the pointer, and no mark of
            # the frame on the window.
            twm >"$work/wm.log" 2>&1 &
            wm_pid=$!
            [ -n "$(first_line_within 60 window_reparented)" ] || fail "twm did not frame the window"
            wait_until_still
            ;;
        *) fail "no set-up for the window manager $VORNAXEL_WINDOW_MANAGER" ;;
    esac
}

window_framed() { xprop -id "$window" _NET_FRAME_EXTENTS | grep '='; }
window_reparented() { xwininfo -id "$window" -tree | grep 'Parent window id' | grep -v 'the root window'; }

# Framing moves the window; the checks start once it is still.
wait_until_still()
{
    local before now
    now="$(xwininfo -id "$window" | grep Absolute)"
    for _ in $(seq 1 25); do
        sleep 0.4
        before="$now"
        now="$(xwininfo -id "$window" | grep Absolute)"
        [ "$now" = "$before" ] && break
    done
}

# Usage: start_standalone EXECUTABLE
start_standalone()
{
    "$1" >"$work/app.log" 2>&1 &
    app_pid=$!

    # Searched again until it shows: a search walks every window, and one that goes away
    # meanwhile (the application makes and drops windows as it starts) ends it with an X error.
    window="$(first_line_within 90 xdotool search --onlyvisible --name '^Vornaxel$')"
    [ -n "$window" ] || fail "no window named Vornaxel appeared"
    start_window_manager
}

# Usage: first_line_within SECONDS COMMAND [ARGUMENTS...]
# Runs the command every 0.2 seconds, its errors unshown, until it prints a line, for at most the
# seconds given; prints that line (nothing if none came).
first_line_within()
{
    local seconds="$1" line
    shift
    for _ in $(seq 1 $((seconds * 5))); do
        line="$("$@" 2>/dev/null | head -n 1)"
        [ -n "$line" ] && { echo "$line"; return 0; }
        sleep 0.2
    done
    return 1
}

# Usage: wait_for_window_size CHECK [ARGUMENTS...]
# Reads the window's size into width and height until the command CHECK succeeds, for at most
# thirty seconds; returns CHECK's answer on the last size read.
wait_for_window_size()
{
    local info
    for _ in $(seq 1 150); do
        info="$(xwininfo -id "$window")"
        width="$(awk '/^ *Width:/ { print $2 }' <<<"$info")"
        height="$(awk '/^ *Height:/ { print $2 }' <<<"$info")"
        "$@" && return 0
        sleep 0.2
    done
    "$@"
}

# Looks at the window every 0.3 seconds until it is painted (more than a few colours: a window
# framed anew shows black until it paints again) and its place, size and contents are the same in
# two looks in a row, for at most thirty seconds: what a window manager's framing, moving and
# focusing bring, and the painting that follows, is over. Fails if the window does not settle.
wait_until_settled()
{
    local look geometry previous="" pixels
    for look in $(seq 1 100); do
        geometry="$(xwininfo -id "$window" | grep -E 'Absolute|Width|Height')"
        import -window "$window" "$work/settle-$((look % 2)).png" 2>/dev/null || { previous=""; sleep 0.3; continue; }
        if [ -n "$previous" ] && [ "$geometry" = "$previous" ]; then
            pixels="$(compare -metric AE "$work/settle-0.png" "$work/settle-1.png" null: 2>&1 | awk '{ print int($1) }')"
            [ "$pixels" = 0 ] && [ "$(convert "$work/settle-0.png" -format %k info:)" -gt 8 ] && return 0
        fi
        previous="$geometry"
        sleep 0.3
    done
    fail "the window did not settle: it still moved, resized or changed its contents after thirty seconds"
}

# Reads the window's place on the screen into x and y, and the room its frame takes above and
# below it into frame_top and frame_bottom (0 without a window manager that tells).
read_frame()
{
    local info extents
    info="$(xwininfo -id "$window")"
    x="$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")"
    y="$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")"
    extents="$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')"
    IFS=, read -r _ _ frame_top frame_bottom <<<"${extents:-0,0,0,0}"
}
