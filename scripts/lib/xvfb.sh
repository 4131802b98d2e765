# Sourced by the scripts and shell tests that need a real window: starts an Xvfb display of its
# own.
# start_xvfb WORK_FOLDER SCREEN (e.g. 1280x1024x24): sets xvfb_pid and exports DISPLAY, with
# SDL's dummy audio and a data folder inside WORK_FOLDER; returns non-zero if Xvfb does not start.
start_xvfb() {
    local work=$1 screen=$2
    # Xvfb picks a free display number and writes it to fd 3.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local _
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    [[ -s $work/display ]] || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    export XDG_DATA_HOME=$work/data
    mkdir -p "$XDG_DATA_HOME"
}

# end_window_run WORK_FOLDER: stops the game (game_pid) and the display (xvfb_pid) if they still
# run, and removes the work folder; meant for an EXIT trap.
end_window_run() {
    if [[ -n ${game_pid:-} ]] && kill -0 "$game_pid" 2>/dev/null; then
        kill -9 "$game_pid" 2>/dev/null || true
    fi
    if [[ -n ${xvfb_pid:-} ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$1"
}

# begin_window_test: the set-up every window shell test shares: a work folder in `work`, no game
# or display yet, the EXIT trap that ends them and removes the folder, and `fail MESSAGE`.
begin_window_test() {
    work=$(mktemp -d)
    xvfb_pid=""
    game_pid=""
    trap 'end_window_run "$work"' EXIT
    fail() {
        echo "FAIL: $*" >&2
        exit 1
    }
}

# start_test_display SCREEN: start_xvfb into `work`, failing the test with Xvfb's log if it
# does not start.
start_test_display() {
    start_xvfb "$work" "$1" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}

# game_ended TENTHS: waits up to TENTHS tenths of a second for the game (game_pid) to end; then
# sets game_status to its exit status, clears game_pid and succeeds. Fails while it still runs.
game_ended() {
    local _
    for _ in $(seq "$1"); do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            game_status=0
            wait "$game_pid" || game_status=$?
            game_pid=""
            return 0
        fi
        sleep 0.1
    done
    return 1
}
