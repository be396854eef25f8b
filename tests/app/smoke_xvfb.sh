#!/usr/bin/env bash
# Starts ZorvaneApp under a virtual X server on a temporary home, finds its window,
# switches the language with Ctrl+Shift+L (the window's pixels must change) and closes
# the window, after which the program must exit with status 0; then starts it again
# and quits it with Ctrl+Q, with the same clean exit.
# Usage: smoke_xvfb.sh PROGRAM WINDOW_TOOL
set -u
program=$1
tool=$2
skip=77
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIPPED: xvfb-run is not installed (Debian package xvfb)"
    exit $skip
fi
if ! command -v xdotool >/dev/null 2>&1; then
    echo "SKIPPED: xdotool is not installed (Debian package xdotool)"
    exit $skip
fi
if [[ -z "${ZORV_SMOKE_INSIDE:-}" ]]; then
    export ZORV_SMOKE_INSIDE=1
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$program" "$tool"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
pid=""
fail() {
    echo "FAILED: $*"
    sed 's/^/  app: /' "$home/out.log"
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    exit 1
}

# Starts the program and sets `window` to its window.
start() {
    HOME=$home XDG_RUNTIME_DIR=$home "$program" >"$home/out.log" 2>&1 &
    pid=$!
    window=""
    for _ in $(seq 1 200); do
        window=$(xdotool search --onlyvisible --name '^Zorvane$' 2>/dev/null | head -n1)
        [[ -n "$window" ]] && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
        sleep 0.1
    done
    [[ -n "$window" ]] || fail "no window titled Zorvane appeared"
}

# Waits for the program to end on its own with status 0.
expect_clean_exit() {
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not quit $1"
    wait "$pid"
    local status=$?
    [[ $status -eq 0 ]] || fail "the program exited with status $status $1"
}

start

# The window's pixels settle once it has painted; wait for two equal readings.
settled() {
    local last="" now=""
    for _ in $(seq 1 100); do
        now=$("$tool" hash "$window") || return 1
        [[ "$now" == "$last" ]] && { echo "$now"; return 0; }
        last=$now
        sleep 0.1
    done
    return 1
}
before=$(settled) || fail "the window never settled"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+shift+l
after=""
for _ in $(seq 1 100); do
    after=$(settled) || fail "the window never settled after the key"
    [[ "$after" != "$before" ]] && break
    sleep 0.1
done
[[ "$after" != "$before" ]] || fail "Ctrl+Shift+L changed nothing on screen"

"$tool" close "$window" || fail "could not ask the window to close"
expect_clean_exit "after its last window closed"

start
settled >/dev/null || fail "the window never settled"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+q
expect_clean_exit "after Ctrl+Q"
echo "PASSED: window found, language switched, clean quit by closing and by Ctrl+Q"
