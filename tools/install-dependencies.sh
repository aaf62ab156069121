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

exec "$(dirname "${BASH_SOURCE[0]}")/apt-install-missing.sh" "${packages[@]}"
