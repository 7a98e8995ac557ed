#!/usr/bin/env bash
# Checks with lilv's tools that the bundle declares exactly the plug-in URI it must keep forever.
# Usage: check-lv2-uri.sh BUNDLE_DIR URI
set -euo pipefail
bundle="$1"
uri="$2"
export LV2_PATH="$(dirname "$bundle")"

listed="$(lv2ls)"
if [ "$listed" != "$uri" ]; then
    echo "FAIL: lv2ls lists '$listed', expected '$uri'"
    exit 1
fi

info="$(lv2info "$uri")"
grep -q "Bundle: *file://.*/$(basename "$bundle")/" <<<"$info" || { echo "FAIL: $info"; exit 1; }
grep -q "Binary: *file://.*\.so" <<<"$info" || { echo "FAIL: no binary in $info"; exit 1; }
echo "$uri found in $(basename "$bundle")"
