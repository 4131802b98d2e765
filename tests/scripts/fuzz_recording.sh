#!/usr/bin/env bash
# Fuzzes the recording reader for a bounded time: a separate clang build of the fuzz target
# (AddressSanitizer and UndefinedBehaviorSanitizer on; it compiles only the reader, so it builds
# in seconds) inside the build folder, run for about 20 seconds from a few seed recordings and a
# dictionary of the format's words. Any crash, sanitizer report or failed check fails the test.
# Arguments: the game binary (unused here), the build folder.
set -euo pipefail
build_dir=$(cd "$2" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fuzz_dir="${build_dir}/fuzz-recording"
seconds=${TATTOO_FUZZ_SECONDS:-20}

mkdir -p "$fuzz_dir"
for tool in clang clang++; do
    if ! command -v "$tool" >/dev/null; then
        echo "fuzz_recording: $tool is missing; scripts/setup.sh --test installs it" >&2
        exit 1
    fi
done

cmake -S "$source_dir" -B "$fuzz_dir/build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTATTOO_FUZZ=ON -DTATTOO_SANITIZE=address \
    -DTATTOO_BUILD_TESTS=OFF -DTATTOO_BUILD_BENCH=OFF >"$fuzz_dir/configure.log" 2>&1 ||
    { cat "$fuzz_dir/configure.log" >&2; exit 1; }
cmake --build "$fuzz_dir/build" --target fuzz_RecordingFuzz -j4 >"$fuzz_dir/build.log" 2>&1 ||
    { tail -50 "$fuzz_dir/build.log" >&2; exit 1; }

corpus="$fuzz_dir/corpus"
rm -rf "$corpus" "$fuzz_dir/artifacts"
mkdir -p "$corpus" "$fuzz_dir/artifacts"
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

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$fuzz_dir/build/fuzz_RecordingFuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -dict="$dictionary" -print_final_stats=1 -artifact_prefix="$fuzz_dir/artifacts/" \
    "$corpus"
