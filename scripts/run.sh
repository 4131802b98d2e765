#!/usr/bin/env bash
# Sets up, builds and starts the game. The game runs in the caller's folder, so relative paths
# (--record session.rec, --frames out) mean what they say where the user stands.
# Usage: scripts/run.sh [--record FILE | --replay FILE [--frames DIR] [--sounds] | --version]
#   installs the packages the build needs (scripts/setup.sh), builds build/release and starts
#   the game with these options:
#   --record FILE   play as usual, writing everything down into FILE
#   --replay FILE   watch a recorded session again, in a window
#   --frames DIR    with --replay: every checkpoint frame as a PNG in DIR
#   --sounds        with --replay: print every sound call
#   --version       print the game's version and stop
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

# The game checks its options too; these checks only spare a build that cannot start it.
arguments=("$@")
for ((i = 0; i < ${#arguments[@]}; i++)); do
    case ${arguments[i]} in
    -h | --help)
        sed -n '4,11p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    --record | --replay | --frames)
        next=${arguments[i + 1]:-}
        if [[ -z $next || $next == --* ]]; then
            value=FILE
            [[ ${arguments[i]} == --frames ]] && value=DIR
            echo "run: ${arguments[i]} needs a value (${arguments[i]} $value)" >&2
            exit 2
        fi
        i=$((i + 1))
        ;;
    --sounds | --version) ;;
    *)
        echo "run: unknown option '${arguments[i]}' (try --help)" >&2
        exit 2
        ;;
    esac
done

"$repo/scripts/setup.sh"
cmake -S "$repo" -B "$repo/build/release" -DCMAKE_BUILD_TYPE=Release -DTATTOO_BUILD_TESTS=OFF \
    -DTATTOO_BUILD_BENCH=OFF >/dev/null
cmake --build "$repo/build/release" --target tattoo -j"$(nproc)"
exec "$repo/build/release/tattoo" "$@"
