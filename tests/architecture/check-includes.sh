#!/usr/bin/env bash
# Every #include "..." in the code points down the layers: a folder may include itself and the
# folders its line below names (a name without a slash stands for all its sub-folders too).
# Anything else, or a path outside these folders, fails with the file and line.
read -r -d '' ALLOWED <<'TABLE' || true
# folder                 may include
audiodev
framework/parameters     audiodev
framework/effect         audiodev
framework/state          audiodev framework/parameters
framework/attachments    audiodev framework/parameters
framework/presets        audiodev framework/parameters framework/state
toolkit                  audiodev framework resources
spare                    audiodev framework toolkit resources
engine                   audiodev framework toolkit
editor                   audiodev framework toolkit engine resources
plugin                   audiodev framework toolkit engine editor
TABLE
# The generated headers of resources/ (juce_add_binary_data), included by their bare names.
GENERATED="QuendrilData.h BinaryData.h"

set -euo pipefail
cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}"
tops=$(printf '%s\n' "$ALLOWED" | awk '!/^#/ && NF { split($1, p, "/"); print p[1] }' | sort -u)
# Every source file, then every include as "file:line:text".
files=$(find $tops -name '*.h' -o -name '*.cpp' | sort)
{ printf 'FILE %s\n' $files; grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $files || true; } |
awk -v table="$ALLOWED" -v generated="$GENERATED" -v script="$0" '
    function folder_of(path,    f, best) {
        best = ""
        for (f in may) if (index(path, f "/") == 1 && length(f) > length(best)) best = f
        return best
    }
    function allowed(from, to,    n, i, list) {
        if (to == "") return 0
        n = split(may[from], list, " ")
        for (i = 1; i <= n; i++) if (to == list[i] || index(to, list[i] "/") == 1) return 1
        return 0
    }
    BEGIN {
        n = split(table, lines, "\n")
        for (i = 1; i <= n; i++) {
            if (lines[i] ~ /^#/ || split(lines[i], w, " ") == 0) continue
            may[w[1]] = lines[i]
        }
        split(generated, g, " "); for (i in g) isGenerated[g[i]] = 1
    }
    /^FILE / { exists[$2] = 1; next }
    {
        split($0, part, ":"); file = part[1]; line = part[2]
        inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
        from = folder_of(file); dir = file; sub(/\/[^\/]*$/, "", dir); checked++
        if (inc !~ /\//) to = (inc in isGenerated) ? "resources" : ((dir "/" inc) in exists) ? from : ""
        else to = folder_of(inc)
        if (!allowed(from, to)) {
            printf "%s:%s: includes \"%s\" (%s), which %s may not\n", file, line, inc, (to == "" ? "outside the layers" : to), from
            bad++
        }
    }
    END {
        if (bad) { printf "%d include(s) point the wrong way; the allowed folders are at the top of %s\n", bad, script; exit 1 }
        printf "all %d includes point down the layers\n", checked
    }'
