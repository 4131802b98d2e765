#!/usr/bin/env bash
# The web page in headless Chromium, and the tests of every engine in Firefox and WebKit
# (tests/web/page-test.mjs): it loads with no console error,
# plays every scenario with the same output and frame hashes as tattoo-headless, takes a finger
# on a phone and a mouse on a desktop as the stylus, keeps the score table across a reload, and
# replays a session recorded by the desktop game in a window with the same checkpoints.
# Builds the page into BUILD/web first. Screenshots stay in BUILD/web-tests/screenshots.
# Arguments: the tattoo binary and the build folder.
set -euo pipefail
tattoo=$1
build=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
headless="$(dirname "$tattoo")/tattoo-headless"

fail() {
    echo "web_page: FAIL: $*" >&2
    exit 1
}
# shellcheck source=../../scripts/lib/web-tests.sh
source "$root/scripts/lib/web-tests.sh"
missing=$(missing_web_tools)
[[ -z $missing ]] || fail "$missing"
[[ -x $headless ]] || fail "no $headless"

"$root/scripts/web.sh" --build-only --out "$build/web" || fail "the page did not build"

work="$build/web-tests"
install_web_tests "$work" || fail "npm ci failed in $work"

rm -rf "$work/inputs" "$work/screenshots"
mkdir -p "$work/inputs"
cp "$root"/tests/scenarios/*.scn "$root"/tests/web/*.scn "$work/inputs/"

# A real desktop session for the page to replay: the game in a window under Xvfb, "start"
# clicked, a stroke inked, ended by SIGTERM.
# shellcheck source=../../scripts/lib/xvfb.sh
source "$root/scripts/lib/xvfb.sh"
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || fail "'$tool' is missing; scripts/setup.sh --test installs it"
done
session=$(mktemp -d "${TMPDIR:-/tmp}/tattoo-web-session.XXXXXX")
xvfb_pid=""
game_pid=""
trap 'end_window_run "$session"' EXIT
start_xvfb "$session" 1024x1280x24 || fail "Xvfb did not start"
"$tattoo" --record "$work/inputs/desktop-session.rec" >"$session/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tattoo$' | head -n 1) ||
    fail "the game window did not appear"
sleep 1.5 # the loading and the menu buttons sliding in
eval "$(xdotool getwindowgeometry --shell "$window")" # WIDTH HEIGHT
scale=$(( WIDTH / 240 < HEIGHT / 320 ? WIDTH / 240 : HEIGHT / 320 ))
at() { echo $(( (WIDTH - 240 * scale) / 2 + $1 * scale )) $(( (HEIGHT - 320 * scale) / 2 + $2 * scale )); }
xdotool mousemove --window "$window" $(at 105 70) click 1
sleep 1.2
xdotool mousemove --window "$window" $(at 100 190) mousedown 1
for step in $(seq 1 20); do
    xdotool mousemove --window "$window" $(at $(( 100 + step * 2 )) $(( 190 + step * 3 )))
    sleep 0.03
done
xdotool mouseup 1
sleep 2.5 # one more checkpoint, in the level
kill -TERM "$game_pid"
wait "$game_pid" || fail "the recorded game ended with status $?"
game_pid=""
grep -q '^final ' "$work/inputs/desktop-session.rec" || fail "the recording has no ending"
# The same session with the press on "start" moved off it: both replays must stop at the same
# first difference.
sed '0,/^m 513 /s/^m 513 \([0-9]*\) \([0-9]*\)$/m 513 \1 1310730/' \
    "$work/inputs/desktop-session.rec" >"$work/inputs/desktop-session-changed.rec"

# The desktop's display is done with; WebKit gets one of its own, large enough for a window of
# 1280 x 800 at 3 device pixels a pixel.
kill "$xvfb_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

# Every engine runs even when one fails, so a run shows all three.
status=0
node "$work/page-test.mjs" --page "$build/web" --headless "$headless" \
    --inputs "$work/inputs" --out "$work/screenshots" || status=1

# Firefox (Debian's firefox-esr over WebDriver BiDi) and WebKit (webkit2gtk-driver's
# WebKitWebDriver and MiniBrowser, under Xvfb: it has no headless mode) run the tests of every
# engine. Firefox's sound stays suspended for good without a sound server, so a PulseAudio of the
# test's own with a null sink plays for both, in the session's folder, ended with the test.
for tool in firefox-esr pulseaudio WebKitWebDriver; do
    command -v "$tool" >/dev/null || fail "'$tool' is missing; scripts/setup.sh --test installs it"
done
mkdir -p "$session/pulse"
HOME="$session/pulse" XDG_RUNTIME_DIR="$session/pulse" pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$session/pulse/log" \
    --load="module-null-sink sink_name=tattoo" \
    --load="module-native-protocol-unix socket=$session/pulse/native auth-anonymous=1" &
pulse_pid=$!
trap 'kill "$pulse_pid" 2>/dev/null; wait "$pulse_pid" 2>/dev/null; end_window_run "$session"' EXIT
for _ in $(seq 1 50); do
    [[ -S $session/pulse/native ]] && break
    sleep 0.1
done
[[ -S $session/pulse/native ]] || fail "PulseAudio did not start: $(tail -n 3 "$session/pulse/log")"
export PULSE_SERVER="unix:$session/pulse/native"
node "$work/page-test.mjs" --engine firefox --page "$build/web" --headless "$headless" \
    --inputs "$work/inputs" --out "$work/screenshots" || status=1

# (A folder of its own: start_xvfb reads the display's number from a file there.)
mkdir -p "$session/webkit"
start_xvfb "$session/webkit" 3840x2560x24 || fail "Xvfb did not start for WebKit"
# (WebKit's web process asks for a session bus it does not need; its warning is noise.)
node "$work/page-test.mjs" --engine webkit --page "$build/web" --headless "$headless" \
    --inputs "$work/inputs" --out "$work/screenshots" 2> >(grep -v 'D-Bus address' >&2) || status=1
# A level at 3 device pixels a pixel, from GTK's own scale.
GDK_SCALE=3 TATTOO_WEB_TEST_ONLY=${TATTOO_WEB_TEST_ONLY:-"a desktop"} \
    node "$work/page-test.mjs" --engine webkit --page "$build/web" --headless "$headless" \
    --inputs "$work/inputs" --out "$work/screenshots/webkit-dpr3" \
    2> >(grep -v 'D-Bus address' >&2) || status=1
exit "$status"
