#!/usr/bin/env bash
# The game's own folders never see the platform: only platform/ and tools/ may include SDL.
set -euo pipefail
cd "$(dirname "$0")/../.."
if hits=$(grep -rlE '#[[:space:]]*include[[:space:]]*[<"]SDL' app game tattoo screens widgets gfx audio); then
    echo "SDL is included in game code (keep it in platform/):"
    echo "$hits"
    exit 1
fi
echo "no SDL header in the game's folders"
