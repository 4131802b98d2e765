#!/usr/bin/env bash
# Files that someone else (another local user, or a hostile script) puts in the programs' way:
# a temporary folder planted at the name a replay or a scenario used to take, captures named to
# land outside their folder or through a link, a disk that fills up, a score file that is a link
# to an endless device or a FIFO. The player's own files stay untouched, and every failure is
# said, with a non-zero status, never reported as success.
# Usage: outside_files.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
# shellcheck source=../../scripts/lib/xvfb.sh
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
tattoo=$(realpath "$1")
headless="$(dirname "$tattoo")/tattoo-headless"
here=$(cd "$(dirname "$0")/.." && pwd)
begin_window_test
cd "$work"
mkdir tmp frames
printf 'the player'"'"'s own file\n' >victim
original=$(cat victim)
untouched() {
    [[ $(cat victim) == "$original" ]] || fail "$1 wrote into the player's file: $(od -c victim | head -3)"
}
printf 'tattoo-recording 1\nfrequency 1000\nscores 01020304\nevents\n' >scores.rec

# A folder planted at the old predictable name, its score file a link to the player's file. The
# subshell plants it for its own PID, then becomes the tool (exec keeps the PID).
(
    planted=tmp/tattoo-scenario-$BASHPID
    mkdir "$planted" && ln -s "$work/victim" "$planted/tattooscores.dat"
    exec env TMPDIR="$work/tmp" "$headless" scenario "$here/scenarios/short-screen.scn" \
        --frames "$work/frames" >scenario.log 2>&1
) || fail "the scenario failed: $(cat scenario.log)"
untouched "a scenario's game-over save"
(
    planted=tmp/tattoo-replay-$BASHPID
    mkdir "$planted" && ln -s "$work/victim" "$planted/tattooscores.dat"
    exec env TMPDIR="$work/tmp" "$headless" replay scores.rec >replay.log 2>&1
) || true
untouched "a replay's recorded table"
# The planted folders are someone else's: neither used nor removed. Ours are gone.
for kind in scenario replay; do
    [[ $(readlink tmp/tattoo-$kind-*/tattooscores.dat) == "$work/victim" ]] ||
        fail "the folder planted for the $kind was used or removed: $(ls -R tmp)"
done
[[ $(find tmp -mindepth 1 -maxdepth 1 | wc -l) == 2 ]] || fail "temporary folders left: $(ls tmp)"

# Captures land in the frames folder, under a plain name, never through a link.
ln -s "$work/victim" frames/link.png
printf 'start\nwait 0.5\ncapture ../escape.png\ncapture %s/abs.png\ncapture link.png\ncapture ok.png\n' \
    "$work" >captures.scn
status=0
"$headless" scenario captures.scn --frames frames >captures.log 2>&1 || status=$?
(( status == 1 )) || fail "the refused captures exited with $status: $(cat captures.log)"
for expected in "FAILED line 3: capture name '../escape.png' is not a plain file name" \
    "FAILED line 4: capture name '$work/abs.png' is not a plain file name" \
    "FAILED line 5: cannot create frames/link.png: it is a link"; do
    grep -qF "$expected" captures.log || fail "no '$expected' in: $(cat captures.log)"
done
[[ ! -e escape.png && ! -e abs.png && -s frames/ok.png ]] || fail "captures landed elsewhere: $(ls)"
untouched "a capture through a link"

# A full disk (here a file size limit: writes fail as they would) is said, never "matches". The
# output goes through a pipe, which the limit does not cover.
full() { (trap '' XFSZ; ulimit -f "$1"; shift; exec "$@") 2>&1 | cat; return "${PIPESTATUS[0]}"; }
status=0
full 0 "$headless" replay scores.rec >full-scores.log || status=$?
(( status == 1 )) || fail "a replay without its score file exited with $status: $(cat full-scores.log)"
grep -q "^cannot write .*/tattooscores.dat: File too large$" full-scores.log ||
    fail "a replay without its score file said: $(cat full-scores.log)"

# The rest needs a window: a recording whose disk is full, and score files that are no files.
start_test_display 1024x1280x24
export HOME="$work/home"
mkdir -p "$XDG_DATA_HOME/tattoo"
record() { # record RECORDING LOG: a short session ended by SIGTERM; its status in $ended
    "$tattoo" --record "$1" >"$2" 2>&1 &
    game_pid=$!
    timeout 20 xdotool search --sync --onlyvisible --name '^Tattoo$' >/dev/null ||
        fail "the window did not appear (recording $1): $(cat "$2")"
    sleep 1
    kill -s TERM "$game_pid"
    ended=0
    wait "$game_pid" || ended=$?
    game_pid=""
}
record /dev/full full.log
(( ended == 1 )) || fail "a recording onto a full disk exited with $ended: $(cat full.log)"
[[ $(cat full.log) == "tattoo: the recording /dev/full is incomplete: No space left on device" ]] ||
    fail "a recording onto a full disk said: $(cat full.log)"

scores=$XDG_DATA_HOME/tattoo/tattooscores.dat
mkfifo fifo
for target in /dev/zero "$work/fifo"; do
    rm -f "$scores"
    ln -s "$target" "$scores"
    record session.rec session.log
    (( ended == 0 )) || fail "a recording over a score file linked to $target exited with $ended"
    grep -qx 'scores none' session.rec || fail "linked to $target: $(grep '^scores' session.rec)"
    grep -q '^final ' session.rec || fail "linked to $target: the recording has no ending"
done
# A replay that matches, but whose frames could not be written, has not done what was asked.
"$headless" replay session.rec >replay.log || fail "the session does not replay: $(cat replay.log)"
status=0
full 1 "$headless" replay session.rec --frames "$work/replay-frames" >full-frames.log || status=$?
(( status == 1 )) || fail "a replay whose frames were not written exited with $status"
grep -qx "cannot write $work/replay-frames/frame-00000.png: File too large" full-frames.log ||
    fail "a replay whose frames were not written said: $(cat full-frames.log)"
echo "planted folders, captures, a full disk and score files that are no files: all refused"
