#!/usr/bin/env bash
# The Windows build's tests under Wine (scripts/test.sh runs them after the Linux suites): every
# tests/windows/*.sh but this one and wine.sh, each given the Windows build folder and the native
# build whose tattoo-headless it is compared with. One wineserver serves the whole run; the
# window test starts its own with its display.
# Usage: run.sh WINDOWS_BUILD NATIVE_BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh"
windows=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
# Headless: Wine's desktop process would otherwise take the display the shell has.
unset DISPLAY WAYLAND_DISPLAY
# The server first (a prefix's first start would leave one running that is not persistent).
mkdir -p "$WINEPREFIX"
"$wineserver" --persistent
wine_ready
trap '"$wineserver" -k 2>/dev/null || true' EXIT
passed=0
failed=0
for test in "$here"/*.sh; do
    name=$(basename "$test" .sh)
    [[ $name == run || $name == wine ]] && continue
    start=$SECONDS
    if bash "$test" "$windows" "$native" >"$windows/$name.log" 2>&1; then
        passed=$((passed + 1))
        echo "passed under Wine: $name ($((SECONDS - start)) s)"
        sed 's/^/    /' "$windows/$name.log"
    else
        failed=$((failed + 1))
        echo "FAILED under Wine: $name ($((SECONDS - start)) s)"
        sed 's/^/    /' "$windows/$name.log"
    fi
done
echo "windows: $passed passed, $failed failed"
(( failed == 0 ))
