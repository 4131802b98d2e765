#!/usr/bin/env bash
# The unit and whole-game tests built for Windows (scripts/windows.sh --tests), run under Wine.
# Left out when building (CMakeLists.txt): the POSIX score-file and file-access tests that need
# fork, SIGSTOP, FIFOs, devices, links and permission bits (the copies of the game have their
# Windows counterpart in tests/tattoo/ScoreFileCopiesWin32Test.cpp, CreateProcessW and
# TerminateProcess; the Windows file access is what scenarios.sh and window.sh go through), and
# the SDL back end's choice between X11 and Wayland. Left out here: the one test that plants symbolic
# links, which MinGW's libstdc++ cannot make.
# Usage: unit.sh WINDOWS_BUILD NATIVE_BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/windows/wine.sh"
exe=$(cd "$1" && pwd)/tattoo_tests.exe
[[ -f $exe ]] || { echo "FAIL: no $exe (scripts/windows.sh --tests builds it)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wine_ready
set +e
(cd "$work" && "$wine" "$exe" --gtest_brief=1 \
    --gtest_filter=-HighScoresTest.NothingPlantedAtATemporaryNameIsWrittenThrough) >"$work/out.txt" 2>&1
status=$?
set -e
grep -E '^\[  (FAILED|PASSED|SKIPPED) ' "$work/out.txt" || true
grep -E 'rounds of' "$work/out.txt" || true
if (( status != 0 )); then
    echo "FAIL: the tests under Wine ended with status $status"
    grep -B 20 '^\[  FAILED  \]' "$work/out.txt" | head -n 80
    exit 1
fi
grep -qE '^\[  PASSED  \] [0-9]+ tests' "$work/out.txt" || { echo "FAIL: no test ran"; exit 1; }
