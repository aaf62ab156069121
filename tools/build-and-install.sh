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

artefacts="$build/Brimblecast_artefacts/Release"
bin_dir="$HOME/.local/bin"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$bin_dir"
rm -rf "$HOME/.vst3/Brimblecast.vst3" "$HOME/.lv2/Brimblecast.lv2"
cp -R "$artefacts/VST3/Brimblecast.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Brimblecast.lv2" "$HOME/.lv2/"
install -m 755 "$artefacts/Standalone/Brimblecast" "$bin_dir/Brimblecast"

# Factory presets: a file that is already there (the user's own or edited) is never replaced.
factory="$build/factory-presets"
"$build/tools/factory-presets/make_factory_presets" "$factory"
case "${XDG_DATA_HOME:-}" in
    /*) preset_root="$XDG_DATA_HOME/Kolvan/Brimblecast/Presets" ;;
    *)  preset_root="$HOME/.local/share/Kolvan/Brimblecast/Presets" ;;
esac
(cd "$factory" && find . -type f -name '*.qzp' -print0) | while IFS= read -r -d '' preset; do
    target="$preset_root/${preset#./}"
    if [ ! -e "$target" ] && [ ! -L "$target" ]; then
        mkdir -p "$(dirname "$target")"
        cp "$factory/${preset#./}" "$target"
    fi
done

echo "Installed VST3: $HOME/.vst3/Brimblecast.vst3"
echo "Installed LV2:  $HOME/.lv2/Brimblecast.lv2"
echo "Installed Standalone app: $bin_dir/Brimblecast"
echo "Presets: $preset_root"
