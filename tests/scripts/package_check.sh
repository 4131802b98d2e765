#!/usr/bin/env bash
# Makes the Debian package with CPack and checks its fields and contents. As root it also
# installs the package, runs `tattoo --version` from the PATH, removes it and checks that
# nothing is left behind. It never replaces anything already on the machine: if a package
# named tattoo or any file the package would write is there already, the install is skipped.
# Usage: package_check.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
build=$(cd "$2" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# grep -q would stop reading early and fail the pipeline (pipefail) with SIGPIPE upstream.
has() { grep "$@" >/dev/null; }
for tool in cpack dpkg-deb dpkg-query dpkg lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
[[ -f $build/CPackConfig.cmake ]] || fail "no $build/CPackConfig.cmake (cmake/Install.cmake sets up CPack)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || fail "no project version in $build/CMakeCache.txt"

work=$(mktemp -d)
installed_by_us=0
cleanup() {
    if [[ $installed_by_us == 1 ]] && dpkg-query -W -f='${db:Status-Status}' tattoo 2>/dev/null |
            has -v '^not-installed$'; then
        echo "removing the tattoo package this test installed"
        dpkg --purge tattoo >/dev/null 2>&1 || echo "WARNING: dpkg --purge tattoo failed" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The package is staged and written in the temporary folder (cpack leaves only its install
# manifest in the build folder).
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    tail -n 30 "$work"/_CPack_Packages/*/DEB/PreinstallOutput.log 2>/dev/null >&2 || true
    fail "cpack -G DEB"
fi
debs=("$work"/tattoo_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made no single tattoo_*.deb: ${debs[*]}"
deb=${debs[0]}
echo "made $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tattoo ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', the project is $version"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture is '$(field Architecture)'"
[[ $(field Maintainer) == *"<"*"@"*">" ]] || fail "Maintainer '$(field Maintainer)' has no address"
[[ -n $(field Description) ]] || fail "no Description"
[[ $(field Section) == games ]] || fail "Section is '$(field Section)'"

# Dependencies: the game's two libraries, and nothing but packages that ship shared libraries
# (no -dev package, no tool).
depends=$(field Depends)
echo "Depends: $depends"
mapfile -t names < <(tr ',' '\n' <<<"$depends" | sed 's/(.*)//; s/|.*//; s/[[:space:]]//g' | grep -v '^$')
for needed in libsdl2-2.0-0 libvorbisfile3; do
    printf '%s\n' "${names[@]}" | has -x "$needed" || fail "Depends lacks $needed"
done
for name in "${names[@]}"; do
    [[ $name != *-dev ]] || fail "Depends names the build package $name"
    if dpkg-query -W "$name" >/dev/null 2>&1; then
        dpkg -L "$name" | has -E '/lib[^/]*\.so(\.[0-9]+)*$' || fail "Depends names $name, which ships no shared library"
    else
        fail "Depends names $name, which is not installed on the build machine"
    fi
done

# Contents: exactly the installed files under /usr, owned by root.
mapfile -t payload < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$' | LC_ALL=C sort)
files=()
for path in "${payload[@]}"; do
    [[ $path == /usr || $path == /usr/* ]] || fail "the package installs $path outside /usr"
done
while IFS= read -r line; do
    files+=("$line")
done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | LC_ALL=C sort)
expected=(/usr/games/tattoo /usr/share/applications/tattoo.desktop
          /usr/share/metainfo/io.github.tattoo.tattoo.metainfo.xml /usr/share/man/man6/tattoo.6.gz
          /usr/share/doc/tattoo/changelog.gz /usr/share/doc/tattoo/copyright)
for size in 16 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/tattoo.png")
done
if [[ $(printf '%s\n' "${files[@]}") != "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" ]]; then
    diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) <(printf '%s\n' "${files[@]}") >&2 || true
    fail "package files differ from the expected list (< expected, > packaged)"
fi
if dpkg-deb -c "$deb" | awk '{ print $2 }' | has -v '^root/root$'; then
    fail "the package holds files not owned by root"
fi
dpkg-deb -c "$deb" | has '^-rwxr-xr-x .* \./usr/games/tattoo$' || fail "/usr/games/tattoo is not mode 755"

# Debian's own checks: no error and no warning.
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
if has -E '^[EW]: ' "$work/lintian.log"; then
    cat "$work/lintian.log" >&2
    fail "lintian reports errors or warnings"
fi
echo "lintian: no error, no warning"

if [[ $(id -u) -ne 0 ]]; then
    echo "SKIPPED the install and removal of the package: they need root"
    exit 0
fi

# One package install at a time on this machine, whichever build folder runs the test.
exec 9>/tmp/tattoo-package-check.lock
flock 9

status=$(dpkg-query -W -f='${db:Status-Status}' tattoo 2>/dev/null || true)
if [[ -n $status && $status != not-installed ]]; then
    echo "SKIPPED the install: a package named tattoo is already on this machine ($status); left alone"
    exit 0
fi
for path in "${files[@]}"; do
    if [[ -e $path || -L $path ]]; then
        echo "SKIPPED the install: $path already exists and would be replaced"
        exit 0
    fi
done
# Folders the package may create; each that is new must be gone again after removal.
new_dirs=()
for path in "${payload[@]}"; do
    if [[ ! -e $path ]] && ! printf '%s\n' "${files[@]}" | has -x "$path"; then
        new_dirs+=("$path")
    fi
done

installed_by_us=1
export DEBIAN_FRONTEND=noninteractive
if ! dpkg -i "$deb" >"$work/dpkg-i.log" 2>&1; then
    cat "$work/dpkg-i.log" >&2
    fail "dpkg -i $(basename "$deb")"
fi
[[ $(dpkg-query -W -f='${db:Status-Status}' tattoo) == installed ]] || fail "tattoo is not fully installed"

# Debian's default PATH for users (/etc/profile) holds /usr/games, after /usr/local: a tattoo
# the user installed there (`sudo cmake --install`) rightly comes first, so the package's own
# is looked for on that PATH without the /usr/local folders.
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
package_path=$(tr ':' '\n' <<<"$user_path" | grep -v '^/usr/local/' | paste -sd:)
found=$(PATH=$package_path command -v tattoo) || fail "tattoo is not on the PATH ($package_path)"
[[ $found == /usr/games/tattoo ]] || fail "the PATH finds $found, not /usr/games/tattoo"
first=$(PATH=$user_path command -v tattoo) || true
if [[ $first != /usr/games/tattoo ]]; then
    echo "note: $first comes first on a user's PATH (installed apart from the package); checked /usr/games/tattoo"
fi
# A game that does not know the option would open a window: never wait for it.
if ! output=$(cd / && PATH=$package_path timeout 20 tattoo --version </dev/null 2>&1); then
    echo "$output" >&2
    fail "tattoo --version from the PATH did not exit 0"
fi
echo "tattoo --version: $output"
grep -q "$version" <<<"$output" || fail "tattoo --version does not print $version"

mapfile -t listed < <(dpkg -L tattoo | grep -vx '/\.')
for path in "${files[@]}"; do
    printf '%s\n' "${listed[@]}" | has -x "$path" || fail "dpkg -L tattoo does not list $path"
done
for path in "${listed[@]}"; do
    printf '%s\n' "${payload[@]}" | has -x "$path" || fail "dpkg -L tattoo lists $path, which is not in the package"
done

dpkg --purge tattoo >"$work/dpkg-purge.log" 2>&1 || { cat "$work/dpkg-purge.log" >&2; fail "dpkg --purge tattoo"; }
installed_by_us=0
status=$(dpkg-query -W -f='${db:Status-Status}' tattoo 2>/dev/null || true)
[[ -z $status || $status == not-installed ]] || fail "dpkg still knows tattoo after purging ($status)"
# Every file, and every folder the install made, is gone; folders that were there stay.
for path in "${files[@]}" "${new_dirs[@]}"; do
    [[ ! -e $path && ! -L $path ]] || fail "$path is left behind after removal"
done
echo "installed, ran from the PATH and removed without a trace: $(basename "$deb")"
