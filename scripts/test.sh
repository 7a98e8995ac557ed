#!/usr/bin/env bash
# Builds (when needed) and runs the whole test suite: once in Release, which also builds the
# plug-ins the hosting tests load, then once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DVORNAXEL_BUILD_BENCH=ON
cmake --build build/test --parallel "$jobs"

# Line tables only: enough for the sanitizers' stack traces, and far quicker to build.
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
      -DVORNAXEL_BUILD_BENCH=OFF "-DVORNAXEL_SANITIZERS=address;undefined"
cmake --build build/asan --parallel "$jobs" --target vornaxel_tests

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Each run gets a display of its own, whose number the X server picks as it starts: never one
# that another program on the machine started at the same moment takes too.
tests/hosting/run-on-own-display.sh \
    ctest --test-dir build/asan --output-on-failure --parallel "$jobs" --label-exclude hosting
tests/hosting/run-on-own-display.sh \
    ctest --test-dir build/test --output-on-failure --parallel "$jobs" --label-exclude hosting
# The hosting checks run once each: a check of the product's own behaviour passes the first time
# or fails. Only a host's own crash (Ardour's aborts) is run again, inside that check; each one
# that was leaves its first failure in the folder below, listed at the end of the run.
retries="$PWD/build/test/hosting-retries"
rm -rf "$retries"
mkdir -p "$retries"
trap 'scripts/report-retries.sh "$retries"' EXIT
tests/hosting/run-on-own-display.sh \
    ctest --test-dir build/test --output-on-failure --parallel "$jobs" --label-regex hosting
