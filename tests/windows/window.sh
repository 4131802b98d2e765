#!/usr/bin/env bash
# tattoo.exe in a real window under Xvfb and Wine: it opens at the largest whole scale, a
# session recorded into a folder named beyond ASCII starts a level, inks a stroke, ends it
# scoring nothing, which ends the game and saves the table to %APPDATA%\tattoo\, and a tap on
# "exit" in the menu ends the program with status 0. The recording then replays as matching in
# the native tattoo-headless and in the Windows one under Wine, with the same lines. A
# screenshot of the menu is kept in WINDOWS_BUILD/window-under-wine.png.
# Usage: window.sh WINDOWS_BUILD NATIVE_BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/windows/wine.sh"
source "$root/scripts/lib/xvfb.sh"
build=$(cd "$1" && pwd)
exe=$build/tattoo.exe
native=$2/tattoo-headless
begin_window_test
# A session of its own: Wine's desktop process keeps the display of the wineserver it started
# with, so this Xvfb gets its own prefix and wineserver, ended with the test.
export WINEPREFIX=$root/build/windows/wine-window
trap '"$wineserver" -k 2>/dev/null || true; end_window_run "$work"' EXIT

start_test_display 1280x1024x24
wine_ready
data=$(wine_data_folder)
rm -f "$data/tattooscores.dat"
folder="$work/Zoë 李"
mkdir -p "$folder"
"$wine" "$exe" --record "$folder/session.rec" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tattoo$' | head -n 1) ||
    fail "no window named Tattoo appeared: $(cat "$work/game.err")"
sleep 2 # the loading screen and the menu buttons sliding in
eval "$(xdotool getwindowgeometry --shell "$window")" # X Y WIDTH HEIGHT
scale=$(( WIDTH / 240 < HEIGHT / 320 ? WIDTH / 240 : HEIGHT / 320 ))
# 1280 x 1024 holds the picture three times over; the window is exactly that, no bars.
(( WIDTH == 240 * scale && HEIGHT == 320 * scale && scale == 3 )) ||
    fail "window ${WIDTH}x${HEIGHT}: expected the picture at 3x"
echo "window of ${WIDTH}x${HEIGHT}: the picture at ${scale}x"
xwd -root -silent | convert xwd:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
    "$build/window-under-wine.png"
at() { echo $(( $1 * scale + scale / 2 )) $(( $2 * scale + scale / 2 )); }
click() {
    xdotool mousemove --window "$window" $(at "$1" "$2") click 1
    sleep "$3"
}
click 105 70 1.5                        # start
xdotool mousemove --window "$window" $(at 110 200) mousedown 1
for step in $(seq 1 25); do
    xdotool mousemove --window "$window" $(at $(( 110 + step )) $(( 200 + step * 2 )))
    sleep 0.03
done
xdotool mouseup 1
sleep 0.5
click 205 35 1                          # the tattoo is ready
click 70 275 5.5                        # ok: the level's result
click 120 120 0.5                       # on to the game's end, which saves the total
for _ in $(seq 100); do
    [[ -s $data/tattooscores.dat ]] && break
    sleep 0.1
done
[[ $(stat -c %s "$data/tattooscores.dat" 2>/dev/null) == 40 ]] ||
    fail "no 40-byte score file in %APPDATA%\\tattoo: $(ls -la "$data" 2>&1)"
echo "score file saved in %APPDATA%\\tattoo: $(od -An -tu4 -v "$data/tattooscores.dat" | tr -s ' \n' ' ')"
# The game's end goes back to the menu by itself; "exit" is tapped until the program ends.
ended=""
for _ in $(seq 15); do
    game_ended 20 && { ended=yes; break; }
    xdotool mousemove --window "$window" $(at 125 250) click 1 2>/dev/null || true
done
[[ -n $ended ]] || fail "the game was still running 30 s after the game's end"
status=$game_status
(( status == 0 )) || fail "the game exited with status $status: $(cat "$work/game.err")"
echo "the exit tap ended the game with status 0"
grep -q '^final ' "$folder/session.rec" || fail "the recording has no ending"

# The Windows recording replays on Linux and under Wine alike.
"$native" replay "$folder/session.rec" >"$work/linux.txt" || fail "Linux: $(cat "$work/linux.txt")"
"$wine" "$build/tattoo-headless.exe" replay "$folder/session.rec" >"$work/windows.txt" ||
    fail "Windows: $(cat "$work/windows.txt")"
cmp -s "$work/linux.txt" "$work/windows.txt" ||
    fail "the replays differ: $(diff "$work/linux.txt" "$work/windows.txt")"
echo "the recording replays on both: $(cat "$work/linux.txt")"
