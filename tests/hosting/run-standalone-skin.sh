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

source "$(dirname "$0")/standalone-common.sh"

skins="$data/Skins/Default"
"$skin_tool" build "$layout" "$key" "$skins/1180.orvskin" >"$work/skin.log" 2>&1 \
    || { cat "$work/skin.log"; fail "the skin could not be built"; }

start_standalone "$standalone"

# The window frames the editor with a pixel-wide border and puts its own bars above it.
fits()
{
    [ "$width" -ge "$skin_width" ] && [ "$width" -le $((skin_width + 4)) ] && [ "$height" -ge "$skin_height" ]
}

# Give the window a moment to lay out and draw.
wait_for_window_size fits || fail "window is $width x $height, the skin is $skin_width x $skin_height"

# Near the editor's bottom corners: the skin's green background, not black. The screenshot is
# taken again until the window shows it, for at most twenty seconds: a busy machine paints late.
skin_shown()
{
    local x pixel red green blue
    import -window "$window" "$work/shot.png" 2>"$work/screenshot.log" || return 1
    for x in 6 $((width - 7)); do
        pixel="$(convert "$work/shot.png" -format "%[fx:int(255*p{$x,$((height - 6))}.r)] %[fx:int(255*p{$x,$((height - 6))}.g)] %[fx:int(255*p{$x,$((height - 6))}.b)]" info:)"
        read -r red green blue <<<"$pixel"
        [ "$green" -gt 60 ] && [ "$green" -gt "$red" ] && [ "$green" -gt "$blue" ] \
            || { echo "pixel at $x, $((height - 6)) is $pixel, not the skin's background" >"$work/shown.log"; return 1; }
    done
}

shown=""
for _ in $(seq 1 100); do
    skin_shown && { shown=1; break; }
    sleep 0.2
done
[ -n "$shown" ] || fail "$(cat "$work/shown.log" "$work/screenshot.log" 2>/dev/null)"

echo "window $width x $height shows the skin"
