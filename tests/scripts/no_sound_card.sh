#!/usr/bin/env bash
# The game in a window under Xvfb with no sound device to open: ALSA is asked for a device that
# does not exist (so the test holds on a machine with a sound card too), then SDL picks its own
# driver as on a machine without a card. Either way the terminal shows the game's one clear line
# and none of ALSA's own noise.
# Usage: no_sound_card.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
# shellcheck source=../../scripts/lib/xvfb.sh
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
tattoo=$1
begin_window_test

start_test_display 1024x1280x24
export HOME="$work/home"

run() { # NAME ENVIRONMENT...: the game's terminal output, until the window is up and closed
    local name=$1
    shift
    env -u SDL_AUDIODRIVER "$@" "$tattoo" >"$work/$name.log" 2>&1 &
    game_pid=$!
    timeout 20 xdotool search --sync --onlyvisible --name '^Tattoo$' >/dev/null ||
        fail "the game window did not appear: $(cat "$work/$name.log")"
    sleep 1 # past the loading screen: sound was opened before the menu
    kill -TERM "$game_pid"
    wait "$game_pid" || fail "the game exited with $? after SIGTERM"
    game_pid=""
    if grep -q '^ALSA lib' "$work/$name.log"; then
        cat "$work/$name.log" >&2
        fail "ALSA's own lines reach the terminal ($name)"
    fi
}

run missing-device SDL_AUDIODRIVER=alsa AUDIODEV=tattoo-no-such-device
grep -q '^tattoo: no audio device (.*); playing without sound$' "$work/missing-device.log" ||
    fail "no clear line for the missing device: $(cat "$work/missing-device.log")"
run default-driver
echo "missing device: $(cat "$work/missing-device.log")"
echo "SDL's own choice: $(cat "$work/default-driver.log")"
