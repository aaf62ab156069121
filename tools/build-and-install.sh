#!/usr/bin/env bash
# Builds Brimblecast in Release and installs it for the current user:
# VST3 into ~/.vst3, LV2 into ~/.lv2, the Standalone app into ~/.local/bin.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
"$root/tools/install-dependencies.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target Brimblecast_VST3 Brimblecast_LV2 Brimblecast_Standalone

artefacts="$build/Brimblecast_artefacts/Release"
bin_dir="$HOME/.local/bin"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$bin_dir"
rm -rf "$HOME/.vst3/Brimblecast.vst3" "$HOME/.lv2/Brimblecast.lv2"
cp -R "$artefacts/VST3/Brimblecast.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Brimblecast.lv2" "$HOME/.lv2/"
install -m 755 "$artefacts/Standalone/Brimblecast" "$bin_dir/Brimblecast"

echo "Installed VST3: $HOME/.vst3/Brimblecast.vst3"
echo "Installed LV2:  $HOME/.lv2/Brimblecast.lv2"
echo "Installed Standalone app: $bin_dir/Brimblecast"
