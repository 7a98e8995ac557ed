#!/usr/bin/env bash
# Installs what the build needs, builds Vornaxel in Release and installs it for the current user:
# VST3 into ~/.vst3, LV2 into ~/.lv2, the Standalone into ~/.local/bin, the factory packages into
# ${XDG_DATA_HOME:-~/.local/share}/Orv Group/Vornaxel/Presets. The packages are signed with the key
# file named by VORNAXEL_PACKAGE_PRIVATE_KEY, or else with a development key made in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release \
      -DVORNAXEL_BUILD_TESTS=OFF -DVORNAXEL_BUILD_BENCH=OFF \
      -DCMAKE_INSTALL_PREFIX="$HOME/.local" \
      ${VORNAXEL_PACKAGE_PRIVATE_KEY:+-DVORNAXEL_PACKAGE_PRIVATE_KEY="$VORNAXEL_PACKAGE_PRIVATE_KEY"}
cmake --build build/release --parallel "$(nproc)"
cmake --install build/release
