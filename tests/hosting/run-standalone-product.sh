#!/usr/bin/env bash
# Starts the Standalone with the product's own skins and factory packages installed in a home of
# its own, finds its window by name, and drags the input gain knob: the knob and its value readout
# must change on screen, and the rest of the panel must not. Then a click on the preset's name
# unfolds the preset browser below the panel (the window grows by its height, or by what the
# screen leaves, its frame staying on the screen) and a second one folds it away; a second round
# leaves the window where the first put it. On the preset bar, "next" shows another preset's name,
# also for ten clicks with the pointer at rest, and "save" opens the name prompt, whose answer is
# written as a user preset. Three times, a right-click on the preset's name opens its menu, the
# pointer moves onto it and chooses "Init", whose name the bar then shows: a window manager whose
# focus follows the pointer (twm) takes the focus from the window as the pointer leaves it for the
# menu, which must stay open all the same. A click on "Settings" opens the main menu in
# a window of its own.
# With VORNAXEL_SCREENSHOTS set to a folder, the screenshots are kept there.
# Usage: run-standalone-product.sh STANDALONE SKIN_FOLDER PACKAGE_FOLDER [SKIN]
# With SKIN (a size, such as 1475), only that skin is installed.
set -uo pipefail
standalone="$1"
skin_folder="$2"
package_folder="$3"
skin="${4:-*}"

# The default skin's size, and the gain knob and its readout in its units.
skin_width=1180
skin_height=472
knob_x=72
knob_y=145
preset_name=(830 28)
settings=(1146 26)
# Whole rows of 20 pixels of the skin's height, and 10 more.
browser_height=$((skin_height / 20 * 20 + 10))
readout=(36 180 72 17)
# The preset bar's name display and its next and save buttons, and where the save prompt shows.
preset_name_area=(700 16 260 24)
preset_next=(976 28)
preset_save=(1008 28)
prompt_area=(440 160 300 150)
untouched=(150 100 240 100)

source "$(dirname "$0")/standalone-common.sh"

cp "$skin_folder"/$skin.orvskin "$data/Skins/Default/" || fail "no skin $skin.orvskin in $skin_folder"
cp "$package_folder"/*.orvpkg "$data/Presets/" || fail "no packages in $package_folder"

start_standalone "$standalone"

# The editor fills the window's width inside a pixel-wide border and sits at its bottom, under
# the Standalone's own bars; its scale is its width over the skin's.
big_enough() { [ "$width" -ge $((skin_width * 9 / 10)) ] && [ "$height" -ge $((skin_height * 9 / 10)) ]; }
wait_for_window_size big_enough || fail "window is $width x $height, smaller than the skin"
# The first screenshot waits for the window to settle; its size is read again then.
wait_until_settled
wait_for_window_size big_enough || fail "window is $width x $height, smaller than the skin"
folded=$height

scale="$(awk -v w="$width" -v s="$skin_width" 'BEGIN { print (w - 2) / s }')"
top="$(awk -v h="$height" -v s="$skin_height" -v k="$scale" 'BEGIN { printf "%d", h - 1 - s * k }')"
at() { awk -v v="$1" -v k="$scale" -v o="$2" 'BEGIN { printf "%d", o + v * k }'; }
crop() { echo "$(at "$3" 0)x$(at "$4" 0)+$(at "$1" 1)+$(at "$2" "$top")"; }

# Usage: changed FIRST SECOND X Y W H
# The number of pixels that differ between two screenshots (names in the work folder, without
# ".png") inside an area given in skin units.
changed()
{
    local first="$1" second="$2" geometry
    shift 2
    geometry="$(crop "$@")"
    convert "$work/$first.png" -crop "$geometry" +repage "$work/a.png"
    convert "$work/$second.png" -crop "$geometry" +repage "$work/b.png"
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | awk '{ print int($1) }'
}

# Usage: wait_for_change BEFORE AFTER X Y W H
# Takes the screenshot AFTER again until it differs from BEFORE by more than 20 pixels inside
# the area, for at most twenty seconds; prints the last count. A screenshot that fails leaves its
# error in screenshot.log, which the failure then shows (its count is not the window's).
wait_for_change()
{
    local before="$1" after="$2" pixels=0
    shift 2
    for _ in $(seq 1 100); do
        if import -window "$window" "$work/$after.png" 2>"$work/screenshot.log"; then
            pixels="$(changed "$before" "$after" "$@")"
            [ "$pixels" -gt 20 ] && break
        fi
        sleep 0.2
    done
    echo "$pixels"
}

screenshot_error() { [ -s "$work/screenshot.log" ] && echo "; the last screenshot failed: $(head -n 3 "$work/screenshot.log")"; }

cp "$work/settle-0.png" "$work/before.png"

# The readout changes once the application has handled the drag, however long a busy machine
# keeps it.
x="$(at "$knob_x" 1)"
y="$(at "$knob_y" "$top")"
xdotool mousemove --window "$window" "$x" "$y" mousedown 1
for step in $(seq 1 10); do
    xdotool mousemove --window "$window" "$x" $((y - 6 * step))
    sleep 0.05
done
xdotool mouseup 1
readout_pixels="$(wait_for_change before after "${readout[@]}")"
other_pixels="$(changed before after "${untouched[@]}")"
[ "$readout_pixels" -gt 20 ] || fail "the gain readout did not change after the drag ($readout_pixels pixels)$(screenshot_error)"
[ "$other_pixels" -eq 0 ] || fail "the delay panel changed too ($other_pixels pixels)"

echo "window $width x $height shows the product; a drag on the gain knob changed its readout ($readout_pixels pixels)"

# Within two pixels of the height given.
has_height() { [ $((height - $1)) -le 2 ] && [ $(($1 - height)) -le 2 ]; }

# Usage: click_at X Y [BUTTON]
# The pointer arrives from a few pixels away and rests before the press, as a hand's would: the
# press then reaches a window that has seen the pointer enter the spot since it last changed.
click_at()
{
    local x y
    x="$(at "$1" 1)"
    y="$(at "$2" "$top")"
    xdotool mousemove --window "$window" $((x - 5)) $((y - 3))
    sleep 0.2
    xdotool mousemove --window "$window" "$x" "$y"
    sleep 0.2
    xdotool click "${3:-1}"
}

# Unfolded, the window grows by the browser's height, or less where the screen has no room for
# it; its frame stays on the screen. Folding and unfolding again moves the window no more.
screen_height="$(xwininfo -root | awk '/^ *Height:/ { print $2 }')"
full=$((folded + $(at "$browser_height" 0)))
grown() { [ "$height" -gt $((folded + 20)) ]; }
# Usage: place_after_size CHECK [ARGUMENTS...]: once the size passes and the window has settled,
# the window's place and frame (the window manager answers a resize before the move that follows it).
place_after_size() { wait_for_window_size "$@" && wait_until_settled && read_frame; }

click_at "${preset_name[@]}"
place_after_size grown || fail "the preset browser did not unfold: window $height high, expected $full"
unfolded=$height
[ $((y - frame_top)) -ge 0 ] && [ $((y + height + frame_bottom)) -le "$screen_height" ] \
    || fail "the unfolded window's frame reaches from $((y - frame_top)) to $((y + height + frame_bottom)), off the screen"
if [ $((full + frame_top + frame_bottom)) -le "$screen_height" ]; then
    has_height "$full" || fail "the unfolded window is $height high, expected $full"
else
    [ $((height + frame_top + frame_bottom)) -ge $((screen_height - 3)) ] \
        || fail "the unfolded window is $height high, leaving room on the screen for a taller browser"
fi
place=("$x" "$y")
sleep 1
import -window "$window" "$work/browser.png" || fail "no screenshot of the preset browser"

# The panel itself stays where it was; the browser below it is drawn.
convert "$work/browser.png" -crop "${width}x$((unfolded - folded - 20))+0+$((top + $(at "$skin_height" 0) + 10))" +repage \
    -format "%k" info: >"$work/colours" || fail "no crop of the browser"
[ "$(cat "$work/colours")" -gt 8 ] || fail "the unfolded area shows $(cat "$work/colours") colours, no browser"
# Every row of the browser crosses its panes, so no row is of one colour from side to side; a
# part left unpainted (or showing what the screen showed there before the window moved) has
# whole rows of one colour.
plain_rows="$(convert "$work/browser.png" -crop "${width}x$((unfolded - folded - 20))+0+$((top + $(at "$skin_height" 0) + 10))" +repage \
    -crop "${width}x1" +repage -format "%k\n" info: | awk '$1 == 1 { n++ } END { print n + 0 }')"
[ "$plain_rows" -le 2 ] || fail "$plain_rows rows of the unfolded browser are of one colour: it is not drawn whole"

for round in 1 2; do
    click_at "${preset_name[@]}"
    place_after_size has_height "$folded" || fail "the preset browser did not fold away: window $height high, expected $folded"
    [ "$x,$y" = "${place[0]},${place[1]}" ] || fail "folding moved the window from ${place[0]},${place[1]} to $x,$y"
    [ "$round" -eq 2 ] && break
    click_at "${preset_name[@]}"
    place_after_size has_height "$unfolded" || fail "the preset browser did not unfold again: window $height high, expected $unfolded"
    [ "$x,$y" = "${place[0]},${place[1]}" ] || fail "unfolding again moved the window from ${place[0]},${place[1]} to $x,$y"
done
echo "a click on the preset's name unfolded the preset browser ($unfolded high, its frame on the screen) and a second folded it; twice, the window staying in place"

# The preset bar: "next" loads the next preset, whose name the bar then shows; "save" asks for
# a name in a prompt over the panel, and the answer is written as a user preset.
import -window "$window" "$work/bar.png" || fail "no screenshot of the preset bar"
click_at "${preset_next[@]}"
name_pixels="$(wait_for_change bar next "${preset_name_area[@]}")"
[ "$name_pixels" -gt 20 ] || fail "a click on the preset bar's next button changed no name ($name_pixels pixels)$(screenshot_error)"
echo "a click on next showed another preset's name ($name_pixels pixels)"

# Ten more clicks on next with the pointer resting where the last one left it, each showing
# another name: a click left waiting, or a window moved under the pointer, shows as a name that
# stays. The first comes after the window has not painted for a few seconds, after which JUCE
# draws it anew.
sleep 4
rest_clicks=0
for _ in $(seq 1 10); do
    cp "$work/next.png" "$work/rest.png"
    xdotool click 1
    [ "$(wait_for_change rest next "${preset_name_area[@]}")" -gt 20 ] && rest_clicks=$((rest_clicks + 1))
done
[ "$rest_clicks" -eq 10 ] || fail "only $rest_clicks of 10 clicks on next with the pointer at rest showed another name$(screenshot_error)"
echo "10 of 10 clicks on next with the pointer at rest showed another name"

click_at "${preset_save[@]}"
prompt_pixels="$(wait_for_change next prompt "${prompt_area[@]}")"
[ "$prompt_pixels" -gt 1000 ] || fail "a click on the preset bar's save button opened no prompt ($prompt_pixels pixels)$(screenshot_error)"
xdotool type --delay 50 "Hand Saved"
xdotool key Return
saved="$(first_line_within 20 find "$HOME" -type f -name 'Hand Saved*')"
[ -n "$saved" ] || fail "the save prompt wrote no preset named Hand Saved"
echo "a click on save opened the name prompt, which saved ${saved#"$HOME"/}"

windows_of_app() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort; }
new_windows() { comm -13 <(echo "$before_menu") <(windows_of_app); }

# The preset name's menu, a window of its own under the name: the pointer comes onto its first
# item, "Init", from a few pixels away, and rests there before the click. Each round starts from
# another preset, so that choosing "Init" changes the name the bar shows; every round must show
# the same name as the first.
for round in 1 2 3; do
    import -window "$window" "$work/bar.png" || fail "no screenshot of the preset bar"
    click_at "${preset_next[@]}"
    [ "$(wait_for_change bar named "${preset_name_area[@]}")" -gt 20 ] \
        || fail "round $round: a click on next before the preset name's menu changed no name$(screenshot_error)"
    before_menu="$(windows_of_app)"
    click_at "${preset_name[@]}" 3
    menu="$(first_line_within 20 new_windows)"
    [ -n "$menu" ] || fail "round $round: a right-click on the preset's name opened no menu window"
    info="$(xwininfo -id "$menu")"
    item_x="$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")"
    item_y="$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")"
    item_x=$((item_x + $(awk '/^ *Width:/ { print $2 }' <<<"$info") / 2))
    # The menu's border and half an item, at the panel's scale.
    item_y=$((item_y + $(at 14 0)))
    xdotool mousemove $((item_x - 5)) $((item_y - 3))
    sleep 0.2
    xdotool mousemove "$item_x" "$item_y"
    sleep 0.5
    [ "$round" -eq 1 ] && { import -window root "$work/preset-menu.png" || fail "no screenshot of the preset name's menu"; }
    xwininfo -id "$menu" 2>/dev/null | grep -q IsViewable \
        || fail "round $round: the preset name's menu closed when the pointer moved onto it"
    xdotool click 1
    [ "$(wait_for_change named init "${preset_name_area[@]}")" -gt 20 ] \
        || fail "round $round: choosing Init in the preset name's menu changed no name$(screenshot_error)"
    if [ "$round" -eq 1 ]; then
        cp "$work/init.png" "$work/first-init.png"
    else
        init_pixels="$(changed first-init init "${preset_name_area[@]}")"
        [ "$init_pixels" -le 20 ] || fail "round $round: after Init the bar shows another name than in round 1 ($init_pixels pixels differ)"
    fi
done
echo "3 of 3 times the preset name's menu stayed open under the pointer and Init was chosen"

before_menu="$(windows_of_app)"
click_at "${settings[@]}"
menu="$(first_line_within 20 new_windows)"
[ -n "$menu" ] || fail "a click on Settings opened no menu window"
sleep 0.5
import -window root "$work/menu.png" || fail "no screenshot of the menu"
xdotool key Escape
echo "a click on Settings opened the main menu (window $menu)"

if [ -n "${VORNAXEL_SCREENSHOTS:-}" ]; then
    mkdir -p "$VORNAXEL_SCREENSHOTS"
    cp "$work"/before.png "$work"/after.png "$work"/browser.png "$work"/next.png "$work"/prompt.png "$work"/menu.png \
        "$work"/preset-menu.png "$work"/first-init.png "$VORNAXEL_SCREENSHOTS/"
fi
