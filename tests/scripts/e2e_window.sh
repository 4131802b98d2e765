#!/usr/bin/env bash
# The real game in a real window, under Xvfb with the dummy audio driver: it opens, its menu
# shows the four buttons' own pictures where they belong over the plasma, and a click on "exit"
# ends it with status 0. First, without a display, it must say so in one line and fail.
# Arguments: the tattoo binary and the build folder.
set -euo pipefail
tattoo=$1
build=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/lib/xvfb.sh
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"

for tool in Xvfb xdotool xwd convert identify od awk; do
    if ! command -v "$tool" >/dev/null; then
        echo "e2e_window: '$tool' is missing; scripts/setup.sh --test installs it" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tattoo-e2e.XXXXXX")
xvfb_pid=""
game_pid=""
trap 'end_window_run "$work"' EXIT

fail() {
    echo "e2e_window: FAIL: $*" >&2
    if [[ -f $work/game.log ]]; then
        echo "--- game output" >&2
        tail -n 40 "$work/game.log" >&2
    fi
    exit 1
}

# Without any display: one line of explanation and a failure status, not a crash.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    XDG_DATA_HOME="$work/data" timeout 30 "$tattoo" >"$work/nodisplay.out" 2>"$work/nodisplay.err"
status=$?
set -e
(( status != 0 && status < 124 )) || fail "without a display the game ended with status $status"
[[ $(wc -l <"$work/nodisplay.err") -eq 1 ]] ||
    fail "without a display: expected one line, got: $(cat "$work/nodisplay.err")"
grep -q "display" "$work/nodisplay.err" || fail "without a display: $(cat "$work/nodisplay.err")"
echo "without a display: $(cat "$work/nodisplay.err") (status $status)"

start_xvfb "$work" 1280x1024x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

"$tattoo" >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 60 xdotool search --sync --name '^Tattoo$' 2>/dev/null | head -n1) ||
    fail "no window named Tattoo appeared"
[[ -n $window ]] || fail "no window named Tattoo appeared"
# The window can be found before its icon is set: give it a moment.
# The property is read whole before it is searched: with pipefail, `xprop | grep -q` fails
# whenever grep stops reading before xprop has written the icon's long picture.
has_icon() {
    local property
    property=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null) || return 1
    [[ $property == *'Icon (64 x 64)'* ]]
}
for _ in $(seq 50); do
    has_icon && break
    sleep 0.1
done
has_icon || fail "the window shows no 64 x 64 icon"
eval "$(xdotool getwindowgeometry --shell "$window")" # X Y WIDTH HEIGHT
scale=$(( WIDTH / 240 < HEIGHT / 320 ? WIDTH / 240 : HEIGHT / 320 ))
(( scale >= 1 )) || fail "window ${WIDTH}x${HEIGHT} is smaller than the picture"
# 1280 x 1024 holds the picture three times over (the largest whole fit).
(( scale == 3 )) || fail "window ${WIDTH}x${HEIGHT}: expected the picture at 3x"
left=$(( (WIDTH - 240 * scale) / 2 ))
top=$(( (HEIGHT - 320 * scale) / 2 ))

# The four menu buttons' normal pictures at their places on a 320-row screen, as the game
# shows them: RGB565 with black transparent. Only their non-black pixels are compared, at the
# five bits per channel the game keeps.
resource_file() {
    local file
    file=$(awk -v id="$1" '$1 == "GIF" && $2 == id { print $3 }' "$root/assets/resources.txt")
    [[ -n $file ]] || fail "resource $1 is not in assets/resources.txt"
    echo "$root/assets/$file"
}
: >"$work/expected.txt"
for button in "187 30 45" "185 55 105" "181 35 165" "183 50 225"; do
    read -r id bx by <<<"$button"
    art=$(resource_file "$id")
    width=$(identify -format '%w' "$art")
    convert "$art" -background black -alpha remove -depth 8 "rgb:$work/art.rgb"
    od -An -v -tu1 -w3 "$work/art.rgb" |
        awk -v x0="$bx" -v y0="$by" -v w="$width" '{
            n = NR - 1; r = int($1 / 8); g = int($2 / 8); b = int($3 / 8)
            if (r + g + b > 0) print x0 + n % w, y0 + int(n / w), r, g, b
        }' >>"$work/expected.txt"
done
opaque=$(wc -l <"$work/expected.txt")
(( opaque > 4000 )) || fail "the button pictures have only $opaque opaque pixels"

# Screenshots until the buttons have slid in (loading and sanitizer builds take a while).
matched=""
for _ in $(seq 120); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the exit click"
    xwd -root -silent >"$work/shot.xwd"
    convert "$work/shot.xwd" -crop "$((240 * scale))x$((320 * scale))+$((X + left))+$((Y + top))" \
        +repage -sample '240x320!' -depth 8 "rgb:$work/frame.rgb"
    read -r total bad lit < <(od -An -v -tu1 -w3 "$work/frame.rgb" |
        awk 'NR == FNR { want[$1 " " $2] = $3 " " $4 " " $5; next }
             { n = FNR - 1; key = (n % 240) " " int(n / 240)
               if (key in want) {
                   total++
                   if (int($1 / 8) " " int($2 / 8) " " int($3 / 8) != want[key]) bad++
               } else if ($1 + $2 + $3 > 24) lit++ }
             END { print total + 0, bad + 0, lit + 0 }' "$work/expected.txt" -)
    if (( total == opaque && bad == 0 )); then
        matched=yes
        break
    fi
    sleep 0.5
done
[[ -n $matched ]] || fail "the menu buttons never showed in place ($bad of $total pixels differ)"
# The buttons lie over the plasma backdrop, not over black.
(( lit > 240 * 320 / 2 )) || fail "only $lit pixels around the buttons are lit"
echo "menu buttons in place: $total pixels match the button pictures; $lit lit around them"

# "exit" is the picture at (50, 225); click its middle.
cx=$(( left + (50 + 75) * scale + scale / 2 ))
cy=$(( top + (225 + 25) * scale + scale / 2 ))
xdotool mousemove --window "$window" "$cx" "$cy"
sleep 0.2
xdotool click 1

game_ended 300 || fail "the game was still running 30 s after the exit click"
status=$game_status
(( status == 0 )) || fail "the game exited with status $status"
echo "the exit button ended the game with status 0"

# A recording that cannot be read is refused like any other bad input: one "tattoo:" line on
# standard error, nothing on standard output.
set +e
timeout 60 "$tattoo" --replay "$work/no-such.rec" >"$work/replay.out" 2>"$work/replay.err"
status=$?
set -e
(( status == 1 )) || fail "a missing recording ended with status $status"
[[ ! -s $work/replay.out ]] || fail "a missing recording printed: $(cat "$work/replay.out")"
grep -q "^tattoo: cannot open $work/no-such.rec" "$work/replay.err" ||
    fail "a missing recording said: $(cat "$work/replay.err")"
echo "a missing recording: $(cat "$work/replay.err")"

# No data folder to be had: the game says at once that no total will be saved.
XDG_DATA_HOME=/dev/null/tattoo HOME=/dev/null/home "$tattoo" >"$work/nodata.out" 2>"$work/nodata.err" &
game_pid=$!
said=""
for _ in $(seq 100); do
    grep -q 'no data folder' "$work/nodata.err" && said=yes && break
    sleep 0.1
done
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=""
[[ -n $said ]] || fail "without a data folder the game said nothing: $(cat "$work/nodata.err")"
echo "without a data folder: $(grep 'no data folder' "$work/nodata.err")"
