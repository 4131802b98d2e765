#!/usr/bin/env bash
# Cross-builds the Windows game on Debian: tattoo.exe and tattoo-headless.exe, each one static
# .exe with SDL2, libogg and libvorbis linked in (built once from Debian's source packages into
# build/windows/deps/, and again only when a version changes).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() {
    cat <<'USAGE'
Usage: scripts/windows.sh [--out DIR] [--package] [--tests] [-h | --help]
Builds build/windows/tattoo.exe and build/windows/tattoo-headless.exe for 64-bit Windows with
MinGW-w64, installing what it needs from Debian (the compilers, Wine, the source packages of
SDL2, libogg and libvorbis, which are built once into build/windows/deps/).
  --out DIR   put the player's files (the two .exe) in DIR instead of build/windows
  --package   also make the downloads in the same folder: tattoo-VERSION-windows.zip (the
              game, a read-me and the licences of what is linked in) and the installer
              tattoo-VERSION-setup.exe (Start menu entry, uninstaller; Debian's nsis)
  --tests     also build the unit tests (tattoo_tests.exe), to run under Wine
  -h, --help  print this help and exit
USAGE
}

out=$root/build/windows
package=0
tests=0
while [[ $# -gt 0 ]]; do
    case $1 in
    -h | --help)
        usage
        exit 0
        ;;
    --out)
        [[ $# -ge 2 && -n $2 ]] || { echo "windows.sh: --out needs a folder (--out DIR)" >&2; exit 2; }
        mkdir -p "$2"
        out=$(cd "$2" && pwd)
        shift 2
        ;;
    --package)
        package=1
        shift
        ;;
    --tests)
        tests=1
        shift
        ;;
    *)
        echo "windows.sh: unknown option '$1' (try --help)" >&2
        exit 2
        ;;
    esac
done

scripts/setup.sh --windows

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)

# SDL2 and the decoders come from Debian's source packages, which need a deb-src entry for this
# system's own release. Where there is none, one is added beside the existing binary entry, with
# the same mirror, components and key.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
has_deb_src() {
    grep -qsE "^[[:space:]]*deb-src[[:space:]].*[[:space:]]${codename}[[:space:]]" \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list && return 0
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] || continue
        awk -v suite="$codename" 'BEGIN { RS = ""; found = 1 }
            /(^|\n)Types:[^\n]*deb-src/ && $0 ~ ("(^|\n)Suites:[^\n]*[ \t]" suite "([ \t]|\n|$)") { found = 0 }
            END { exit found }' "$file" && return 0
    done
    return 1
}
add_deb_src() {
    local entry=/etc/apt/sources.list.d/tattoo-deb-src.sources uris components signed
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] || continue
        # The paragraph of the binary entry for this release: its mirror, components and key.
        read -r uris components signed < <(awk -v suite="$codename" 'BEGIN { RS = ""; FS = "\n" }
            $0 ~ ("(^|\n)Suites:[^\n]*[ \t]" suite "([ \t]|\n|$)") {
                u = c = s = "-"
                for (i = 1; i <= NF; i++) {
                    if ($i ~ /^URIs:/) { u = $i; sub(/^URIs:[ \t]*/, "", u); gsub(/ /, ",", u) }
                    if ($i ~ /^Components:/) { c = $i; sub(/^Components:[ \t]*/, "", c); gsub(/ /, ",", c) }
                    if ($i ~ /^Signed-By:/) { s = $i; sub(/^Signed-By:[ \t]*/, "", s) }
                }
                print u, c, s; exit
            }' "$file") || true
        [[ -n ${uris:-} ]] && break
    done
    if [[ -z ${uris:-} ]]; then
        local line
        line=$(grep -hsE "^[[:space:]]*deb[[:space:]].*[[:space:]]${codename}[[:space:]]" \
            /etc/apt/sources.list /etc/apt/sources.list.d/*.list | head -n1) || true
        if [[ -z $line ]]; then
            echo "windows.sh: no Debian entry for ${codename} to copy; add a deb-src line for it" >&2
            exit 1
        fi
        echo "Adding a deb-src entry for Debian ${codename} (for the source packages of SDL2," \
            "libogg and libvorbis): /etc/apt/sources.list.d/tattoo-deb-src.list"
        echo "${line/deb/deb-src}" | "${as_root[@]}" tee /etc/apt/sources.list.d/tattoo-deb-src.list >/dev/null
        return
    fi
    echo "Adding a deb-src entry for Debian ${codename} (for the source packages of SDL2," \
        "libogg and libvorbis): ${entry}"
    {
        echo "Types: deb-src"
        echo "URIs: ${uris//,/ }"
        echo "Suites: ${codename}"
        echo "Components: ${components//,/ }"
        [[ $signed == - ]] || echo "Signed-By: ${signed}"
    } | "${as_root[@]}" tee "$entry" >/dev/null
}
source_version() {
    apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V | tail -n1
}
if ! has_deb_src; then
    add_deb_src
    "${as_root[@]}" apt-get update -qq
elif [[ -z $(source_version libsdl2) ]]; then
    "${as_root[@]}" apt-get update -qq
fi

deps=$root/build/windows/deps
toolchain=$root/cmake/MinGW.cmake
export TATTOO_WINDOWS_DEPS=$deps
jobs=${TATTOO_JOBS:-$(nproc)}
sources=(libsdl2 libogg libvorbis)
wanted=""
for source in "${sources[@]}"; do
    version=$(source_version "$source")
    [[ -n $version ]] || { echo "windows.sh: apt has no source package $source" >&2; exit 1; }
    wanted+="$source $version"$'\n'
done
wanted+="compiler $(x86_64-w64-mingw32-g++-posix -dumpfullversion)"$'\n'
wanted+="recipe $(sed -n '/^build_deps() {/,/^}/p' "$0" | sha256sum | cut -c1-16)"$'\n'

build_deps() {
    rm -rf "$deps"
    mkdir -p "$deps/src"
    local source version folder
    for source in "${sources[@]}"; do
        version=$(source_version "$source")
        (cd "$deps/src" && apt-get source -qq --download-only "${source}=${version}" >/dev/null 2>&1 &&
            dpkg-source -x --no-check ./*"${source}_${version#*:}".dsc "$source" >/dev/null)
    done
    local common=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_SHARED_LIBS=OFF -DCMAKE_PREFIX_PATH="$deps")
    for folder in libogg libvorbis libsdl2; do
        local extra=()
        [[ $folder == libsdl2 ]] && extra=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF)
        cmake -S "$deps/src/$folder" -B "$deps/build/$folder" "${common[@]}" "${extra[@]}" >"$deps/build-$folder.log" 2>&1 &&
            cmake --build "$deps/build/$folder" -j"$jobs" >>"$deps/build-$folder.log" 2>&1 &&
            cmake --install "$deps/build/$folder" >>"$deps/build-$folder.log" 2>&1 ||
            { echo "windows.sh: building $folder failed; see $deps/build-$folder.log" >&2; exit 1; }
    done
    printf '%s' "$wanted" >"$deps/versions"
}
if [[ ! -f $deps/versions || $(cat "$deps/versions") != "${wanted%$'\n'}" ]]; then
    echo "Building SDL2, libogg and libvorbis for Windows into $deps"
    build_deps
fi

build=$root/build/windows/cmake
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DTATTOO_WERROR=ON -DTATTOO_BUILD_BENCH=OFF -DTATTOO_BUILD_TESTS=$([[ $tests == 1 ]] && echo ON || echo OFF) \
    -DSTB_INCLUDE_DIR=/usr/include/stb >/dev/null
targets=(tattoo tattoo-headless)
[[ $tests == 1 ]] && targets+=(tattoo_tests)
cmake --build "$build" -j"$jobs" --target "${targets[@]}"
mkdir -p "$out"
for exe in tattoo tattoo-headless; do
    cp "$build/$exe.exe" "$out/$exe.exe"
done
[[ $tests == 1 ]] && cp "$build/tattoo_tests.exe" "$root/build/windows/tattoo_tests.exe"
echo "Windows build: $out/tattoo.exe $out/tattoo-headless.exe"
[[ $package == 1 ]] || exit 0

# What a Windows player downloads: a zip to unpack anywhere, and an installer.
version=$(sed -n 's/^project(tattoo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage=$root/build/windows/package/tattoo-$version
rm -rf "$stage"
mkdir -p "$stage/licences"
cp "$out/tattoo.exe" "$out/tattoo-headless.exe" "$stage/"
# Windows's own editors want CR LF.
crlf() { sed 's/$/\r/' "$1" >"$2"; }
sed "s/@VERSION@/$version/" dist/windows/README.txt | sed 's/$/\r/' >"$stage/README.txt"
crlf dist/copyright "$stage/licences/tattoo.txt"
crlf "$deps/src/libsdl2/LICENSE.txt" "$stage/licences/SDL2.txt"
crlf "$deps/src/libogg/COPYING" "$stage/licences/libogg.txt"
crlf "$deps/src/libvorbis/COPYING" "$stage/licences/libvorbis.txt"
# libgcc and libstdc++ (GPL with the GCC Runtime Library Exception) and the MinGW-w64 runtime
# with winpthreads, as Debian gives their terms.
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
crlf /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64-runtime.txt"
zip_file=$out/tattoo-$version-windows.zip
rm -f "$zip_file"
(cd "$(dirname "$stage")" && zip -q -X -r "$zip_file" "$(basename "$stage")")
setup=$out/tattoo-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$root/assets/icons/tattoo.ico" \
    -DOUTFILE="$setup" dist/windows/tattoo.nsi >/dev/null
echo "Windows downloads: $zip_file $setup"
