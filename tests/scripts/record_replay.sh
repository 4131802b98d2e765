#!/usr/bin/env bash
# A real session in a real window under Xvfb, recorded, then replayed with no display and again
# in a window: both replays must reproduce every checkpoint frame and the ending exactly.
# Usage: record_replay.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
# shellcheck source=../../scripts/lib/xvfb.sh
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
tattoo=$1
headless="$(dirname "$tattoo")/tattoo-headless"
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    [[ -n ${KEEP:-} ]] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start_xvfb "$work" 1024x1280x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export HOME="$work/home"

"$tattoo" --record "$work/session.rec" >"$work/record.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tattoo$' | head -n 1) ||
    fail "the game window did not appear"
sleep 1.5 # the loading screen and the menu buttons sliding in
read -r width height < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
scale=$(( width / 240 < height / 320 ? width / 240 : height / 320 ))
(( scale >= 1 )) || fail "window of ${width}x${height}"
left=$(( (width - 240 * scale) / 2 ))
top=$(( (height - 320 * scale) / 2 ))
at() { echo $(( left + $1 * scale )) $(( top + $2 * scale )); }
click() {
    xdotool mousemove --window "$window" $(at "$1" "$2") click 1
    sleep "$3"
}

click 105 70 1.2                        # start
xdotool mousemove --window "$window" $(at 110 200) mousedown 1
for step in $(seq 1 25); do
    xdotool mousemove --window "$window" $(at $(( 110 + step )) $(( 200 + step * 2 )))
    sleep 0.03
done
xdotool mouseup 1
sleep 0.5
click 205 95 0.8                        # abortGame
click 70 275 1.2                        # ok
click 125 250 0.2                       # exit
for _ in $(seq 1 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after exit"
wait "$game_pid" || fail "the recording game exited with $?"
game_pid=""
grep -q '^final ' "$work/session.rec" || fail "the recording has no ending"
messages=$(grep -c '^m ' "$work/session.rec")
(( messages > 20 )) || fail "only $messages messages were recorded"

"$headless" replay "$work/session.rec" --frames "$work/frames" | tee "$work/headless.log"
frames=$(ls "$work/frames" | wc -l)
(( frames >= 3 )) || fail "only $frames checkpoint frames"

timeout 60 "$tattoo" --replay "$work/session.rec" --frames "$work/window-frames" |
    tee "$work/window.log" || fail "the windowed replay did not match"
# Both replays wrote their checkpoint frames: the same pictures, byte for byte.
for frame in "$work"/frames/*.png; do
    cmp -s "$frame" "$work/window-frames/$(basename "$frame")" ||
        fail "$(basename "$frame") differs between the headless and the windowed replay"
done

# A changed recording must be noticed: move one press somewhere else.
sed '0,/^m 513 /s/^m 513 \([0-9]*\) \([0-9]*\)$/m 513 \1 1310730/' "$work/session.rec" >"$work/changed.rec"
if "$headless" replay "$work/changed.rec" >"$work/changed.log"; then
    fail "a changed recording replayed as matching"
fi
grep -q 'does not match' "$work/changed.log" || fail "no clear message for a changed recording"
echo "recorded $messages messages; replays match ($frames frames)"
