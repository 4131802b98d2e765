#!/usr/bin/env bash
# Plays every scenario under tests/scenarios with tattoo-headless; each must pass.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tool="$(dirname "$1")/tattoo-headless"
[[ -x $tool ]] || { echo "FAIL: no $tool"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for scenario in "$here"/scenarios/*.scn; do
    name=$(basename "$scenario" .scn)
    if "$tool" scenario "$scenario" --frames "$work/$name" --data "$work/$name-data" >"$work/$name.log" 2>&1; then
        echo "passed: $name"
    else
        echo "FAILED: $name"
        cat "$work/$name.log"
        status=1
    fi
done
exit $status
