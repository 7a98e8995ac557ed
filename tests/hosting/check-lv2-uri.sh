#!/usr/bin/env bash
# Checks with lilv's tools that the bundle declares exactly the plug-in URI it must keep forever,
# that it is listed among the delays and carries the product's version.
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

grep -q "doap:revision \"$version\"" "$bundle/dsp.ttl" || { echo "FAIL: no revision $version in the bundle"; exit 1; }
echo "$uri found in $(basename "$bundle"), a delay of version $version"
