#!/usr/bin/env bash
# Starts the Standalone on the X display with one skin installed in a home of its own, finds its
# window by name, checks that the window has the skin's size and that a screenshot shows the
# skin's background rather than the bare editor's black.
# Usage: run-standalone-skin.sh STANDALONE SKIN_TOOL LAYOUT PRIVATE_KEY
set -uo pipefail
standalone="$1"
skin_tool="$2"
layout="$3"
key="$4"
skin_width=420
skin_height=260

for tool in xdotool xwininfo import convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -n "${DISPLAY:-}" ] || { echo "SKIP: no X display"; exit 77; }

work="$(mktemp -d)"
app_pid=""

cleanup()
{
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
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
skins="$XDG_DATA_HOME/Orv Group/Vornaxel/Skins/Default"
mkdir -p "$skins"
"$skin_tool" build "$layout" "$key" "$skins/1180.orvskin" >"$work/skin.log" 2>&1 \
    || { cat "$work/skin.log"; fail "the skin could not be built"; }

"$standalone" >"$work/app.log" 2>&1 &
app_pid=$!

window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Vornaxel$' | head -n 1)"
[ -n "$window" ] || fail "no window named Vornaxel appeared"

# The window frames the editor with a pixel-wide border and puts its own bars above it.
fits()
{
    [ "$width" -ge "$skin_width" ] && [ "$width" -le $((skin_width + 4)) ] && [ "$height" -ge "$skin_height" ]
}

# Give the window a moment to lay out and draw.
width=0
height=0
for _ in $(seq 1 50); do
    info="$(xwininfo -id "$window")"
    width="$(awk '/^ *Width:/ { print $2 }' <<<"$info")"
    height="$(awk '/^ *Height:/ { print $2 }' <<<"$info")"
    fits && break
    sleep 0.2
done

fits || fail "window is $width x $height, the skin is $skin_width x $skin_height"

sleep 1
import -window "$window" "$work/shot.png" || fail "no screenshot"

# Near the editor's bottom corners: the skin's green background, not black.
for x in 6 $((width - 7)); do
    pixel="$(convert "$work/shot.png" -format "%[fx:int(255*p{$x,$((height - 6))}.r)] %[fx:int(255*p{$x,$((height - 6))}.g)] %[fx:int(255*p{$x,$((height - 6))}.b)]" info:)"
    read -r red green blue <<<"$pixel"
    [ "$green" -gt 60 ] && [ "$green" -gt "$red" ] && [ "$green" -gt "$blue" ] \
        || fail "pixel at $x, $((height - 6)) is $pixel, not the skin's background"
done

echo "window $width x $height shows the skin"
