# Sourced by the fuzzing shell tests: a separate clang build of one fuzz target (AddressSanitizer
# and UndefinedBehaviorSanitizer on) inside the build folder, and an empty corpus beside it.
# build_fuzz_target NAME TARGET BUILD_FOLDER JOBS: sets fuzz_dir, corpus and fuzz_binary; exits
# with the build's own output when clang is missing or the build fails.
build_fuzz_target() {
    local name=$1 target=$2 build_dir jobs=$4 source_dir tool
    build_dir=$(cd "$3" && pwd)
    source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    fuzz_dir="${build_dir}/${name}"
    mkdir -p "$fuzz_dir"
    for tool in clang clang++; do
        if ! command -v "$tool" >/dev/null; then
            echo "${name}: $tool is missing; scripts/setup.sh --test installs it" >&2
            exit 1
        fi
    done
    cmake -S "$source_dir" -B "$fuzz_dir/build" -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTATTOO_FUZZ=ON \
        -DTATTOO_SANITIZE=address -DTATTOO_BUILD_TESTS=OFF -DTATTOO_BUILD_BENCH=OFF \
        >"$fuzz_dir/configure.log" 2>&1 || { cat "$fuzz_dir/configure.log" >&2; exit 1; }
    cmake --build "$fuzz_dir/build" --target "$target" -j"$jobs" >"$fuzz_dir/build.log" 2>&1 ||
        { tail -50 "$fuzz_dir/build.log" >&2; exit 1; }
    fuzz_binary="$fuzz_dir/build/$target"
    corpus="$fuzz_dir/corpus"
    rm -rf "$corpus" "$fuzz_dir/artifacts"
    mkdir -p "$corpus" "$fuzz_dir/artifacts"
    export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
}
