#!/usr/bin/env bash
# Builds the browser page (Debian's emscripten) and serves it on a local port.
#   scripts/web.sh                         build into build/web/, then serve it at
#                                          http://127.0.0.1:${TATTOO_WEB_PORT:-8018}/
#   scripts/web.sh --build-only [--out DIR]  build (into DIR, default build/web) and stop
# The folder is plain static files: any web server (or a project page) can publish it as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
out="$PWD/build/web"
while [[ $# -gt 0 ]]; do
    case "$1" in
        --build-only) build_only=1 ;;
        --out) out=$(realpath -m "$2"); shift ;;
        *) echo "usage: scripts/web.sh [--build-only [--out DIR]]" >&2; exit 2 ;;
    esac
    shift
done
scripts/setup.sh --web
# Debian's emscripten finds its node modules there, and uses the package's own prebuilt cache.
export NODE_PATH=/usr/share/nodejs
unset EM_CACHE
emcmake cmake -S . -B "$out-build" -DCMAKE_BUILD_TYPE=Release -DTATTOO_WERROR=ON \
    -DTATTOO_WEB_OUTPUT="$out" >/dev/null
cmake --build "$out-build" -j4
echo "page built in $out/"
if [[ $build_only -eq 1 ]]; then
    exit 0
fi
port=${TATTOO_WEB_PORT:-8018}
echo "serving http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
