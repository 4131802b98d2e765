#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when they are missing.
# Does nothing when everything is there. As a non-root user it installs them through sudo (which
# asks for the user's password); without sudo it prints the command to run as root instead.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libsdl2-dev libstb-dev libvorbis-dev
    libgtest-dev libgmock-dev libbenchmark-dev
)
if [[ "${1:-}" == "--web" ]]; then
    # The browser page: Debian's emscripten (it brings the node it runs on), stb_vorbis from
    # libstb-dev, and python3 to serve the folder.
    packages=(cmake emscripten libstb-dev python3)
fi
if [[ "${1:-}" == "--test" ]]; then
    # What the test command needs beyond the build: a real window under Xvfb with screenshots,
    # clang's fuzzer runtime, the tools that validate the installed files, and the web page's
    # build and browser.
    packages+=(clang libclang-rt-14-dev xvfb x11-apps x11-utils imagemagick xdotool
               desktop-file-utils appstream man-db file lintian
               emscripten chromium firefox-esr webkit2gtk-driver pulseaudio)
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
