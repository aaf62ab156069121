#!/usr/bin/env bash
# Installs an already built Brimblecast for the current user: VST3 into ~/.vst3, LV2 into ~/.lv2,
# the Standalone app into ~/.local/bin, and the factory presets into the preset root wherever no
# file of that name exists yet.
# Usage: install-built.sh <build folder> [artefacts folder, default <build folder>/Brimblecast_artefacts/Release]
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 <build folder> [artefacts folder]" >&2
    exit 2
fi
build="$(cd "$1" && pwd)"
artefacts="${2:-$build/Brimblecast_artefacts/Release}"

bin_dir="$HOME/.local/bin"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$bin_dir"
rm -rf "$HOME/.vst3/Brimblecast.vst3" "$HOME/.lv2/Brimblecast.lv2"
cp -R "$artefacts/VST3/Brimblecast.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Brimblecast.lv2" "$HOME/.lv2/"
install -m 755 "$artefacts/Standalone/Brimblecast" "$bin_dir/Brimblecast"

# Factory presets: a file that is already there (the user's own or edited) is never replaced.
# They are written into a fresh scratch folder, so none left by an older build is installed.
factory="$(mktemp -d)"
trap 'rm -rf "$factory"' EXIT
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
