#!/usr/bin/env bash
# Sessions in a real window under Xvfb ended from outside: a recording ended by SIGTERM, SIGINT,
# SIGHUP or SIGQUIT (which the window layer turns into closing the window) is whole and replays as
# matching, headless; a replay in a window ends when it gets SIGTERM, well before its recording
# does.
# Usage: replay_signals.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
# shellcheck source=../../scripts/lib/xvfb.sh
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
tattoo=$1
headless="$(dirname "$tattoo")/tattoo-headless"
begin_window_test

start_test_display 1024x1280x24
export HOME="$work/home"

wait_for_window() {
    timeout 20 xdotool search --sync --onlyvisible --name '^Tattoo$' >/dev/null ||
        fail "the game window did not appear"
}
# Waits up to 10 s for the game to end; its exit status in $ended.
wait_for_end() {
    for _ in $(seq 1 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "$1 did not end the game"
    ended=0
    wait "$game_pid" || ended=$?
    game_pid=""
}

for signal in TERM INT HUP QUIT; do
    rec="$work/$signal.rec"
    # A background job of a script starts with SIGINT and SIGQUIT ignored; a terminal's Ctrl+C
    # and Ctrl+\ find them set.
    env --default-signal=INT,QUIT "$tattoo" --record "$rec" >"$work/record-$signal.log" 2>&1 &
    game_pid=$!
    wait_for_window
    sleep "$([[ $signal == TERM ]] && echo 6 || echo 2)" # the menu, its buttons and plasma
    kill -s "$signal" "$game_pid"
    wait_for_end "SIG$signal"
    (( ended == 0 )) || fail "the recording game ended by SIG$signal exited with $ended"
    grep -q '^final ' "$rec" || fail "the recording ended by SIG$signal has no ending"
    "$headless" replay "$rec" >"$work/replay-$signal.log" ||
        fail "the recording ended by SIG$signal does not replay: $(cat "$work/replay-$signal.log")"
    grep -q '^replay matches' "$work/replay-$signal.log" || fail "$(cat "$work/replay-$signal.log")"
    echo "SIG$signal: $(cat "$work/replay-$signal.log")"
done

# The six-second recording again in a window, stopped after two.
"$tattoo" --replay "$work/TERM.rec" >"$work/window.log" 2>&1 &
game_pid=$!
wait_for_window
sleep 2
kill -s TERM "$game_pid"
wait_for_end "SIGTERM to the windowed replay"
(( ended == 1 )) || fail "the stopped replay exited with $ended: $(cat "$work/window.log")"
read -r at total < <(sed -n 's/^replay stopped by the viewer at event \([0-9]*\) of \([0-9]*\)$/\1 \2/p' "$work/window.log")
[[ -n ${at:-} ]] || fail "no 'stopped by the viewer' line: $(cat "$work/window.log")"
(( at < total )) || fail "the replay stopped only at its end (event $at of $total)"
echo "windowed replay: stopped by SIGTERM at event $at of $total"
