#!/usr/bin/env bash
# Installs the built plug-in with the install script into a fresh home inside the build folder,
# twice, never touching the real one. Checks that the factory presets arrive and that the second
# install leaves a preset the user edited alone.
# Usage: install-into-fresh-home.sh <install script> <build folder> <artefacts folder> <home folder>
set -euo pipefail

install_script="$1"
build="$(cd "$2" && pwd)"
artefacts="$3"
home="$4"

# The folder is wiped first: refuse anything that is not a folder of its own in the build tree.
case "$home" in
    "$build"/?*) ;;
    *) echo "fresh home must lie inside the build folder $build, not $home" >&2; exit 2 ;;
esac
rm -rf "$home"
mkdir -p "$home/tmp"
export HOME="$home" XDG_DATA_HOME="$home/.local/share" TMPDIR="$home/tmp"

fail() { echo "FAILED: $*" >&2; exit 1; }

"$install_script" "$build" "$artefacts"

[ -d "$HOME/.vst3/Brimblecast.vst3" ] || fail "no VST3 bundle in ~/.vst3"
[ -d "$HOME/.lv2/Brimblecast.lv2" ] || fail "no LV2 bundle in ~/.lv2"
[ -x "$HOME/.local/bin/Brimblecast" ] || fail "no Standalone app in ~/.local/bin"

factory="$XDG_DATA_HOME/Kolvan/Brimblecast/Presets/Factory"
preset="$(find "$factory" -type f -name '*.qzp' 2>/dev/null | sort | head -n 1)"
[ -n "$preset" ] || fail "no factory preset in $factory"

original="$TMPDIR/original.qzp"
cp "$preset" "$original"
edit="edited by the user"
echo "$edit" > "$preset"

"$install_script" "$build" "$artefacts"

cmp -s "$preset" <(echo "$edit") || fail "the second install replaced the edited $preset"
# Leave the plain factory install behind for the scan tests.
mv "$original" "$preset"
echo "installed twice into $home"
