#!/usr/bin/env bash
# The game on displays smaller than its 240 x 320 picture: the window is placed at the top left
# corner, so the menu's start button is on screen and a click on it starts a level; one line
# says the display is too small. Centred, such a window hung off the screen's top and left.
# Usage: small_display.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
# shellcheck source=../../scripts/lib/xvfb.sh
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
tattoo=$1
begin_window_test

# Too small both ways, too short, too narrow.
for screen in 200x150 320x240 236x400; do
    start_test_display "${screen}x24"
    export HOME="$work/home"
    rec="$work/$screen.rec"
    log="$work/$screen.log"
    "$tattoo" --record "$rec" >"$log" 2>&1 &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tattoo$' | head -n1) ||
        fail "$screen: the game window did not appear: $(cat "$log")"
    sleep 2 # the menu's buttons slide in
    eval "$(xdotool getwindowgeometry --shell "$window")" # X Y WIDTH HEIGHT
    (( X >= 0 && Y >= 0 )) || fail "$screen: the window sits at ($X, $Y), off the screen"
    # The middle of the start button (30, 45 on the picture, 150 x 50) must be on the screen.
    (( X + 105 < ${screen%x*} && Y + 70 < ${screen#*x} )) ||
        fail "$screen: the start button at ($((X + 105)), $((Y + 70))) is off the screen"
    xdotool mousemove --window "$window" 105 70 click 1
    sleep 1
    kill -s TERM "$game_pid"
    timeout 20 tail --pid="$game_pid" -f /dev/null || fail "$screen: the game ignored SIGTERM"
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
    (( status == 0 )) || fail "$screen: the game ended with status $status: $(cat "$log")"
    final=$(grep '^final ' "$rec") || fail "$screen: the recording has no ending"
    # State 1: tattooing, the first level begun.
    [[ $final == 'final state 1 '* ]] || fail "$screen: the click on start began no level: $final"
    said=$(grep -c 'is smaller than the game' "$log" || true)
    (( said == 1 )) || fail "$screen: $said lines say the display is too small: $(cat "$log")"
    echo "$screen: window at ($X, $Y), start reached ($final)"
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    rm -f "$work/display"
done
