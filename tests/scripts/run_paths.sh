#!/usr/bin/env bash
# scripts/run.sh started from another folder: the game runs where the user stands, so a relative
# path argument (--record session.rec) is that folder's. A copy of the script runs in a stand-in
# repository whose setup, cmake and game only write down how they were called.
# Usage: run_paths.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

repo=$work/repo
mkdir -p "$repo/scripts" "$repo/build/release" "$work/bin" "$work/user/here"
cp "$source_dir/scripts/run.sh" "$repo/scripts/run.sh"
printf '#!/bin/bash\necho "setup in $PWD" >>%q\n' "$work/calls" >"$repo/scripts/setup.sh"
printf '#!/bin/bash\necho "cmake $*" >>%q\n' "$work/calls" >"$work/bin/cmake"
printf '#!/bin/bash\necho "tattoo in $PWD: $*" >>%q\n' "$work/calls" >"$repo/build/release/tattoo"
chmod +x "$repo/scripts/setup.sh" "$work/bin/cmake" "$repo/build/release/tattoo"

(cd "$work/user/here" && PATH=$work/bin:$PATH bash ../../repo/scripts/run.sh --record session.rec --frames out) ||
    fail "run.sh failed: $(cat "$work/calls")"
grep -qx "tattoo in $work/user/here: --record session.rec --frames out" "$work/calls" ||
    fail "the game did not run where the user stands: $(cat "$work/calls")"
grep -q "^cmake -S $repo -B $repo/build/release " "$work/calls" ||
    fail "run.sh did not build the repository's build/release: $(cat "$work/calls")"
echo "run.sh starts the game in the caller's folder"
