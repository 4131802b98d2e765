#!/usr/bin/env bash
# The install test leaves the build folder's install_manifest.txt as it found it: that file is
# the list of what the user's own `cmake --install` wrote, which the README removes it by, and a
# list of the test's temporary paths there would make that removal miss the installed files.
# Usage: install_manifest.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$2" && pwd)
manifest=$build/install_manifest.txt
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The manifest as it stands, read while no install of a test is under way (they take this lock).
snapshot() {
    (
        flock 8
        if [[ -f $manifest ]]; then cat "$manifest"; else echo "(no manifest)"; fi
    ) 8>"$build/install_manifest.lock"
}
before=$(snapshot)
bash "$here/install_check.sh" "$1" "$2" >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "install_check.sh"; }
after=$(snapshot)
if [[ $after != "$before" ]]; then
    diff <(echo "$before") <(echo "$after") >&2 || true
    fail "install_check.sh changed $manifest (< before, > after)"
fi
echo "install_check.sh leaves $manifest as it was: $(head -c 60 <<<"$before")"
