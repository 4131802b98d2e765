#!/usr/bin/env bash
# Command lines and folders the programs cannot use: each gets one line on standard error (or the
# replay's one report line) and a non-zero status, never an uncaught exception (status 134), and
# the game refuses them before it opens a window (no display is set here).
# Usage: bad_input.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
tattoo=$(realpath "$1")
headless="$(dirname "$tattoo")/tattoo-headless"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME="$work/home" XDG_DATA_HOME="$work/data"
cd "$work"
mkdir folder
: >file
printf 'tattoo-recording 1\nfrequency 1000\nevents\n' >empty.rec
printf 'start\nwait 0.1\n' >short.scn

checked=0
# expect STATUS LINE COMMAND...: the command exits with STATUS and prints exactly LINE (one line)
# on standard error, or on standard output when LINE starts with "out:".
expect() {
    local status=$1 line=$2 got=0
    shift 2
    "$@" >out.log 2>err.log </dev/null || got=$?
    local stream=err.log
    if [[ $line == out:* ]]; then
        stream=out.log
        line=${line#out:}
    fi
    (( got == status )) || fail "$* exited with $got, not $status: $(cat out.log err.log)"
    [[ $(cat "$stream") == "$line" ]] || fail "$* printed '$(cat out.log err.log)', not '$line'"
    checked=$((checked + 1))
}

expect 2 "tattoo: --record needs a file (--record FILE)" "$tattoo" --record
expect 2 "tattoo: --replay needs a file (--replay FILE)" "$tattoo" --replay
expect 2 "tattoo: --record and --replay exclude each other" "$tattoo" --record a.rec --replay empty.rec
expect 2 "tattoo: --frames goes with --replay FILE" "$tattoo" --frames out
expect 2 "tattoo: --sounds goes with --replay FILE" "$tattoo" --record a.rec --sounds
expect 2 "tattoo: folder is a folder, not a recording" "$tattoo" --replay folder
[[ ! -e a.rec ]] || fail "a refused command line wrote a.rec"

expect 2 "tattoo-headless: folder is a folder, not a scenario" "$headless" scenario folder
expect 2 "tattoo-headless: cannot create the folder file/frames: Not a directory" \
    "$headless" scenario short.scn --frames file/frames
expect 2 "tattoo-headless: cannot create the folder file: a file of that name is in the way" \
    "$headless" scenario short.scn --data file
expect 2 "tattoo-headless: cannot create the folder /proc/tattoo: No such file or directory" \
    "$headless" scenario short.scn --data /proc/tattoo
expect 1 "out:folder is a folder, not a recording" "$headless" replay folder
expect 1 "out:cannot create the folder file: a file of that name is in the way" \
    "$headless" replay empty.rec --frames file
expect 1 "out:cannot create the folder file/frames: Not a directory" \
    "$headless" replay empty.rec --frames file/frames
# Inputs that are no files, or far too large ones, are refused at once: never read without end
# (/dev/zero), never waited for (a FIFO with no writer).
mkfifo fifo
truncate -s 300M huge.rec
truncate -s 17M huge.scn
expect 1 "out:/dev/zero is no file, not a recording" timeout 20 "$headless" replay /dev/zero
expect 1 "out:fifo is no file, not a recording" timeout 20 "$headless" replay fifo
expect 2 "tattoo-headless: /dev/zero is no file, not a scenario" timeout 20 "$headless" scenario /dev/zero
expect 2 "tattoo-headless: fifo is no file, not a scenario" timeout 20 "$headless" scenario fifo
expect 1 "out:huge.rec is too large for a recording (314572800 bytes; at most 268435456)" \
    "$headless" replay huge.rec
expect 2 "tattoo-headless: huge.scn is too large for a scenario (17825792 bytes; at most 16777216)" \
    "$headless" scenario huge.scn
# A TMPDIR that names no folder: the temporary data go to /tmp instead.
TMPDIR=$work/file "$headless" scenario short.scn >out.log 2>&1 ||
    fail "a scenario with TMPDIR set to a file failed: $(cat out.log)"
TMPDIR=$work/file "$headless" replay empty.rec >out.log 2>&1 || true
grep -q '^replay does not match the recording at event 1 of 0: ' out.log ||
    fail "a replay with TMPDIR set to a file: $(cat out.log)"
echo "$checked bad command lines refused, each with one line"
