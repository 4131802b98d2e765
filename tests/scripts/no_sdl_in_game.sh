#!/usr/bin/env bash
# The game's own folders never see the platform: only platform/ and tools/ may include SDL or
# emscripten's headers.
set -euo pipefail
cd "$(dirname "$0")/../.."
if hits=$(grep -rlE '#[[:space:]]*include[[:space:]]*[<"](SDL|emscripten)' app game tattoo screens widgets gfx audio); then
    echo "SDL or emscripten is included in game code (keep it in platform/):"
    echo "$hits"
    exit 1
fi
echo "no SDL or emscripten header in the game's folders"
