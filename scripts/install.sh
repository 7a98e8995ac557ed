#!/usr/bin/env bash
# Installs what the build needs, builds Vornaxel in Release and installs it for the current user:
# VST3 into ~/.vst3, LV2 into ~/.lv2, the Standalone into ~/.local/bin.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release \
      -DVORNAXEL_BUILD_TESTS=OFF -DVORNAXEL_BUILD_BENCH=OFF \
      -DCMAKE_INSTALL_PREFIX="$HOME/.local"
cmake --build build/release --parallel "$(nproc)"
cmake --install build/release
