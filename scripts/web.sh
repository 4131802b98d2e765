#!/usr/bin/env bash
# Builds the browser page into build/web/ (Debian's emscripten) and serves it on a local port.
#   scripts/web.sh               build, then serve at http://127.0.0.1:${TATTOO_WEB_PORT:-8018}/
#   scripts/web.sh --build-only  build and stop
# The folder is plain static files: any web server (or a project page) can publish it as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --web
# Debian's emscripten finds its node modules there, and uses the package's own prebuilt cache.
export NODE_PATH=/usr/share/nodejs
unset EM_CACHE
emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DTATTOO_WERROR=ON \
    -DTATTOO_WEB_OUTPUT="$PWD/build/web" >/dev/null
cmake --build build/web-build -j"$(nproc)"
echo "page built in build/web/"
if [[ "${1:-}" == "--build-only" ]]; then
    exit 0
fi
port=${TATTOO_WEB_PORT:-8018}
echo "serving http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
