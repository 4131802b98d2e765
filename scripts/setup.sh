#!/usr/bin/env bash
# Installs the Debian packages a command needs, when they are missing; does nothing when they are
# all there. As a non-root user it installs them through sudo (which asks for the user's
# password); without sudo it prints the command to run as root instead.
# Usage: scripts/setup.sh [--test | --web | --windows]
#   (none)     building and playing the game, and making its Debian package (scripts/run.sh)
#   --test     that, and everything the tests and benchmarks use (scripts/test.sh, bench.sh)
#   --web      building and serving the browser page (scripts/web.sh)
#   --windows  cross-building and testing the Windows game (scripts/windows.sh)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

usage() { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; }
mode=build
for argument in "$@"; do
    case $argument in
    --test) mode=test ;;
    --web) [[ $mode == test ]] || mode=web ;;
    --windows) mode=windows ;;
    -h | --help)
        usage
        exit 0
        ;;
    *)
        echo "setup: unknown option '$argument' (try --help)" >&2
        exit 2
        ;;
    esac
done

# cpack's DEB generator needs `file`; dpkg-shlibdeps comes with build-essential (dpkg-dev).
packages=(
    build-essential cmake pkg-config file
    libsdl2-dev libstb-dev libvorbis-dev
)
if [[ $mode == web ]]; then
    # The browser page: Debian's emscripten (it brings the node it runs on), stb_vorbis from
    # libstb-dev, and python3 to serve the folder. CMake's generator needs make, which cmake
    # only recommends.
    packages=(cmake make emscripten libstb-dev python3)
fi
if [[ $mode == windows ]]; then
    # The Windows build (scripts/windows.sh): the MinGW-w64 compilers with POSIX threads (the
    # win32 ones have no std::thread), Debian's source packages of SDL2 and the decoders (built
    # by dpkg-source), GoogleTest's sources, Wine to run it all, a window under Xvfb for its
    # test, and the packaging tools.
    packages=(cmake make pkg-config dpkg-dev libstb-dev googletest
              gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
              mingw-w64-x86-64-dev wine64 xvfb xdotool x11-utils x11-apps imagemagick nsis zip)
fi
if [[ $mode == test ]]; then
    # What the tests and benchmarks need beyond the build: GoogleTest and Google Benchmark, a
    # real window under Xvfb with screenshots, clang's fuzzer runtime, the tools that validate
    # the installed files and the package, the web page's build and browser, clang-format for
    # the style, and the asset generator's packages (a test checks them against the files and
    # programs it opens, which dpkg can name only when they are installed).
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev
               clang libclang-rt-14-dev clang-format xvfb x11-apps x11-utils imagemagick xdotool
               desktop-file-utils appstream man-db lintian
               emscripten chromium firefox-esr webkit2gtk-driver pulseaudio)
    mapfile -t generator < <(grep -v '^#' "$repo/tools/assetgen/requirements-debian.txt")
    packages+=("${generator[@]}")
    # The web page's tests drive Chromium from Node.js; Node and npm may come from another
    # packaging, so Debian's are installed only when there are none.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "Tattoo needs these Debian packages. Install them as root with:" >&2
        echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo DEBIAN_FRONTEND=noninteractive)
    echo "Installing with sudo (it may ask for your password): ${missing[*]}"
else
    echo "Installing: ${missing[*]}"
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
