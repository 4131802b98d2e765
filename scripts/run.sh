#!/usr/bin/env bash
# Sets up, builds and starts the game. The game runs in the caller's folder, so relative paths
# (--record session.rec, --frames out) mean what they say where the user stands.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/scripts/setup.sh"
cmake -S "$repo" -B "$repo/build/release" -DCMAKE_BUILD_TYPE=Release -DTATTOO_BUILD_TESTS=OFF \
    -DTATTOO_BUILD_BENCH=OFF >/dev/null
cmake --build "$repo/build/release" --target tattoo -j"$(nproc)"
exec "$repo/build/release/tattoo" "$@"
