#!/usr/bin/env bash
# Sets up, builds and runs every test: the plain build (warnings are errors), then the same
# suite under AddressSanitizer with UndefinedBehaviorSanitizer, then under ThreadSanitizer, then
# the Windows build under Wine.
# Usage: scripts/test.sh
#   installs what the tests need (scripts/setup.sh --test), then builds and tests build/test,
#   build/asan and build/tsan in turn, then cross-builds build/windows with its downloads
#   (scripts/windows.sh --tests --package) and tests it under Wine (tests/windows/run.sh); CI
#   runs it as it is (.ci/run).
set -euo pipefail
cd "$(dirname "$0")/.."
for argument in "$@"; do
    case $argument in
    -h | --help)
        sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "test: unknown option '$argument' (try --help)" >&2
        exit 2
        ;;
    esac
done
scripts/setup.sh --test
jobs=$(nproc)

run_suite() {
    local name=$1
    shift
    echo "== ${name}"
    cmake -S . -B "build/${name}" -DTATTOO_WERROR=ON "$@" >/dev/null
    cmake --build "build/${name}" -j"${jobs}"
    (cd "build/${name}" && ctest --output-on-failure -j"${jobs}" --timeout 600)
}

run_suite test -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite asan -DCMAKE_BUILD_TYPE=Debug -DTATTOO_SANITIZE=address -DTATTOO_BUILD_BENCH=OFF
run_suite tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTATTOO_SANITIZE=thread -DTATTOO_BUILD_BENCH=OFF
# The Windows build, cross-compiled with MinGW-w64 and tested under Wine against the plain
# build's own tattoo-headless.
echo "== windows"
scripts/windows.sh --tests --package
tests/windows/run.sh build/windows build/test
echo "== all suites passed"
