#!/usr/bin/env bash
# Fuzzes the recording reader for a bounded time: a separate clang build of the fuzz target
# (AddressSanitizer and UndefinedBehaviorSanitizer on; it compiles only the reader, so it builds
# in seconds) inside the build folder, run for about 20 seconds from a few seed recordings and a
# dictionary of the format's words. Any crash, sanitizer report or failed check fails the test.
# Arguments: the game binary (unused here), the build folder.
set -euo pipefail
# shellcheck source=../../scripts/lib/fuzz.sh
source "$(dirname "$0")/../../scripts/lib/fuzz.sh"
seconds=${TATTOO_FUZZ_SECONDS:-20}
build_fuzz_target fuzz-recording fuzz_RecordingFuzz "$2" 4
cat >"$corpus/session" <<'REC'
tattoo-recording 1
build 1.1.0
screen 240 320
os-version 6
frequency 1000000000
scores 0a000000feffffff
events
f 9c1f0a3b44e7d210
e
c 1000000
c -9223372036854775808
m 513 1 13107300
m 2 0 0
m 18 0 0
final state 0 level 0 total 0 running 0
REC
sed 's/$/\r/' "$corpus/session" >"$corpus/crlf"
printf 'tattoo-recording 1\nfrequency 1\nscores none\nevents\ne\n' >"$corpus/short"
: >"$corpus/empty"
dictionary="$fuzz_dir/recording.dict"
: >"$dictionary"
for word in tattoo-recording build screen os-version frequency scores none events final \
            'm ' 'c ' 'f ' 'e' ' ' '\x09' '\x0d' '\x0a' 9223372036854775807 -9223372036854775808 \
            18446744073709551615 16384 1000000000000; do
    printf '"%s"\n' "$word" >>"$dictionary"
done

"$fuzz_binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -dict="$dictionary" -print_final_stats=1 -artifact_prefix="$fuzz_dir/artifacts/" \
    "$corpus"
