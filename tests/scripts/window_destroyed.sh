#!/usr/bin/env bash
# The game's window destroyed by another program (`xdotool windowclose`, XDestroyWindow) while
# the display lives on: the game ends as closing the window ends it, with one line, and a
# recording made meanwhile is whole and replays as matching; no raw X error, no exit() under the
# render thread (run it with a sanitizer build's tattoo to see that nothing is reported).
# Usage: window_destroyed.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
# shellcheck source=../../scripts/lib/xvfb.sh
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
tattoo=$1
headless="$(dirname "$tattoo")/tattoo-headless"
begin_window_test

start_test_display 1024x1280x24
export HOME="$work/home"

# When the window goes: seconds after it appears (as the loading screen draws; in the menu).
for moment in 0 2; do
    rec="$work/destroyed-$moment.rec"
    log="$work/game-$moment.log"
    "$tattoo" --record "$rec" >"$log" 2>&1 &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tattoo$' | head -n1) ||
        fail "the game window did not appear: $(cat "$log")"
    sleep "$moment"
    xdotool windowclose "$window"
    timeout 20 tail --pid="$game_pid" -f /dev/null ||
        fail "after ${moment} s: the game still runs 20 s after its window was destroyed"
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
    [[ $status -eq 0 ]] || fail "after ${moment} s: the game ended with status $status: $(cat "$log")"
    expected="tattoo: the game window was destroyed by another program
tattoo: session recorded in $rec"
    [[ $(grep '^tattoo: ' "$log") == "$expected" ]] || fail "after ${moment} s: the game said: $(cat "$log")"
    if grep -E 'X Error|BadWindow|BadDrawable|runtime error|Sanitizer' "$log"; then
        fail "after ${moment} s: an X error or a sanitizer report: $(cat "$log")"
    fi
    grep -q '^final ' "$rec" || fail "after ${moment} s: the recording has no ending"
    "$headless" replay "$rec" >"$work/replay-$moment.log" ||
        fail "after ${moment} s: the recording does not replay: $(cat "$work/replay-$moment.log")"
    grep -q '^replay matches' "$work/replay-$moment.log" || fail "$(cat "$work/replay-$moment.log")"
    echo "destroyed after ${moment} s: one line; $(cat "$work/replay-$moment.log")"
done
