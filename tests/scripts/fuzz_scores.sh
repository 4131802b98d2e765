#!/usr/bin/env bash
# Fuzzes the score-file reader for a bounded time: a separate clang build of the fuzz target
# (AddressSanitizer and UndefinedBehaviorSanitizer on) inside the build folder, run for about
# 20 seconds from a few seed files. Any crash, sanitizer report or failed check fails the test.
# Arguments: the game binary (unused here), the build folder.
set -euo pipefail
build_dir=$(cd "$2" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fuzz_dir="${build_dir}/fuzz-scores"
seconds=${TATTOO_FUZZ_SECONDS:-20}

mkdir -p "$fuzz_dir"
for tool in clang clang++; do
    if ! command -v "$tool" >/dev/null; then
        echo "fuzz_scores: $tool is missing; scripts/setup.sh --test installs it" >&2
        exit 1
    fi
done

cmake -S "$source_dir" -B "$fuzz_dir/build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTATTOO_FUZZ=ON -DTATTOO_SANITIZE=address \
    -DTATTOO_BUILD_TESTS=OFF -DTATTOO_BUILD_BENCH=OFF >"$fuzz_dir/configure.log" 2>&1 ||
    { cat "$fuzz_dir/configure.log" >&2; exit 1; }
cmake --build "$fuzz_dir/build" --target fuzz_ScoreFileFuzz -j"$(nproc)" >"$fuzz_dir/build.log" 2>&1 ||
    { tail -50 "$fuzz_dir/build.log" >&2; exit 1; }

# Seeds: empty, the 6-byte file, the default table, and a file longer than 40 bytes.
corpus="$fuzz_dir/corpus"
rm -rf "$corpus" "$fuzz_dir/artifacts"
mkdir -p "$corpus" "$fuzz_dir/artifacts"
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
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$fuzz_dir/build/fuzz_ScoreFileFuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=128 \
    -print_final_stats=1 -artifact_prefix="$fuzz_dir/artifacts/" "$corpus"
