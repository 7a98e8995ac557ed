#!/usr/bin/env bash
# Opens the LV2's window in jalv's GTK front-end on a display of its own, with the product's own
# skins and factory packages installed, and unfolds and folds the preset browser with clicks on
# the preset's name: the plug-in's window must grow by the browser and shrink back to the skin's
# height, and the host must never see a minimum size above the size the window asked for (GTK
# warns when it does).
# Usage: run-jalv-window.sh BUNDLE_DIR URI SKIN_FOLDER PACKAGE_FOLDER
set -uo pipefail
bundle="$1"
uri="$2"
skin_folder="$3"
package_folder="$4"

# The default skin's size and the preset's name on it, at the window's scale of 1.
skin_width=1180
skin_height=472
preset_name=(830 28)
browser_height=$((skin_height / 20 * 20 + 10))

for tool in jalv.gtk3 jackd jack_wait; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

source "$(dirname "$0")/standalone-common.sh"

source "$(dirname "$0")/dummy-jack.sh"
trap 'cleanup; stop_jack' EXIT

cp "$skin_folder"/*.orvskin "$data/Skins/Default/" || fail "no skins in $skin_folder"
cp "$package_folder"/*.orvpkg "$data/Presets/" || fail "no packages in $package_folder"

export LV2_PATH="$(dirname "$bundle")"
start_dummy_jack "vornaxel-jalv-window-$$"

jalv.gtk3 -n Vornaxel "$uri" >"$work/app.log" 2>&1 &
app_pid=$!

# The plug-in's own window: the skin's width, inside jalv's.
plugin_window()
{
    local top
    top="$(xdotool search --onlyvisible --pid "$app_pid" --name '^Vornaxel$' | head -n 1)" || return
    [ -n "$top" ] && xwininfo -tree -id "$top" | awk -v w="$skin_width" '$0 ~ " " w "x[0-9]+\\+" { id = $1 } END { if (id) print id }'
}
window="$(first_line_within 90 plugin_window)"
[ -n "$window" ] || fail "jalv showed no window of the plug-in"

has_height() { [ "$width" -eq "$skin_width" ] && [ "$height" -eq "$1" ]; }
wait_for_window_size has_height "$skin_height" || fail "the window is $width x $height, not the skin's $skin_width x $skin_height"

click_at()
{
    xdotool mousemove --window "$window" $(($1 - 5)) $(($2 - 3))
    sleep 0.2
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.2
    xdotool click 1
}

# On a busy machine a click can reach the window before it takes input: a click that changed
# nothing within the wait is given again, twice at most.
click_until()
{
    local expected="$1" before="$2"
    for _ in 1 2 3; do
        click_at "${preset_name[@]}"
        wait_for_window_size has_height "$expected" && return 0
        [ "$height" -eq "$before" ] || return 1
    done
    return 1
}

unfolded=$((skin_height + browser_height))
click_until "$unfolded" "$skin_height" || fail "the preset browser did not unfold: window $height high, expected $unfolded"
click_until "$skin_height" "$unfolded" || fail "the window did not shrink back: $height high, expected $skin_height"

sleep 0.5
grep -q "reported min size" "$work/app.log" && fail "the host saw a minimum size above the window's"
echo "the LV2's window grew to $unfolded with the preset browser and shrank back to $skin_height in jalv"
