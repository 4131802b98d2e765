#!/usr/bin/env bash
# Every include runs down the layers: app, then game and tattoo, then screens and widgets, then
# gfx and audio, then platform. Folders of one layer may include each other. The screens are
# operations of the game object, so they may include its declaration (game/Game.h) and the
# pixel packing beside it (game/Rgb565.h), nothing else of game/.
set -euo pipefail
cd "$(dirname "$0")/../.."

rank() {
    case "$1" in
    app) echo 0 ;;
    game | tattoo) echo 1 ;;
    screens | widgets) echo 2 ;;
    gfx | audio) echo 3 ;;
    platform) echo 4 ;;
    *) echo -1 ;;
    esac
}

# Prints every include that runs up, as "file: included"; run in the folder that holds the layers.
upward_includes() {
    local folder file included target
    for folder in app game tattoo screens widgets gfx audio platform; do
        [[ -d $folder ]] || continue
        while IFS= read -r -d '' file; do
            while IFS= read -r included; do
                target=${included%%/*}
                [[ $(rank "$target") -ge 0 ]] || continue
                if [[ $(rank "$target") -lt $(rank "$folder") ]]; then
                    if [[ $folder == screens && ($included == game/Game.h || $included == game/Rgb565.h) ]]; then
                        continue
                    fi
                    echo "$file: $included"
                fi
            done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
        done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
    done
}

# The check itself must be able to fail: a tree with one wrong arrow of each kind.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"/{platform/sdl,game,screens,gfx}
echo '#include "gfx/GX.h"' >"$scratch/platform/sdl/Wrong.cpp"
echo '#include "app/FrameTimer.h"' >"$scratch/game/Wrong.h"
echo '#include "game/Dialog.h"' >"$scratch/screens/Wrong.cpp"
printf '#include "platform/System.h"\n#include "gfx/Bitmap.h"\n' >"$scratch/gfx/Right.h"
printf '#include "game/Game.h"\n#include "widgets/Button.h"\n' >"$scratch/screens/Right.cpp"
planted=$(cd "$scratch" && upward_includes | sort)
expected=$'game/Wrong.h: app/FrameTimer.h\nplatform/sdl/Wrong.cpp: gfx/GX.h\nscreens/Wrong.cpp: game/Dialog.h'
if [[ $planted != "$expected" ]]; then
    echo "the layer check misjudged its planted tree:"
    echo "$planted"
    exit 1
fi

if hits=$(upward_includes) && [[ -n $hits ]]; then
    echo "includes that run up the layers (app > game, tattoo > screens, widgets > gfx, audio > platform):"
    echo "$hits"
    exit 1
fi
echo "every include runs down the layers"
