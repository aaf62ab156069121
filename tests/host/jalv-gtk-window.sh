#!/usr/bin/env bash
# Runs the built LV2 plug-in in a real host: jalv's GTK front end, against a dummy JACK server of
# its own, on the test X server. Checks that jalv picks the plug-in's own X11 editor and embeds it,
# that the editor really draws inside jalv's window (panel colours, the company logo's white band),
# that the plug-in joins the JACK graph, and that jalv quits cleanly on SIGTERM.
# Usage: jalv-gtk-window.sh <LV2 bundle folder> <plug-in URI> <work folder>
# The X display's name is read from the file that BRIMBLECAST_X_DISPLAY_FILE names.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 <LV2 bundle folder> <plug-in URI> <work folder>" >&2
    exit 2
fi
bundle="$(cd "$1" && pwd)"
uri="$2"
work="${3:?}"

fail() {
    echo "FAILED: $*" >&2
    for log in "$work"/jackd.log "$work"/jalv.log; do
        if [ -s "$log" ]; then echo "--- $log" >&2; cat "$log" >&2; fi
    done
    exit 1
}

command -v jackd >/dev/null || fail "jackd is missing: tools/install-dependencies.sh installs jackd2"
command -v import >/dev/null || fail "import is missing: tools/install-dependencies.sh installs imagemagick"
command -v xdotool >/dev/null || fail "xdotool is missing: tools/install-dependencies.sh installs it"
# Debian 12 ships the GTK front end as jalv.gtk3; older releases called it jalv.gtk.
jalv_gtk="$(command -v jalv.gtk3 || command -v jalv.gtk || true)"
[ -n "$jalv_gtk" ] || fail "jalv's GTK front end is missing: tools/install-dependencies.sh installs jalv"

display_file="${BRIMBLECAST_X_DISPLAY_FILE:?names the file holding the X display}"
[ -s "$display_file" ] || fail "no X display in $display_file: the x_server fixture did not start"
DISPLAY="$(cat "$display_file")"
export DISPLAY

# A fresh home with only the fresh build in ~/.lv2, so no installed copy stands in for it.
mkdir -p "$work"
rm -rf "${work:?}/home" "$work"/*.log "$work"/*.png
export HOME="$work/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export TMPDIR="$HOME/tmp" LV2_PATH="$HOME/.lv2"
mkdir -p "$TMPDIR" "$LV2_PATH"
cp -r "$bundle" "$LV2_PATH/"
# A JACK server named for this run, so parallel runs each talk to their own; no desktop bus.
export JACK_DEFAULT_SERVER="brimblecast-jalv-$$" JACK_NO_AUDIO_RESERVATION=1 NO_AT_BRIDGE=1

jackd_pid="" jalv_pid=""
# A child that has exited stays in /proc as a zombie until it is waited for.
alive() { [ -n "$1" ] && [ -e "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }
stop() {   # <pid>: TERM, then KILL if it is still there after five seconds
    alive "$1" || return 0
    kill -TERM "$1" 2>/dev/null || true
    for _ in $(seq 50); do alive "$1" || return 0; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null || true
}
cleanup() { stop "$jalv_pid"; stop "$jackd_pid"; wait 2>/dev/null || true; }
trap cleanup EXIT

# Polls <ready> every tenth of a second for <seconds>; false when it never held or <alive> failed.
# The waits on jalv only guard against a hung host: on a loaded machine its start, the plug-in's
# load and the editor's first paint can take many times what they take on an idle one.
host_guard=60   # seconds
wait_until() {   # <seconds> <alive command> <ready command...>
    local deadline=$((SECONDS + $1)) alive=$2
    shift 2
    until "$@"; do
        $alive || return 1
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}
jackd_alive() { alive "$jackd_pid"; }
jalv_alive() { alive "$jalv_pid"; }
jalv_gone() { ! jalv_alive; }

jackd --no-realtime -d dummy -r 48000 -p 256 </dev/null >"$work/jackd.log" 2>&1 &
jackd_pid=$!
wait_until 10 jackd_alive jack_lsp >/dev/null 2>&1 || fail "the dummy JACK server did not start"

"$jalv_gtk" "$uri" </dev/null >"$work/jalv.log" 2>&1 &
jalv_pid=$!

# Where the editor is: the plug-in's own X window is the innermost one of jalv's, and the editor
# fills it from its top left corner. Its size is measured on the screen, not read from the window:
# the host may stretch the window to its socket (matchbox maximises jalv's window), and the editor
# then keeps its own largest size in the corner. xwininfo indents each level of windows by three
# spaces and ends a line with the size and the place on the screen.
left="" top="" width=0
find_window() {
    read -r left top < <(xwininfo -root -tree 2>/dev/null | awk '
        NF >= 2 && $(NF - 1) ~ /^[0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+$/ {
            split($(NF - 1), size, /[x+-]/)
            split($NF, place, /[+]/)
            match($0, /^ */)
            if (size[1] >= 400 && RLENGTH > depth) { depth = RLENGTH; found = place[2] " " place[3] }
        }
        END { if (found != "") print found }') && [ -n "$left" ]
}
if ! wait_until "$host_guard" jalv_alive find_window; then
    jalv_alive && state="still running" || state="gone"
    fail "no window appeared for jalv (jalv $state); the windows:
$(xwininfo -root -tree 2>&1)"
fi

# The editor's width: the run of the header's colour along a row just below its top edge.
header_width() {
    convert "$shot" -crop "$(($(identify -format %w "$shot") - left))x1+${left}+$((top + 3))" +repage \
        -depth 8 rgb:- | od -An -v -tu1 -w3 | awk '
        { if ($1 < 33 || $1 > 41 || $2 < 34 || $2 > 42 || $3 < 35 || $3 > 43) exit; n++ }
        END { print n + 0 }'
}

# Probes, in the editor's design coordinates, scaled to the editor's measured width.
shot="$work/screen.png"
at() {   # <design coordinate> <screen origin>
    awk -v v="$1" -v o="$2" -v w="$width" 'BEGIN { printf "%d", o + v * w / 1250 + 0.5 }'
}
length() { awk -v v="$1" -v w="$width" 'BEGIN { printf "%d", v * w / 1250 + 0.5 }'; }
problems=""
pixel_is() {   # <x> <y> <RRGGBB> <what>
    local x y hex i d
    x=$(at "$1" "$left"); y=$(at "$2" "$top")
    hex=$(convert "$shot" -format "%[hex:p{$x,$y}]" info:)
    [[ $hex =~ ^[0-9A-Fa-f]{6}$ ]] || { problems+=" no pixel read at ($x, $y): $hex;"; return; }
    for i in 0 2 4; do   # each channel within 4 of the expected colour's
        d=$((16#${hex:$i:2} - 16#${3:$i:2}))
        if [ $d -gt 4 ] || [ $d -lt -4 ]; then
            problems+=" $4 at ($x, $y) is #$hex, not #$3;"
            return
        fi
    done
}
white_share() {   # <x> <y> <width> <height>: the share of white pixels in that design box
    convert "$shot" -crop "$(length "$3")x$(length "$4")+$(at "$1" "$left")+$(at "$2" "$top")" +repage \
        -fuzz 2% -fill black +opaque white -colorspace gray -format "%[fx:mean]" info:
}
editor_shows() {
    find_window || return 1
    import -window root "$shot" 2>/dev/null || return 1
    width=$(header_width)
    problems=""
    if [ "$width" -lt 400 ]; then problems=" no header row at (+$left+$((top + 3))): $width pixels wide;"; return 1; fi
    pixel_is 340 90 252627 "the header panel"
    pixel_is 75 115 252627 "the input meter's panel"
    pixel_is 145 255 252627 "the sequencer panel"
    pixel_is 210 255 31333a "a step column"
    pixel_is 250 521 1c1d20 "the distortion's plate"
    local band above
    band=$(white_share 1062 30 117 39)
    above=$(white_share 1062 0 117 25)
    awk -v s="$band" 'BEGIN { exit !(s > 0.05) }' || problems+=" the company logo's band is ${band} white;"
    awk -v s="$above" 'BEGIN { exit !(s < 0.005) }' || problems+=" the header above the logo is ${above} white;"
    [ -z "$problems" ]
}
# The pointer goes to the screen's far corner, beyond the editor at any size it takes here, so
# that no control is hovered wherever an earlier test left the pointer.
read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
xdotool mousemove $((screen_width - 1)) $((screen_height - 1))
# The window is mapped before the editor's first paint reaches it.
wait_until "$host_guard" jalv_alive editor_shows || fail "the editor does not show inside jalv's window:$problems (screenshot: $shot)"
echo "the editor shows ${width} pixels wide at +${left}+${top}"

grep -q "^UI: *$uri" "$work/jalv.log" || fail "jalv did not pick the plug-in's own UI"
ports="$(jack_lsp 2>/dev/null)"
grep -q "^Brimblecast:" <<<"$ports" || fail "the plug-in has no ports in the JACK graph: $ports"

# jalv quits on SIGTERM as on closing its window: the GTK loop ends, the editor and then the
# plug-in instance are freed, and it exits with 0.
kill -TERM "$jalv_pid"
wait_until 10 true jalv_gone || true
jalv_alive && fail "jalv did not quit within 10 s of SIGTERM"
status=0
wait "$jalv_pid" || status=$?
jalv_pid=""
[ "$status" -eq 0 ] || fail "jalv exited with $status"

# The one JUCE assertion allowed: JUCE's LV2 wrapper hands the message thread back to its own
# thread when the editor goes, then shuts JUCE down on the host's thread when the instance goes;
# the image cache's clean-up timer, still running then, is destroyed off the message thread.
# Any other assertion is the plug-in's.
others="$(grep "JUCE Assertion failure" "$work/jalv.log" | grep -v "juce_Timer.cpp:325" || true)"
[ -z "$others" ] || fail "JUCE assertions in jalv's run: $others"

echo "jalv's GTK window showed the editor and quit cleanly"
