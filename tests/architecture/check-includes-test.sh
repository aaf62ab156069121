#!/usr/bin/env bash
# The include check holds the layers: a small tree whose includes all point down passes it, and
# each wrong-way include below, added alone to that tree, fails it with that file and line named.
set -euo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check-includes.sh"

# file                         | its one line
read -r -d '' RIGHT_WAY <<'TABLE' || true
audiodev/Unit.h                | #pragma once
framework/parameters/Params.h  | #include "audiodev/Unit.h"
framework/effect/Effect.h      | #include "audiodev/Unit.h"
framework/state/State.h        | #include "framework/parameters/Params.h"
framework/attachments/Attach.h | #include "framework/parameters/Params.h"
framework/presets/Presets.h    | #include "framework/state/State.h"
toolkit/Widget.h               | #include "BinaryData.h"
toolkit/Widget.cpp             | #include "toolkit/Widget.h"
spare/Spare.h                  | #include "toolkit/Widget.h"
engine/Engine.h                | #include "framework/presets/Presets.h"
engine/Engine.cpp              | #include "Engine.h"
engine/sections/Section.h      |   #  include "engine/Engine.h"
engine/sections/Section.cpp    | #include "Section.h"
editor/Editor.h                | #include "engine/sections/Section.h"
plugin/Plugin.cpp              | #include "editor/Editor.h"
TABLE

read -r -d '' WRONG_WAY <<'TABLE' || true
audiodev/Wrong.h               | #include "framework/parameters/Params.h"
framework/parameters/Wrong.h   | #include "framework/presets/Presets.h"
framework/effect/Wrong.h       | #include "framework/parameters/Params.h"
framework/state/Wrong.h        | #include "framework/attachments/Attach.h"
framework/attachments/Wrong.h  | #include "framework/state/State.h"
framework/presets/Wrong.h      | #include "framework/effect/Effect.h"
toolkit/Wrong.h                | #include "engine/Engine.h"
spare/Wrong.h                  | #include "engine/Engine.h"
engine/Wrong.h                 | #include "editor/Editor.h"
engine/Wrong.h                 | #include "spare/Spare.h"
engine/Wrong.h                 | #include "BinaryData.h"
engine/Wrong.cpp               |  # include "editor/Editor.h"
editor/Wrong.h                 | #include "plugin/Plugin.h"
plugin/Wrong.h                 | #include "spare/Spare.h"
engine/Wrong.h                 | #include "tools/Tool.h"
engine/Wrong.h                 | #include "../editor/Editor.h"
engine/Wrong.h                 | #include "Editor.h"
framework/state/Wrong.h        | #include "framework/parametersOld/Params.h"
TABLE

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Writes the table's files below folder $1.
make_tree() {
    local root="$1" file line
    while IFS='|' read -r file line; do
        file="${file// /}"
        mkdir -p "$root/$(dirname "$file")"
        printf '%s\n' "${line# }" > "$root/$file"
    done
}

make_tree "$work/right" <<< "$RIGHT_WAY"
if ! out="$("$check" "$work/right" 2>&1)"; then
    printf 'FAILED: a tree whose includes all point down does not pass:\n%s\n' "$out" >&2
    exit 1
fi

failed=0
n=0
while IFS= read -r case; do
    n=$((n + 1))
    file="${case%%|*}"; file="${file// /}"
    tree="$work/wrong$n"
    cp -r "$work/right" "$tree"
    make_tree "$tree" <<< "$case"
    if out="$("$check" "$tree" 2>&1)" \
        || ! grep -q "^$file:1: includes " <<< "$out" \
        || ! grep -q '^1 include(s) point the wrong way' <<< "$out"; then
        printf 'FAILED: not caught alone: %s\n%s\n' "$case" "$out" >&2
        failed=1
    fi
done <<< "$WRONG_WAY"

[ "$failed" -eq 0 ] || exit 1
echo "the right-way tree passes; all $n wrong-way includes fail"
