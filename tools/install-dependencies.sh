#!/usr/bin/env bash
# Installs, with apt-get, what building and testing Brimblecast needs on Debian 12.
# Idempotent: when every package is already there it does nothing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache juce-modules-source
    patch   # mends JUCE's LV2 client at configure time (cmake/juce-patches/)
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-inter fonts-quicksand
    clang libclang-rt-14-dev
    # the interface tests under X: the server, its window manager, xprop (the fixture waits on
    # it) and Xlib with the XTest extension (real pointer and key input)
    xvfb xauth matchbox-window-manager x11-utils libx11-dev libxtst-dev
    # a real LV2 host in real time (jalv against a dummy JACK server) and screenshots to probe
    jalv jackd2 imagemagick
    # the tests' own LV2 host: lilv and the LV2 headers
    liblilv-dev lv2-dev
    # a JACK client of the tests' own (a transport master that plays into jalv and records it;
    # the source, recorder and transport around Ardour on JACK)
    libjack-jackd2-dev
    # a real DAW, headless: Ardour's Lua session tool and its VST3 scanner
    ardour
    # a real editor that hosts LV2 effects offline, driven through its scripting module
    audacity
    # the README's picture: xdotool keeps the Standalone's window at the editor's size
    xdotool
)

exec "$(dirname "${BASH_SOURCE[0]}")/apt-install-missing.sh" "${packages[@]}"
