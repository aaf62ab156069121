#!/usr/bin/env bash
# Makes docs/brimblecast.png, the README's picture: the built Standalone app's editor at scale 1
# (1250 x 750), taken on an X server of its own with a 2560 x 1440 screen, from a fresh home so
# that no saved settings, state or presets of the user's show in it.
# Usage: tools/make-readme-picture.sh [build folder]   (default: build, after a Release build)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
app="$build/Brimblecast_artefacts/Release/Standalone/Brimblecast"
picture="$root/docs/brimblecast.png"
x_server="$root/tests/support/x-server.sh"

fail() { echo "make-readme-picture: $*" >&2; exit 1; }
[ -x "$app" ] || fail "no Standalone app at $app: build first"
for tool in import convert xdotool xprop; do
    command -v "$tool" >/dev/null || fail "$tool is missing: tools/install-dependencies.sh installs it"
done

work="$(mktemp -d)"
app_pid=""
cleanup() {
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill -TERM "$app_pid" 2>/dev/null || true
        for _ in $(seq 30); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$app_pid" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    "$x_server" stop "$work/x" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

# At 2560 x 1440 the editor's default scale is 1.
BRIMBLECAST_X_SCREEN=2560x1440 "$x_server" start "$work/x" >/dev/null
DISPLAY="$(cat "$work/x/display")"
export DISPLAY
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME"

"$app" </dev/null >"$work/app.log" 2>&1 &
app_pid=$!

# Polls <ready> every tenth of a second for <seconds>, while the app runs.
wait_until() {   # <seconds> <ready command...>
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log" >&2; fail "the app exited"; }
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

shot="$work/screen.png"
# The header's colour, within 2 in each channel, read from the screenshot as rows of "r g b".
header_pixels() {   # <crop geometry>
    convert "$shot" -crop "$1" +repage -depth 8 rgb:- | od -An -v -tu1 -w3
}
# shellcheck disable=SC2016   # awk's own fields, expanded by awk
is_header='$1 >= 35 && $1 <= 39 && $2 >= 36 && $2 <= 40 && $3 >= 37 && $3 <= 41'
# The editor's top left corner: the first header row down a column inside it, then the first
# header pixel along a row just below.
top=0 left=0 width=0
find_editor() {
    import -window root "$shot" 2>/dev/null || return 1
    # awk reads every pixel: quitting early would break the pipe, which pipefail reports.
    top=$(header_pixels 1x400+600+0 | awk "!found && $is_header { found = 1; print NR - 1 }")
    [ -n "$top" ] || return 1
    read -r left width < <(header_pixels "2560x1+0+$((top + 3))" | awk "
        done { next }
        $is_header { if (!start) start = NR; n++; next }
        start { done = 1 }
        END { print start - 1, n + 0 }")
    [ "$width" -ge 400 ]
}

window=""
find_window() { window="$(xdotool search --name '^Brimblecast$' 2>/dev/null | sed -n 1p)"; [ -n "$window" ]; }
wait_until 20 find_window || fail "no Standalone window appeared"
wait_until 20 find_editor || fail "the editor did not draw (screenshot: $shot)"

# matchbox maximises the window and the app then fits the editor to it. Managed again as a dialog,
# the window keeps the size it asks for: the frame around the editor plus the design size.
timeout 10 xdotool windowunmap --sync "$window"
xprop -id "$window" -f _NET_WM_WINDOW_TYPE 32a -set _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_DIALOG
timeout 10 xdotool windowmap --sync "$window"
timeout 10 xdotool windowsize --sync "$window" $((left + 1250 + left)) $((top + 750 + left))
# The pointer away from the editor, so that no control shows its hover state.
xdotool mousemove 2550 1430

at_design_size() { find_editor && [ "$width" -ge 1249 ] && [ "$width" -le 1250 ]; }
wait_until 10 at_design_size || fail "the editor is $width pixels wide, not 1250 (screenshot: $shot)"
sleep 0.5   # let the last repaint land, then take the picture from a fresh screenshot
find_editor

mkdir -p "$(dirname "$picture")"
convert "$shot" -crop "1250x750+${left}+${top}" +repage -strip "$picture"
echo "wrote $picture (the editor at +${left}+${top} on the screen)"
