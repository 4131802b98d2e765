#!/usr/bin/env bash
# Builds the browser page (Debian's emscripten) and serves it on a local port.
# Usage: scripts/web.sh [--build-only] [--out DIR]
#   (none)         build into build/web/, then serve it at
#                  http://127.0.0.1:${TATTOO_WEB_PORT:-8018}/ (Ctrl+C stops)
#   --build-only   build and stop
#   --out DIR      write the page into DIR instead (the build itself goes into DIR-build)
# The folder is plain static files: any web server (or a project page) can publish it as it is.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build_only=0
out="$repo/build/web"
while [[ $# -gt 0 ]]; do
    case "$1" in
        --build-only) build_only=1 ;;
        --out)
            if [[ $# -lt 2 || -z $2 || $2 == --* ]]; then
                echo "web: --out needs a folder (--out DIR)" >&2
                exit 2
            fi
            out=$(realpath -m "$2")
            shift
            ;;
        -h | --help)
            sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
            exit 0
            ;;
        *) echo "web: unknown option '$1' (try --help)" >&2; exit 2 ;;
    esac
    shift
done
# A relative --out is the caller's folder's, so the page lands where the user stands.
cd "$repo"
scripts/setup.sh --web
# Debian's emscripten finds its node modules there, and uses the package's own prebuilt cache.
export NODE_PATH=/usr/share/nodejs
unset EM_CACHE
# emcmake prints its whole cmake command line: kept in the log, shown only when it fails.
mkdir -p "$out-build"
if ! emcmake cmake -S . -B "$out-build" -DCMAKE_BUILD_TYPE=Release -DTATTOO_WERROR=ON \
    -DTATTOO_WEB_OUTPUT="$out" >"$out-build/configure.log" 2>&1; then
    cat "$out-build/configure.log" >&2
    exit 1
fi
cmake --build "$out-build" -j4
echo "page built in $out/"
if [[ $build_only -eq 1 ]]; then
    exit 0
fi
port=${TATTOO_WEB_PORT:-8018}
echo "serving http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
