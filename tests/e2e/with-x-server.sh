#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# with-x-server.sh COMMAND [ARG...]
#
# Runs COMMAND on a virtual X server of its own: Xvfb on a free display
# (1280x1024x24, cookie authentication), openbox as the window manager so
# that windows get frames and real activation, and a US + Russian keyboard
# map so that Cyrillic text can be typed. Qt is made to use xcb without a
# platform theme. Every process started here is ended when COMMAND ends, when
# this script is interrupted, and also when this script is killed outright
# (a watchdog notices that). The exit status is COMMAND's.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARG...]" >&2
    exit 2
fi

# How long the server and the window manager may take to come up, in seconds.
readiness_timeout=${E2E_READINESS_TIMEOUT:-30}

work=$(mktemp -d "${TMPDIR:-/tmp}/tastorun-x.XXXXXX")
xvfb_pid=
wm_pid=
command_pid=
command_group=
watchdog_pid=

# Ends a process: TERM, a moment's grace, then KILL.
end_process() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for _ in $(seq 40); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

cleanup() {
    # The command's whole process group first (the program under test runs
    # in it), then the window manager, then the server.
    if [ -n "$command_group" ]; then
        kill -TERM -- "-$command_group" 2>/dev/null || true
        end_process "$command_pid"
        kill -KILL -- "-$command_group" 2>/dev/null || true
    fi
    end_process "$watchdog_pid"
    end_process "$wm_pid"
    end_process "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "with-x-server: $*" >&2
    local log
    for log in "$work"/*.log; do
        if [ -s "$log" ]; then
            echo "--- $(basename "$log"):" >&2
            tail -n 20 "$log" >&2
        fi
    done
    exit 1
}

# wait_for WHAT PID CHECK...: polls CHECK every 50 ms until it succeeds; fails
# after the timeout, or at once when process PID has ended.
wait_for() {
    local what=$1 pid=$2
    shift 2
    local deadline=$((SECONDS + readiness_timeout))
    until "$@" >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || fail "$what ended before it was ready"
        [ "$SECONDS" -lt "$deadline" ] || fail "$what not ready after ${readiness_timeout} s"
        sleep 0.05
    done
}

# A fresh cookie. The server accepts every cookie in its file, whichever
# display the entry names, so its file is written before the number is known.
cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
: >"$work/server-auth"
: >"$work/Xauthority"
xauth -q -f "$work/server-auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"

# Xvfb picks the first free display number itself (servers started in
# parallel don't collide) and writes it to the descriptor once it accepts
# clients.
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp \
     -auth "$work/server-auth" -noreset </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-
display_written() { grep -qx '[0-9][0-9]*' "$work/display"; }
wait_for "Xvfb" "$xvfb_pid" display_written

export DISPLAY=":$(head -n 1 "$work/display")"
export XAUTHORITY="$work/Xauthority"
xauth -q add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
wait_for "Xvfb on $DISPLAY" "$xvfb_pid" xprop -root _NET_SUPPORTED

# Configuration of its own, so that nobody's settings play a part: for
# openbox, and for Qt (whose file dialog remembers the last folder).
export XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

setxkbmap -layout us,ru >"$work/setxkbmap.log" 2>&1 || fail "setxkbmap -layout us,ru failed"

unset SESSION_MANAGER
openbox --sm-disable </dev/null >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for "openbox" "$wm_pid" wm_ready

# Qt on xcb, with its own dialogs: no platform theme, no desktop, no Wayland.
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
      WAYLAND_DISPLAY

# The command runs in a process group of its own so that it can be ended
# with everything it started.
set -m
"$@" &
command_pid=$!
command_group=$command_pid
set +m

# If this script is killed without a chance to clean up, the watchdog does.
(
    trap - EXIT HUP INT TERM
    while kill -0 $$ 2>/dev/null; do sleep 0.5; done
    kill -KILL -- "-$command_group" 2>/dev/null
    kill -TERM "$wm_pid" "$xvfb_pid" 2>/dev/null
    sleep 1
    kill -KILL "$wm_pid" "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
) </dev/null >/dev/null 2>&1 &
watchdog_pid=$!

status=0
wait "$command_pid" || status=$?
command_pid=
exit "$status"
