#!/usr/bin/env bash
# Checks a built binary for what a host must never meet in it: dynamic symbols beyond its format's
# entry points, and plug-in hosting code (JUCE's plug-in formats, the LV2 host's C libraries),
# whose C functions a host built on the same libraries could bind to in place of its own.
# A program (the Standalone app) is loaded by no host: only the hosting code is checked there,
# since the linker exports a program's copies of library symbols by its own rules.
# Usage: check-plugin-binary.sh <plug-in binary> <entry point>...
#        check-plugin-binary.sh <program>
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 <plug-in binary> <entry point>... | $0 <program>" >&2
    exit 2
fi
binary="$1"
shift
[ -f "$binary" ] || { echo "FAILED: no binary at $binary" >&2; exit 1; }

fail=0
is_program=0
readelf -l "$binary" | grep -q 'program interpreter' && is_program=1
if [ "$is_program" -eq 1 ] && [ $# -gt 0 ]; then
    echo "$binary is a program, not a plug-in binary with entry points" >&2
    exit 2
fi
if [ "$is_program" -eq 0 ] && [ $# -eq 0 ]; then
    echo "no entry points given for the plug-in binary $binary" >&2
    exit 2
fi

if [ "$is_program" -eq 0 ]; then
    expected="$(printf '%s\n' "$@" | sort -u)"
    exported="$(nm -D --defined-only "$binary" | awk '{ print $NF }' | sort -u)"
    extra="$(comm -13 <(echo "$expected") <(echo "$exported") | sed '/^$/d')"
    missing="$(comm -23 <(echo "$expected") <(echo "$exported") | sed '/^$/d')"
    if [ -n "$extra" ]; then
        echo "FAILED: $binary exports $(echo "$extra" | wc -l) symbols beyond its entry points:" >&2
        echo "$extra" | c++filt | awk 'NR <= 40' >&2
        fail=1
    fi
    if [ -n "$missing" ]; then
        echo "FAILED: $binary does not export:" $missing >&2
        fail=1
    fi
fi

# The full symbol table, where the binary still has one.
hosting="$(nm -C "$binary" 2>/dev/null \
           | grep -E ' (lilv|serd|sord|sratom|zix)_| juce::(VST3|LV2)PluginFormat::' || true)"
if [ -n "$hosting" ]; then
    echo "FAILED: $binary carries plug-in hosting code ($(echo "$hosting" | wc -l) symbols), e.g.:" >&2
    echo "$hosting" | awk 'NR <= 10' >&2
    fail=1
fi

if [ "$fail" -eq 0 ] && [ "$is_program" -eq 1 ]; then
    echo "$binary carries no plug-in host"
elif [ "$fail" -eq 0 ]; then
    echo "$binary exports only:" $expected", and carries no plug-in host"
fi
exit "$fail"
