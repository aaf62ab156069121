#!/usr/bin/env bash
# The X server that tests needing a real window, hover or focus run against: Xvfb on a free
# display with matchbox as its window manager (JUCE's windows fail with BadAtom on a bare Xvfb).
# matchbox keeps dialog windows at their own size and place and maximises every other window.
#
#   x-server.sh start <state folder>   starts both, then writes the display name (":3") to
#                                      <state folder>/display, which the tests read
#   x-server.sh stop <state folder>    stops both; safe to run when nothing is running
#
# The server lives until stop, or until the process that ran start (CTest) has gone: a watchdog
# stops it then, so an interrupted test run leaves nothing behind.
set -euo pipefail

usage() { echo "usage: $0 start|stop <state folder>" >&2; exit 2; }
[ $# -ge 2 ] || usage
action=$1
state=$2
start_timeout=${BRIMBLECAST_X_START_TIMEOUT:-20}   # seconds
screen=${BRIMBLECAST_X_SCREEN:-1920x1080}          # the screen's size, width x height

# A recorded process is only signalled while it is still the program we started: its id may
# have been reused since.
is_running() {   # <pid file> <program name>
    local pid
    pid=$(cat "$1" 2>/dev/null) || return 1
    [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -- "$2"
}

stop_recorded() {   # <name> <program name>
    local pid_file="$state/$1.pid" pid
    if is_running "$pid_file" "$2"; then
        pid=$(cat "$pid_file")
        kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 50); do
            [ -e "/proc/$pid" ] && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$pid_file"
}

stop_all() {
    rm -f "$state/display"
    [ "${1:-}" = keep-watchdog ] || stop_recorded watchdog "x-server.sh watch"
    stop_recorded matchbox matchbox-window-manager
    stop_recorded xvfb Xvfb
}

fail() {
    echo "x-server: $*" >&2
    for log in "$state"/*.log; do
        if [ -s "$log" ]; then echo "--- $log" >&2; cat "$log" >&2; fi
    done
    stop_all
    exit 1
}

# Polls until <ready> succeeds; gives up at once when <alive> fails, or when the start times out.
wait_for() {   # <what> <alive command> <ready command>
    local deadline=$((SECONDS + start_timeout))
    until $3; do
        $2 || fail "$1: the program exited"
        [ $SECONDS -lt $deadline ] || fail "$1: timed out after ${start_timeout}s"
        sleep 0.1
    done
}

# Like wait_for, but answers false instead of failing the start.
wait_until() {   # <alive command> <ready command>
    local deadline=$((SECONDS + start_timeout))
    until $2; do
        $1 || return 1
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

xvfb_alive() { is_running "$state/xvfb.pid" Xvfb; }
display_written() { [ -s "$state/display.fd" ]; }
matchbox_alive() { is_running "$state/matchbox.pid" matchbox-window-manager; }
window_manager_up() { DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

start() {
    stop_all   # whatever an earlier, interrupted run left
    mkdir -p "$state"
    rm -f "$state/display.fd"

    # -displayfd picks a free display itself and writes its number once the server accepts
    # connections. Each daemon gets a session of its own and none of our output streams, so
    # CTest does not wait for it.
    # Another server starting at the same moment can take the display this one picked; it then
    # exits, and a second try picks the next free one.
    for attempt in 1 2 3; do
        setsid Xvfb -displayfd 3 -screen 0 ${screen}x24 -nolisten tcp \
            3>"$state/display.fd" </dev/null >"$state/xvfb.log" 2>&1 &
        echo $! >"$state/xvfb.pid"
        if [ "$attempt" -lt 3 ] && ! wait_until xvfb_alive display_written; then
            cat "$state/xvfb.log" >&2
            stop_recorded xvfb Xvfb
            rm -f "$state/display.fd"
            sleep 0.5
            continue
        fi
        wait_for "Xvfb taking a display" xvfb_alive display_written
        break
    done
    display=":$(tr -d '[:space:]' <"$state/display.fd")"

    DISPLAY=$display setsid matchbox-window-manager -use_titlebar no -use_dialog_mode free \
        </dev/null >"$state/matchbox.log" 2>&1 &
    echo $! >"$state/matchbox.pid"
    wait_for "matchbox managing $display" matchbox_alive window_manager_up

    setsid "$0" watch "$state" "$PPID" </dev/null >/dev/null 2>&1 &
    echo $! >"$state/watchdog.pid"

    echo "$display" >"$state/display.tmp"
    mv "$state/display.tmp" "$state/display"
    echo "x-server: Xvfb and matchbox on $display"
}

watch() {   # <owner pid>
    while [ -e "/proc/$1" ]; do sleep 1; done
    stop_all keep-watchdog
    rm -f "$state/watchdog.pid"
}

case $action in
    start) start ;;
    stop) stop_all ;;
    watch) [ $# -eq 3 ] || usage; watch "$3" ;;
    *) usage ;;
esac
