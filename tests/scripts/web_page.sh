#!/usr/bin/env bash
# The web page in headless Chromium (tests/web/page-test.mjs): it loads with no console error,
# plays every scenario with the same output and frame hashes as tattoo-headless, takes a finger
# on a phone and a mouse on a desktop as the stylus, and keeps the score table across a reload.
# Builds the page into BUILD/web first. Screenshots stay in BUILD/web-tests/screenshots.
# Arguments: the tattoo binary and the build folder.
set -euo pipefail
tattoo=$1
build=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
headless="$(dirname "$tattoo")/tattoo-headless"

fail() {
    echo "web_page: FAIL: $*" >&2
    exit 1
}
# shellcheck source=../../scripts/lib/web-tests.sh
source "$root/scripts/lib/web-tests.sh"
missing=$(missing_web_tools)
[[ -z $missing ]] || fail "$missing"
[[ -x $headless ]] || fail "no $headless"

"$root/scripts/web.sh" --build-only --out "$build/web" || fail "the page did not build"

work="$build/web-tests"
install_web_tests "$work" || fail "npm ci failed in $work"

rm -rf "$work/inputs" "$work/screenshots"
mkdir -p "$work/inputs"
cp "$root"/tests/scenarios/*.scn "$root"/tests/web/*.scn "$work/inputs/"

node "$work/page-test.mjs" --page "$build/web" --headless "$headless" \
    --inputs "$work/inputs" --out "$work/screenshots"
