#!/usr/bin/env bash
# Every test has a readable, stable name: a parameterised case is named by its values
# (Suite.Test/errors300), never by the printed bytes of its parameter (which hold addresses
# that change from build to build) nor by a bare index.
# Usage: test_names.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
build=$(cd "$2" && pwd)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[[ -x $build/tattoo_tests ]] || fail "no $build/tattoo_tests"

names=$(cd "$build" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p')
(( $(wc -l <<<"$names") > 100 )) || fail "ctest lists only $(wc -l <<<"$names") tests"
if grep -E 'byte object|GetParam|#' <<<"$names" >&2; then
    fail "these CTest names hold a printed parameter"
fi

# The cases of value-parameterised tests, as GoogleTest lists them: "  Test/Case  # GetParam() = ...".
cases=$("$build/tattoo_tests" --gtest_list_tests | sed -n 's/^  \([^ ]*\)  # GetParam() = .*/\1/p')
(( $(wc -l <<<"$cases") > 20 )) || fail "only $(wc -l <<<"$cases") parameterised cases found"
if grep -E '/[0-9]+$' <<<"$cases" >&2; then
    fail "these parameterised cases are named by their index"
fi
echo "$(wc -l <<<"$names") test names, $(wc -l <<<"$cases") parameterised cases, all named by their values"
