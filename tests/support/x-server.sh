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

# Only the standard streams pass from whoever runs this to the script and its daemons, which get
# files of their own for those: a daemon holding some other descriptor it inherited (a test
# runner's pipe) would keep its owner waiting for as long as the server lives.
for fd in /proc/$$/fd/*; do
    fd=${fd##*/}
    [ "$fd" -gt 2 ] && [ "$fd" -ne 255 ] && eval "exec $fd>&-" 2>/dev/null || true
done
[ $# -ge 2 ] || usage
action=$1
state=$2
start_timeout=${BRIMBLECAST_X_START_TIMEOUT:-20}   # seconds
screen=${BRIMBLECAST_X_SCREEN:-1920x1080}          # the screen's size, width x height

# A recorded process is only signalled while it is still the program we started, or the child of
# this script's start that has yet to become it: its id may have been reused since. On a loaded
# machine a child can wait long between its fork and its exec; taken for gone then, it would be
# left to start its program later with nobody to stop it.
is_running() {   # <pid file> <program name>
    local pid command
    pid=$(cat "$1" 2>/dev/null) || return 1
    [ -n "$pid" ] && [ "$pid" != $$ ] && [ -r "/proc/$pid/cmdline" ] || return 1
    command=$(tr '\0' ' ' <"/proc/$pid/cmdline")
    [[ $command == *"$2"* || $command == *"x-server.sh start $state "* ]]
}

# True once the process has gone (a zombie has: it only waits for its parent to collect it).
has_gone() {   # <pid>
    [ ! -e "/proc/$1" ] || grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null
}

goes_within_five_seconds() {   # <pid>
    for _ in $(seq 50); do
        has_gone "$1" && return 0
        sleep 0.1
    done
    return 1
}

# Stops a recorded process, with SIGKILL when SIGTERM has not ended it within five seconds; fails
# when it is still there after that, so that a stop never reports success with a program left.
stop_recorded() {   # <name> <program name>
    local pid_file="$state/$1.pid" pid
    if is_running "$pid_file" "$2"; then
        pid=$(cat "$pid_file")
        kill -TERM "$pid" 2>/dev/null || true
        if ! goes_within_five_seconds "$pid"; then
            kill -KILL "$pid" 2>/dev/null || true
            goes_within_five_seconds "$pid" || { echo "x-server: $2 ($pid) did not end" >&2; return 1; }
        fi
    fi
    rm -f "$pid_file"
}

stop_all() {
    local stopped=0
    rm -f "$state/display"
    [ "${1:-}" = keep-watchdog ] || stop_recorded watchdog "x-server.sh watch" || stopped=1
    stop_recorded matchbox matchbox-window-manager || stopped=1
    stop_recorded xvfb Xvfb || stopped=1
    return $stopped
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
matchbox_alive() { is_running "$state/matchbox.pid" matchbox-window-manager; }
# Output is read whole before matching: with pipefail, grep -q quitting early would fail the pipe.
window_manager_up() {
    [[ $(DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]
}

# What the display answers: "ours" with the screen this script asked for, "other" with another
# screen, "none" while nothing answers yet. A client reaches a display through its abstract socket
# first, and those are shared by every container on the same network namespace, so a display can
# answer for another machine's server; the size tells ours apart.
display_answer() {
    local info
    if ! info=$(DISPLAY=$display xdpyinfo 2>/dev/null); then
        echo none
    elif grep -q "dimensions: *${screen} pixels" <<<"$info"; then
        echo ours
    else
        echo other
    fi
}

xvfb_listening() { [ -S "/tmp/.X11-unix/X${display#:}" ]; }

# True once our server answers; false at once when another answers or ours has exited. A server
# that is slow to answer (on a loaded machine) is waited for until the start times out.
answers_as_ours() {
    local deadline=$((SECONDS + start_timeout)) answer
    while :; do
        answer=$(display_answer)
        [ "$answer" = ours ] && return 0
        [ "$answer" = other ] && return 1
        xvfb_alive || return 1
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# A display is worth trying when nothing on this machine, nor on its network namespace, holds it.
display_looks_free() {   # <number>
    [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ] &&
        ! grep -q "/tmp/\.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}

# What the logs cannot tell: who else holds X displays here.
describe_displays() {
    echo "--- X displays seen here" >&2
    ls -la /tmp/.X11-unix 2>&1 | sed 's/^/    /' >&2 || true
    grep -o '@\?/tmp/\.X11-unix/X[0-9]*' /proc/net/unix 2>/dev/null | sort -u | sed 's/^/    /' >&2 || true
}

start() {
    stop_all || true   # whatever an earlier, interrupted run left
    mkdir -p "$state"

    # Two of these scripts may start at the same moment (one per screen size); the lock makes
    # them pick their displays one after the other. Daemons must not inherit it, or the lock
    # would be held for as long as they live.
    exec 9>"${TMPDIR:-/tmp}/brimblecast-x-server.lock"
    # The holder's own waits are bounded, so this one needs no bound of its own: a start that
    # waits here behind two slow ones on a loaded machine is not a fault.
    flock 9 || fail "the start lock could not be taken"

    # Displays from a high number on, apart for each run, away from the low ones desktops and
    # other runs on a shared machine take first. Each daemon gets a session of its own and none
    # of our output streams, so CTest does not wait for it.
    local number=$((20 + $$ % 400)) tries=0
    display=""
    while [ -z "$display" ]; do
        tries=$((tries + 1))
        [ $tries -le 12 ] || { describe_displays; fail "no display of our own after 11 tries"; }
        number=$((number + 1))
        display_looks_free $number || continue
        display=":$number"
        setsid Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp -noreset \
            </dev/null >"$state/xvfb.log" 2>&1 9>&- &
        echo $! >"$state/xvfb.pid"
        if ! wait_until xvfb_alive xvfb_listening || ! answers_as_ours; then
            echo "x-server: $display did not answer as our ${screen} server; trying another" >&2
            DISPLAY=$display xdpyinfo 2>&1 | head -3 >&2 || true
            cat "$state/xvfb.log" >&2
            stop_recorded xvfb Xvfb
            display=""
        fi
    done

    # -noreset keeps the server from resetting when its last client leaves (the size check
    # above was one), which refuses connections for a moment. matchbox still gets three tries.
    for attempt in 1 2 3; do
        DISPLAY=$display setsid matchbox-window-manager -use_titlebar no -use_dialog_mode free \
            </dev/null >"$state/matchbox.log" 2>&1 9>&- &
        echo $! >"$state/matchbox.pid"
        if [ "$attempt" -lt 3 ] && ! wait_until matchbox_alive window_manager_up; then
            cat "$state/matchbox.log" >&2
            stop_recorded matchbox matchbox-window-manager
            sleep 0.2
            continue
        fi
        wait_for "matchbox managing $display" matchbox_alive window_manager_up
        break
    done

    setsid "$0" watch "$state" "$PPID" </dev/null >/dev/null 2>&1 9>&- &
    echo $! >"$state/watchdog.pid"
    exec 9>&-

    echo "$display" >"$state/display.tmp"
    mv "$state/display.tmp" "$state/display"
    echo "x-server: Xvfb and matchbox on $display"
}

watch() {   # <owner pid>
    while [ -e "/proc/$1" ]; do sleep 1; done
    stop_all keep-watchdog || true
    rm -f "$state/watchdog.pid"
}

case $action in
    start) start ;;
    stop) stop_all ;;
    watch) [ $# -eq 3 ] || usage; watch "$3" ;;
    *) usage ;;
esac
