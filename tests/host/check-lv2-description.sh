#!/usr/bin/env bash
# Checks the built LV2 bundle's description: the plug-in is filed as a gate, and the author's
# e-mail address is a mailto: URI, which LV2 tools would otherwise resolve as a file relative to
# the bundle.
# Usage: check-lv2-description.sh <bundle folder>
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 <bundle folder>" >&2
    exit 2
fi
bundle="$1"

grep -q '^[[:space:]]a lv2:Plugin , lv2:GatePlugin ;' "$bundle"/dsp.ttl \
    || { echo "FAILED: $bundle/dsp.ttl does not file the plug-in as an lv2:GatePlugin" >&2; exit 1; }

addresses="$(grep -h 'foaf:mbox' "$bundle"/*.ttl || true)"
[ -n "$addresses" ] || { echo "FAILED: no foaf:mbox in $bundle" >&2; exit 1; }
wrong="$(echo "$addresses" | grep -Ev 'foaf:mbox <mailto:[^<>:]+@[^<>:]+>' || true)"
if [ -n "$wrong" ]; then
    echo "FAILED: an e-mail address in $bundle is not a mailto: URI:" >&2
    echo "$wrong" >&2
    exit 1
fi
echo "$addresses" | sed 's/^[[:space:]]*//'
