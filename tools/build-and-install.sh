#!/usr/bin/env bash
# Builds Brimblecast in Release and installs it for the current user:
# VST3 into ~/.vst3, LV2 into ~/.lv2, the Standalone app into ~/.local/bin, and the factory
# presets into the preset root wherever no file of that name exists yet.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
"$root/tools/install-dependencies.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target Brimblecast_VST3 Brimblecast_LV2 Brimblecast_Standalone make_factory_presets

"$root/tools/install-built.sh" "$build"
