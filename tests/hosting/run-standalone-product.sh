#!/usr/bin/env bash
# Starts the Standalone with the product's own skins and factory packages installed in a home of
# its own, finds its window by name, and drags the input gain knob: the knob and its value readout
# must change on screen, and the rest of the panel must not.
# Usage: run-standalone-product.sh STANDALONE SKIN_FOLDER PACKAGE_FOLDER
set -uo pipefail
standalone="$1"
skin_folder="$2"
package_folder="$3"

# The default skin's size, and the gain knob and its readout in its units.
skin_width=1180
skin_height=472
knob_x=72
knob_y=145
readout=(36 180 72 17)
untouched=(150 100 240 100)

source "$(dirname "$0")/standalone-common.sh"

cp "$skin_folder"/*.orvskin "$data/Skins/Default/" || fail "no skins in $skin_folder"
cp "$package_folder"/*.orvpkg "$data/Presets/" || fail "no packages in $package_folder"

start_standalone "$standalone"

# The editor fills the window's width inside a pixel-wide border and sits at its bottom, under
# the Standalone's own bars; its scale is its width over the skin's.
width=0
height=0
for _ in $(seq 1 50); do
    info="$(xwininfo -id "$window")"
    width="$(awk '/^ *Width:/ { print $2 }' <<<"$info")"
    height="$(awk '/^ *Height:/ { print $2 }' <<<"$info")"
    [ "$width" -ge $((skin_width * 9 / 10)) ] && [ "$height" -ge $((skin_height * 9 / 10)) ] && break
    sleep 0.2
done
[ "$width" -ge $((skin_width * 9 / 10)) ] || fail "window is $width x $height, smaller than the skin"

scale="$(awk -v w="$width" -v s="$skin_width" 'BEGIN { print (w - 2) / s }')"
top="$(awk -v h="$height" -v s="$skin_height" -v k="$scale" 'BEGIN { printf "%d", h - 1 - s * k }')"
at() { awk -v v="$1" -v k="$scale" -v o="$2" 'BEGIN { printf "%d", o + v * k }'; }
crop() { echo "$(at "$3" 0)x$(at "$4" 0)+$(at "$1" 1)+$(at "$2" "$top")"; }

sleep 1
import -window "$window" "$work/before.png" || fail "no screenshot"

x="$(at "$knob_x" 1)"
y="$(at "$knob_y" "$top")"
xdotool mousemove --window "$window" "$x" "$y" mousedown 1
for step in $(seq 1 10); do
    xdotool mousemove --window "$window" "$x" $((y - 6 * step))
    sleep 0.05
done
xdotool mouseup 1
sleep 1
import -window "$window" "$work/after.png" || fail "no screenshot after the drag"

changed()
{
    local geometry
    geometry="$(crop "$@")"
    convert "$work/before.png" -crop "$geometry" +repage "$work/a.png"
    convert "$work/after.png" -crop "$geometry" +repage "$work/b.png"
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | awk '{ print int($1) }'
}

readout_pixels="$(changed "${readout[@]}")"
other_pixels="$(changed "${untouched[@]}")"
[ "$readout_pixels" -gt 20 ] || fail "the gain readout did not change after the drag ($readout_pixels pixels)"
[ "$other_pixels" -eq 0 ] || fail "the delay panel changed too ($other_pixels pixels)"

echo "window $width x $height shows the product; a drag on the gain knob changed its readout ($readout_pixels pixels)"
