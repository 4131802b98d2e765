#!/usr/bin/env bash
# The package check where the user has installed the game apart from the package, as HACKING's
# `sudo cmake --install build/dev` does (into /usr/local, which comes first on a user's PATH): it
# still installs the package, runs it and removes it. The check runs as root in a mount namespace
# of its own whose /usr/local/bin is an empty tmpfs holding a stand-in tattoo, so nothing of the
# machine's changes.
# Usage: package_shadowed.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
if [[ $(id -u) -ne 0 ]]; then
    echo "SKIPPED: installing the package needs root"
    exit 0
fi
if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "SKIPPED: no mount namespace can be made here (unshare --mount)"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/shadowed.sh" <<'INNER'
set -euo pipefail
mount -t tmpfs tmpfs /usr/local/bin
printf '#!/bin/sh\necho "tattoo 0.0, installed by hand"\n' >/usr/local/bin/tattoo
chmod 755 /usr/local/bin/tattoo
found=$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games command -v tattoo)
[[ $found == /usr/local/bin/tattoo ]] || { echo "the stand-in is not first on the PATH: $found"; exit 1; }
exec bash "$@"
INNER
if ! unshare --mount --propagation private bash "$work/shadowed.sh" "$here/package_check.sh" "$1" "$2" \
        >"$work/out" 2>&1; then
    cat "$work/out" >&2
    fail "the package check fails with another tattoo first on the PATH"
fi
cat "$work/out"
if grep -q '^SKIPPED' "$work/out"; then
    exit 0
fi
grep -q '^installed, ran from the PATH and removed' "$work/out" ||
    fail "the package check did not install, run and remove the package"
grep -qx 'tattoo --version: tattoo 0.0, installed by hand' "$work/out" &&
    fail "the package check ran the stand-in, not the package's tattoo"
echo "with a tattoo in /usr/local/bin first on the PATH, the package still installs, runs and goes"
