#!/usr/bin/env bash
# Fuzzes the score-file reader for a bounded time: a separate clang build of the fuzz target
# (AddressSanitizer and UndefinedBehaviorSanitizer on) inside the build folder, run for about
# 20 seconds from a few seed files. Any crash, sanitizer report or failed check fails the test.
# Arguments: the game binary (unused here), the build folder.
set -euo pipefail
# shellcheck source=../../scripts/lib/fuzz.sh
source "$(dirname "$0")/../../scripts/lib/fuzz.sh"
seconds=${TATTOO_FUZZ_SECONDS:-20}
build_fuzz_target fuzz-scores fuzz_ScoreFileFuzz "$2" "$(nproc)"

# Seeds: empty, the 6-byte file, the default table, and a file longer than 40 bytes.
: >"$corpus/empty"
printf '\x0a\x00\x00\x00\x07\x00' >"$corpus/six-bytes"
table=""
for i in 0 1 2 3 4 5 6 7 8 9; do
    v=$((2000 - 200 * i))
    table+=$(printf '\\x%02x\\x%02x\\x00\\x00' $((v & 255)) $((v >> 8)))
done
printf "$table" >"$corpus/default"
printf "$table"'\xff\xff\xff\xff\xff\xff\xff\xff\xff' >"$corpus/long"

# Every input writes the score file twice with its flushes; on a memory file system that costs
# nothing, so the fuzzer spends its time on the reading.
if [[ -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi
"$fuzz_binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=128 \
    -print_final_stats=1 -artifact_prefix="$fuzz_dir/artifacts/" "$corpus"
