# Sourceable helpers for running a program on a private X server.
# StartXvfb sets DISPLAY and XVFB_PID; StopXvfb ends that server. Callers install a trap that
# calls StopXvfb, so that a failing test never leaves a server behind.

# Xvfb picks a free display itself and writes its number to the descriptor given with -displayfd,
# once it accepts connections: no guessing of display numbers and no race with other servers.
StartXvfb() {
    local scratch=$1 timeoutSeconds=${2:-20}
    local numberFile=$scratch/xvfb-display
    : >"$numberFile"
    Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$numberFile" >"$scratch/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local deadline=$((SECONDS + timeoutSeconds))
    while [ ! -s "$numberFile" ]; do
        if ! kill -0 "$XVFB_PID" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            echo "Xvfb did not start:" >&2
            cat "$scratch/xvfb.log" >&2
            return 1
        fi
        sleep 0.1
    done
    DISPLAY=:$(tr -d '[:space:]' <"$numberFile")
    export DISPLAY
}

StopXvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}

# A child that has ended stays a zombie until it is waited for, and kill -0 still reaches it.
IsRunning() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "${state:0:1}" != Z ]
}

# Waits until the process has ended, at most timeoutSeconds; returns 1 if it is still running.
WaitForExit() {
    local pid=$1 timeoutSeconds=${2:-10}
    local deadline=$((SECONDS + timeoutSeconds))
    while IsRunning "$pid"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}
