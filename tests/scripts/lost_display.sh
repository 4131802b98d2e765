#!/usr/bin/env bash
# The game in a window whose X server goes away (a session ending, a forwarded connection
# dropping): it ends at once with one line and status 1, instead of hanging in its clean-up on
# the dead connection or freeing what its threads still use.
# Usage: lost_display.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
# shellcheck source=../../scripts/lib/xvfb.sh
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
tattoo=$1
begin_window_test

for round in 1 2 3; do
    start_test_display 1024x1280x24
    export HOME="$work/home"
    "$tattoo" >"$work/game.log" 2>&1 &
    game_pid=$!
    timeout 20 xdotool search --sync --onlyvisible --name '^Tattoo$' >/dev/null ||
        fail "the game window did not appear: $(cat "$work/game.log")"
    sleep 1 # the menu, its frames reaching the window
    kill -KILL "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    status=0
    timeout 20 tail --pid="$game_pid" -f /dev/null || fail "the game still runs 20 s after its display went"
    wait "$game_pid" || status=$?
    game_pid=""
    [[ $status -eq 1 ]] || fail "round $round: the game ended with status $status: $(cat "$work/game.log")"
    grep -qx 'tattoo: the connection to the display was lost' "$work/game.log" ||
        fail "round $round: no line saying so: $(cat "$work/game.log")"
    rm -f "$work/display"
done
echo "three rounds: status 1 and one line each time"
