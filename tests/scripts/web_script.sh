#!/usr/bin/env bash
# scripts/web.sh's own output, with stand-ins for emcmake, cmake and dpkg-query (everything is
# installed): emcmake's long command line stays in DIR-build/configure.log, the page goes into
# DIR (a relative one is the caller's folder's) and the build beside it into DIR-build; a
# configure that fails shows its whole output and stops the script.
# Usage: web_script.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
web=$(cd "$(dirname "$0")/../.." && pwd)/scripts/web.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
mkdir "$work/bin"
printf '#!/bin/bash\necho "install ok installed"\n' >"$work/bin/dpkg-query"
# emcmake as Debian's prints itself: its command line on standard error, then cmake's output.
cat >"$work/bin/emcmake" <<STUB
#!/bin/bash
echo "configure: \$* -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake" >&2
echo "-- Configuring done"
[[ ! -e $work/configure-fails ]] || { echo "CMake Error: no build program" >&2; exit 1; }
STUB
printf '#!/bin/bash\necho "cmake $*" >>%q\n' "$work/calls" >"$work/bin/cmake"
chmod +x "$work/bin"/*
run() { (cd "$work" && PATH=$work/bin:$PATH bash "$web" --build-only --out page >out 2>&1); }

run || fail "web.sh --build-only failed: $(cat "$work/out")"
if grep -q 'configure:' "$work/out"; then
    fail "web.sh printed emcmake's command line: $(cat "$work/out")"
fi
grep -q '^configure: cmake -S \. -B ' "$work/page-build/configure.log" ||
    fail "no emcmake line in page-build/configure.log: $(cat "$work/page-build/configure.log" 2>&1)"
grep -qx "cmake --build $work/page-build -j4" "$work/calls" ||
    fail "the build is not in DIR-build: $(cat "$work/calls")"
grep -qx "page built in $work/page/" "$work/out" || fail "web.sh did not say where the page is: $(cat "$work/out")"

touch "$work/configure-fails"
if run; then
    fail "web.sh went on after a failed configure: $(cat "$work/out")"
fi
grep -q '^configure: cmake' "$work/out" && grep -q '^CMake Error: no build program' "$work/out" ||
    fail "a failed configure did not show its output: $(cat "$work/out")"
echo "web.sh keeps emcmake's line in DIR-build/configure.log and shows it when configuring fails"
