#!/usr/bin/env bash
# Installs, with apt-get, what building and testing Brimblecast needs on Debian 12.
# Idempotent: when every package is already there it does nothing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-inter fonts-quicksand
    clang libclang-rt-14-dev
    xvfb xauth matchbox-window-manager
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
