#!/usr/bin/env bash
# Every scenario (tests/scenarios and the page's tests/web) played by the Windows
# tattoo-headless.exe under Wine prints exactly the lines the native tool prints (frame hashes,
# sounds, states, the verdict), writes the same capture bytes and the same score file. The
# Windows side's folders are named with letters beyond ASCII, as a player's could be.
# Usage: scenarios.sh WINDOWS_BUILD NATIVE_BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/windows/wine.sh"
exe=$1/tattoo-headless.exe
native=$2/tattoo-headless
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wine_ready
status=0
lines=0
captures=0
bytes=0
for scenario in "$root"/tests/scenarios/*.scn "$root"/tests/web/*.scn; do
    name=$(basename "$scenario" .scn)
    linux=$work/linux/$name
    windows="$work/windows/Zoë 李/$name"
    mkdir -p "$linux" "$windows"
    "$native" scenario "$scenario" --sounds --frames "$linux/frames" --data "$linux/data" \
        >"$linux/out.txt" 2>"$linux/err.txt" || true
    "$wine" "$exe" scenario "$scenario" --sounds --frames "$windows/frames" --data "$windows/data" \
        >"$windows/out.txt" 2>"$windows/err.txt" || true
    if ! cmp -s "$linux/out.txt" "$windows/out.txt"; then
        echo "FAILED: $name: the lines differ (Linux, then Windows):"
        diff "$linux/out.txt" "$windows/out.txt" | head -n 20
        status=1
        continue
    fi
    grep -q '^scenario passed$' "$windows/out.txt" ||
        { echo "FAILED: $name did not pass: $(tail -n 3 "$windows/out.txt")"; status=1; continue; }
    lines=$((lines + $(wc -l <"$windows/out.txt")))
    # The same files in both folders, byte for byte: captures, and any score file.
    (cd "$linux" && find frames data -type f | sort) >"$work/linux.list"
    (cd "$windows" && find frames data -type f | sort) >"$work/windows.list"
    if ! cmp -s "$work/linux.list" "$work/windows.list"; then
        echo "FAILED: $name: different files written:"
        diff "$work/linux.list" "$work/windows.list"
        status=1
        continue
    fi
    while IFS= read -r file; do
        if ! cmp -s "$linux/$file" "$windows/$file"; then
            echo "FAILED: $name: $file differs"
            status=1
        fi
        captures=$((captures + 1))
        bytes=$((bytes + $(stat -c %s "$windows/$file")))
    done <"$work/windows.list"
    echo "same under Wine: $name ($(wc -l <"$windows/out.txt") lines, $(wc -l <"$work/windows.list") files)"
done
(( lines > 0 )) || { echo "FAILED: no lines compared"; exit 1; }
echo "compared $lines lines and $captures files ($bytes bytes) with the native tool"
exit $status
