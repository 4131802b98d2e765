#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when they are missing.
# Does nothing when everything is there. As a non-root user it prints the exact command instead.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libsdl2-dev libstb-dev libvorbis-dev
    libgtest-dev libgmock-dev libbenchmark-dev
)
if [[ "${1:-}" == "--web" ]]; then
    # The browser page: Debian's emscripten (with its node), stb_vorbis from libstb-dev, and
    # python3 to serve the folder.
    packages=(cmake emscripten nodejs libstb-dev python3)
fi
if [[ "${1:-}" == "--test" ]]; then
    # What the test command needs beyond the build: a real window under Xvfb with screenshots,
    # clang's fuzzer runtime, the tools that validate the installed files, and the web page's
    # build and browser.
    packages+=(clang libclang-rt-14-dev xvfb x11-apps x11-utils imagemagick xdotool
               desktop-file-utils appstream man-db file
               emscripten chromium)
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

if [[ $(id -u) -ne 0 ]]; then
    echo "Tattoo needs these Debian packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
