#!/usr/bin/env bash
# A thousand quick full-screen toggles (F11) in a window, then SIGTERM: each switch costs SDL up
# to a tenth of a second, so the game must act only on the last state asked for; acting on every
# one kept it busy for minutes, deaf to SIGTERM. The recording made meanwhile ends whole.
# Usage: fullscreen_toggles.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
# shellcheck source=../../scripts/lib/xvfb.sh
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
tattoo=$1
headless="$(dirname "$tattoo")/tattoo-headless"
begin_window_test

start_test_display 1024x1280x24
export HOME="$work/home"
rec="$work/toggles.rec"
"$tattoo" --record "$rec" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tattoo$' | head -n1) ||
    fail "the game window did not appear: $(cat "$work/game.log")"
sleep 1 # the menu
# Without a window manager the keyboard follows the pointer.
xdotool mousemove --window "$window" 120 160
# 5 ms apart: closer together, SDL takes a release and the next press for the key's auto-repeat,
# which toggles nothing.
xdotool key --delay 5 --repeat 1000 F11
kill -s TERM "$game_pid"
timeout 20 tail --pid="$game_pid" -f /dev/null ||
    fail "the game still runs 20 s after SIGTERM behind 1000 full-screen toggles"
status=0
wait "$game_pid" || status=$?
game_pid=""
[[ $status -eq 0 ]] || fail "the game ended with status $status: $(cat "$work/game.log")"
grep -q '^final ' "$rec" || fail "the recording has no ending"
keys=$(grep -c '^m 256 122 ' "$rec" || true)
(( keys > 0 )) || fail "the game heard no F11 at all; the test pressed nothing"
"$headless" replay "$rec" >"$work/replay.log" || fail "the recording does not replay: $(cat "$work/replay.log")"
grep -q '^replay matches' "$work/replay.log" || fail "$(cat "$work/replay.log")"
echo "1000 toggles then SIGTERM: ended, status 0; the game heard $keys F11 presses; $(cat "$work/replay.log")"
