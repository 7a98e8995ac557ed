#!/usr/bin/env bash
# Lists the hosting checks that passed only after a host of theirs was run again, each with the
# output of its first failed try, as the test run's last words.
# Usage: report-retries.sh FOLDER (where the checks left <test>.<step>.log for each first failure)
set -uo pipefail
folder="$1"
shopt -s nullglob
records=("$folder"/*.log)
[ "${#records[@]}" -eq 0 ] && exit 0

echo
echo "=============================================================================="
echo "Hosting checks that needed a retry (${#records[@]}):"
for record in "${records[@]}"; do
    echo "  $(basename "$record" .log): $(head -n 1 "$record")"
done
for record in "${records[@]}"; do
    echo
    echo "---- $(basename "$record" .log): first failure ($record) ----"
    tail -n +2 "$record" | tail -n 60
done
echo "=============================================================================="
