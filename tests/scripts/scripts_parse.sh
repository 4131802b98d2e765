#!/usr/bin/env bash
# Every shell script of the project parses: a stray quote (an apostrophe in a row label of the
# benchmark table's awk program) otherwise shows only when the script is run, minutes in.
set -euo pipefail
cd "$(dirname "$0")/../.."
failed=0
count=0
while IFS= read -r -d '' script; do
    count=$((count + 1))
    if ! output=$(bash -n "$script" 2>&1); then
        echo "$script does not parse:"
        echo "$output"
        failed=1
    fi
done < <(find scripts tests/scripts tests/windows .ci -name '*.sh' -print0 2>/dev/null; find .ci -maxdepth 1 -type f -name run -print0 2>/dev/null)
[[ $count -gt 0 ]] || { echo "no scripts found"; exit 1; }
[[ $failed -eq 0 ]] || exit 1
echo "all $count shell scripts parse"
