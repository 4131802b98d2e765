#!/usr/bin/env bash
# scripts/setup.sh as a user who is not root, with stand-ins for id, dpkg-query, apt-get and
# sudo (nothing is installed): with sudo it installs the missing packages through sudo; without
# sudo it prints the command to run as root and fails; with nothing missing it does nothing.
# Usage: setup_sudo.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
setup=$(cd "$(dirname "$0")/../.." && pwd)/scripts/setup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

bin=$work/bin
mkdir "$bin"
for tool in bash grep dirname; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done
cat >"$bin/id" <<'STUB'
#!/bin/bash
echo 1000
STUB
# Every package is installed but those named in $work/missing.
cat >"$bin/dpkg-query" <<STUB
#!/bin/bash
package=\${!#}
if [[ -f $work/missing ]] && /usr/bin/grep -qx "\$package" $work/missing; then
    exit 1
fi
echo "install ok installed"
STUB
cat >"$bin/apt-get" <<STUB
#!/bin/bash
echo "apt-get \$*" >>$work/calls
STUB
cat >"$work/sudo" <<STUB
#!/bin/bash
echo "sudo \$*" >>$work/calls
exec env "\$@"
STUB
chmod +x "$bin"/* "$work/sudo"
# sudo takes VAR=value words before the command; its stand-in hands them to env.
ln -s "$(command -v env)" "$bin/env"

run() { PATH=$bin "$bin/bash" "$setup" "$@" >"$work/out" 2>&1; }

# Nothing missing: no call at all.
run --test || fail "setup.sh failed with nothing missing: $(cat "$work/out")"
[[ ! -e $work/calls ]] || fail "setup.sh ran $(cat "$work/calls") with nothing missing"

printf 'libsdl2-dev\nlintian\n' >"$work/missing"
# No sudo: the command for root, status 1, nothing run.
if run --test; then
    fail "setup.sh succeeded without sudo while packages are missing"
fi
grep -q '^  apt-get update && apt-get install -y libsdl2-dev lintian$' "$work/out" ||
    fail "without sudo it did not print the command: $(cat "$work/out")"
[[ ! -e $work/calls ]] || fail "without sudo it ran $(cat "$work/calls")"

# With sudo: both apt-get steps through sudo.
ln -s "$work/sudo" "$bin/sudo"
run --test || fail "setup.sh with sudo failed: $(cat "$work/out")"
grep -q 'Installing with sudo' "$work/out" || fail "it did not say it uses sudo: $(cat "$work/out")"
expected="sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq
apt-get update -qq
sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends libsdl2-dev lintian
apt-get install -y -qq --no-install-recommends libsdl2-dev lintian"
[[ $(cat "$work/calls") == "$expected" ]] || fail "calls were: $(cat "$work/calls")"
echo "setup.sh as a user: installs through sudo, or prints the command for root without it"
