#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTATTOO_BUILD_TESTS=OFF \
    -DTATTOO_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target tattoo -j"$(nproc)"
exec build/release/tattoo "$@"
