#!/usr/bin/env bash
# The game's own folders never see the platform: only platform/ and tools/ may include SDL or
# emscripten's headers, and the game's library (tattoo_core) links without SDL, as the headless
# runner built from it alone shows.
set -euo pipefail
build=${2:-}
cd "$(dirname "$0")/../.."
if hits=$(grep -rlE '#[[:space:]]*include[[:space:]]*[<"](SDL|emscripten)' app game tattoo screens widgets gfx audio); then
    echo "SDL or emscripten is included in game code (keep it in platform/):"
    echo "$hits"
    exit 1
fi
echo "no SDL or emscripten header in the game's folders"
# What the build gives tattoo_core and links its programs with (the Makefiles' own records):
# no SDL header folder to include from and no SDL to link, so SDL in game code fails to build.
if [[ -n $build ]]; then
    core=$build/CMakeFiles/tattoo_core.dir/flags.make
    link=$build/CMakeFiles/tattoo-headless.dir/link.txt
    for file in "$core" "$link"; do
        [[ -f $file ]] || { echo "no $file to look at"; exit 1; }
        if grep -i sdl "$file"; then
            echo "$file names SDL: tattoo_core must build and link without it"
            exit 1
        fi
    done
    echo "tattoo_core compiles and tattoo-headless links without SDL"
fi
