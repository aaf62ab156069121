#!/usr/bin/env bash
# Installs the Debian LV2 plug-ins that brimblecast_peer_bench measures us against, if missing.
# Not needed to build or test.
set -euo pipefail

peers=(
    dragonfly-reverb-lv2   # Dragonfly Hall and Room reverbs, stereo
    x42-plugins            # among them x42-dpl, a stereo digital peak limiter
)

exec "$(dirname "$0")/apt-install-missing.sh" "${peers[@]}"
