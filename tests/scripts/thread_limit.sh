#!/usr/bin/env bash
# The game in a window under a limit of one thread (`ulimit -u 1`, as a user other than root,
# whom the limit does not bind): the decoding ahead goes without its workers and the sound
# without its device, and the render thread that cannot start is one line and status 1, not the
# abort of an uncaught std::system_error.
# Usage: thread_limit.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
# shellcheck source=../../scripts/lib/xvfb.sh
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
tattoo=$1
begin_window_test

start_test_display 1024x1280x24
export HOME="$work/home"
mkdir -p "$HOME"
as_limited=()
if (( EUID == 0 )); then
    chmod 755 "$work"
    chown nobody "$HOME" "$XDG_DATA_HOME"
    as_limited=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    # A checkout under root's own home (mode 700) is out of that user's reach: a copy of the
    # game (its resources are inside it) is run instead.
    cp "$tattoo" "$work/tattoo"
    chmod 755 "$work/tattoo"
    tattoo="$work/tattoo"
fi
status=0
# The user's own processes already reach the limit, so no new thread can be made.
timeout 60 "${as_limited[@]}" bash -c 'ulimit -u 1 && exec "$0"' "$tattoo" >"$work/game.log" 2>&1 ||
    status=$?
(( status == 1 )) || fail "the game ended with status $status: $(cat "$work/game.log")"
grep -qx 'tattoo: cannot start the render thread (.*)' "$work/game.log" ||
    fail "no line about the render thread: $(cat "$work/game.log")"
if grep -q 'terminate called' "$work/game.log"; then
    fail "an exception escaped: $(cat "$work/game.log")"
fi
echo "one thread allowed: status 1; $(tr "\n" ";" <"$work/game.log")"
