#!/usr/bin/env bash
# Checks with lilv's tools that the bundle declares exactly the plug-in URI it must keep forever,
# that it is listed among the delays and carries the product's version, that every parameter's
# port has a range, default and named steps, and that no preset or mailbox is left empty.
# Usage: check-lv2-uri.sh BUNDLE_DIR URI VERSION
set -euo pipefail
bundle="$1"
uri="$2"
version="$3"
export LV2_PATH="$(dirname "$bundle")"

listed="$(lv2ls)"
if [ "$listed" != "$uri" ]; then
    echo "FAIL: lv2ls lists '$listed', expected '$uri'"
    exit 1
fi

info="$(lv2info "$uri")"
grep -q "Bundle: *file://.*/$(basename "$bundle")/" <<<"$info" || { echo "FAIL: $info"; exit 1; }
grep -q "Binary: *file://.*\.so" <<<"$info" || { echo "FAIL: no binary in $info"; exit 1; }
# LV2 names its plug-in classes in its core bundle, which Debian installs under /usr/lib/lv2.
if [ -d /usr/lib/lv2/core.lv2 ]; then
    specs="$(mktemp -d)"
    trap 'rm -rf "$specs"' EXIT
    ln -s /usr/lib/lv2/core.lv2 "$specs/"
    # Read whole before searching: a search that stops early ends lv2info with a broken pipe.
    full="$(LV2_PATH="$LV2_PATH:$specs" lv2info "$uri")"
    class="$(grep -m1 "Class:" <<<"$full" || true)"
    grep -q "Class: *Delay Plugin" <<<"$class" || { echo "FAIL: not listed as a delay: $class"; exit 1; }
fi

# Every parameter's port: a range from 0 with its default inside; a discrete one in whole steps,
# each with a named scale point, but for a switch: a plain toggle over 0..1, naming none. No preset
# without a name, no empty mailbox.
awk '
    function check() {
        if (symbol !~ /^slot/) return
        ports++
        if (toggled) switches++
        if (minimum != 0 || maximum <= 0 || default_value < 0 || default_value > maximum) { print "FAIL: " symbol " ranges " minimum ".." maximum " from " default_value; bad = 1 }
        if (toggled && (!integer || points != 0 || maximum != 1)) { print "FAIL: " symbol " is a switch with " points " named steps over 0.." maximum; bad = 1 }
        if (integer && !toggled && points != maximum + 1) { print "FAIL: " symbol " has " points " named steps for " maximum + 1; bad = 1 }
        if (!integer && (points != 0 || maximum != 1)) { print "FAIL: " symbol " is continuous but not over 0..1"; bad = 1 }
    }
    /^\tPort [0-9]+:/ { check(); symbol = ""; integer = 0; toggled = 0; points = 0; in_points = 0 }
    /^\t\tSymbol:/ { symbol = $2; in_points = 0 }
    /^\t\tMinimum:/ { minimum = $2 + 0 }
    /^\t\tMaximum:/ { maximum = $2 + 0 }
    /^\t\tDefault:/ { default_value = $2 + 0 }
    /lv2core#integer/ { integer = 1 }
    /lv2core#toggled/ { toggled = 1 }
    /^\t\tScale Points:/ { in_points = 1; next }
    /^\t\t\t[0-9.]+ = "[^"]+"/ { if (in_points) points++ }
    /^\t\t[A-Z]/ { in_points = 0 }
    END { check(); if (ports != 25) { print "FAIL: " ports " parameter ports, expected 25"; bad = 1 }
         if (switches != 4) { print "FAIL: " switches " switches, expected 4"; bad = 1 } exit bad }
' <<<"$info" || exit 1
grep -q "^	Presets: *$" <<<"$info" || { echo "FAIL: presets listed: $(grep -A3 Presets: <<<"$info")"; exit 1; }
if grep -q "foaf:mbox" "$bundle/dsp.ttl"; then
    grep -q "foaf:mbox <mailto:[^>]" "$bundle/dsp.ttl" || { echo "FAIL: a maintainer mailbox that is no address"; exit 1; }
fi

grep -q "doap:revision \"$version\"" "$bundle/dsp.ttl" || { echo "FAIL: no revision $version in the bundle"; exit 1; }
echo "$uri found in $(basename "$bundle"), a delay of version $version with 25 parameter ports and no nameless preset"
