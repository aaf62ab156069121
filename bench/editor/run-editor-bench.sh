#!/usr/bin/env bash
# Runs brimblecast_editor_bench against an X server of its own with a 2560 x 1440 screen (where
# the editor's default scale is 1), started and stopped with the tests' x-server.sh. Arguments go
# to the benchmark.
#
#   bench/editor/run-editor-bench.sh [build folder] [benchmark arguments...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
[ $# -gt 0 ] && shift
program=$build/bench/brimblecast_editor_bench
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 1; }

state=$(mktemp -d "${TMPDIR:-/tmp}/brimblecast-editor-bench.XXXXXX")
cleanup() { "$root/tests/support/x-server.sh" stop "$state" >/dev/null 2>&1 || true; rm -rf "$state"; }
trap cleanup EXIT

BRIMBLECAST_X_SCREEN=2560x1440 "$root/tests/support/x-server.sh" start "$state"
DISPLAY=$(cat "$state/display") "$program" "$@"
