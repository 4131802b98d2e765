#!/usr/bin/env bash
# tattoo.exe under Wine with no display at all: one line of explanation and status 1, as on
# Linux, not a crash.
# Usage: no_display.sh WINDOWS_BUILD NATIVE_BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/windows/wine.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wine_ready
set +e
env -u DISPLAY timeout 60 "$wine" "$1/tattoo.exe" >"$work/out" 2>"$work/err"
status=$?
set -e
if (( status != 1 )) || [[ $(wc -l <"$work/err") -ne 1 || $(head -c 8 "$work/err") != "tattoo: " ]]; then
    echo "FAIL: without a display: status $status, said: $(cat "$work/err")"
    exit 1
fi
echo "without a display: $(cat "$work/err") (status $status)"
