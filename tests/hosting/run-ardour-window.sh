#!/usr/bin/env bash
# Run by hand (not a CTest case: Ardour's GUI takes half a minute to start, and Ardour 7.3 aborts
# now and then). Opens the LV2's window in Ardour's GUI on a display of its own, with the Dummy
# audio backend and the product's skins and factory packages, from a session saved while the
# window was unfolded (its stored height 976), and unfolds and folds the preset browser with
# clicks on the preset's name: Ardour's window must open at the skin's height under its own bar,
# grow by the browser and shrink back.
# With VORNAXEL_SCREENSHOTS set to a folder, the screenshots are kept there.
# Usage: run-ardour-window.sh BUNDLE_DIR URI SKIN_FOLDER PACKAGE_FOLDER
set -uo pipefail
bundle="$(cd "$1" && pwd)"
uri="$2"
skin_folder="$3"
package_folder="$4"
here="$(cd "$(dirname "$0")" && pwd)"

skin_width=1180
skin_height=472
preset_name=(830 28)
browser_height=$((skin_height / 20 * 20 + 10))

command -v ardour7-lua >/dev/null && command -v ardour >/dev/null || { echo "SKIP: Ardour is not installed"; exit 77; }

source "$here/standalone-common.sh"

cp "$skin_folder"/*.orvskin "$data/Skins/Default/" || fail "no skins in $skin_folder"
cp "$package_folder"/*.orvpkg "$data/Presets/" || fail "no packages in $package_folder"
export LV2_PATH="$(dirname "$bundle")"

# Ardour's settings: no first-run wizard, the Dummy backend offered and chosen, so that the engine
# starts without the set-up dialog.
config="$XDG_CONFIG_HOME/ardour7"
mkdir -p "$config"
touch "$config/.a7"
cat >"$config/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML

timeout 120 ardour7-lua "$here/ardour/window-session.lua" "$work/session" "$uri" >"$work/session.log" 2>&1
read -r _ track insert < <(grep '^ids ' "$work/session.log")
[ -n "${insert:-}" ] || { cat "$work/session.log"; fail "no session with the plug-in"; }

# The window left open, and as high as Ardour stored it when it kept its unfolded height.
sed -i "s|</Session>|  <Extra><UI><Window name=\"P-$track-$insert\" visible=\"1\" x-off=\"0\" y-off=\"0\" x-size=\"$skin_width\" y-size=\"976\" custom-ui=\"1\"/></UI></Extra>\n</Session>|" \
    "$work/session/window.ardour"

ARDOUR_TRY_AUTOSTART_ENGINE=1 ardour "$work/session/window.ardour" >"$work/app.log" 2>&1 &
app_pid=$!

host_window() { xdotool search --onlyvisible --name '^Delay: Vornaxel' | head -n 1; }
top="$(first_line_within 90 host_window)"
[ -n "$top" ] || fail "Ardour showed no window of the plug-in"
# The plug-in's own window: the skin's width, inside Ardour's.
plugin_window() { xwininfo -tree -id "$top" | awk -v w="$skin_width" '$0 ~ " " w "x[0-9]+\\+" { id = $1 } END { if (id) print id }'; }
window="$(first_line_within 30 plugin_window)"
[ -n "$window" ] || fail "Ardour's window holds no window of the plug-in"

# Ardour's bar above the plug-in: where the first of its windows as wide as the skin starts.
wait_for_window_size true
plugin_height="$height"
bar="$(xwininfo -tree -id "$top" | awk -v w="$skin_width" '$0 ~ " " w "x[0-9]+\\+" { print; exit }' \
       | sed -E 's/.* [0-9]+x[0-9]+\+-?[0-9]+\+(-?[0-9]+) .*/\1/')"
[ -n "$bar" ] || fail "Ardour's window holds nothing as wide as the skin"
window="$top"
[ "$plugin_height" -eq "$skin_height" ] || fail "the plug-in's window is $plugin_height high, not the skin's $skin_height"
folded=$((skin_height + bar))
unfolded=$((folded + browser_height))
has_height() { [ "$width" -eq "$skin_width" ] && [ "$height" -eq "$1" ]; }
wait_for_window_size has_height "$folded" || fail "Ardour's window reopened $height high, expected $folded"

plugin="$(plugin_window)"
click_until()
{
    local expected="$1" before="$2"
    for _ in 1 2 3; do
        xdotool mousemove --window "$plugin" $((preset_name[0] - 5)) $((preset_name[1] - 3))
        sleep 0.2
        xdotool mousemove --window "$plugin" "${preset_name[@]}"
        sleep 0.2
        xdotool click 1
        wait_for_window_size has_height "$expected" && return 0
        [ "$height" -eq "$before" ] || return 1
    done
    return 1
}

click_until "$unfolded" "$folded" || fail "the preset browser did not unfold: Ardour's window $height high, expected $unfolded"
sleep 1
import -window root "$work/unfolded.png"
click_until "$folded" "$unfolded" || fail "Ardour's window did not shrink back: $height high, expected $folded"
sleep 1
import -window root "$work/folded.png"

if [ -n "${VORNAXEL_SCREENSHOTS:-}" ]; then
    mkdir -p "$VORNAXEL_SCREENSHOTS"
    cp "$work/unfolded.png" "$work/folded.png" "$VORNAXEL_SCREENSHOTS/"
fi
echo "Ardour's window reopened at $folded, grew to $unfolded with the preset browser and shrank back to $folded"
