# shellcheck shell=bash
# Sourced by the web page's test and benchmark. install_web_tests DIR puts the browser scripts of
# tests/web/ into DIR with puppeteer-core, pinned by the lock file and installed with `npm ci`;
# it drives the installed Chromium and downloads no browser. An unchanged lock file is not
# installed again.
install_web_tests() {
    local dir=$1
    local source
    source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tests/web" && pwd)
    mkdir -p "$dir"
    cp "$source"/*.mjs "$dir/"
    if ! cmp -s "$source/package-lock.json" "$dir/package-lock.json" ||
        [[ ! -d $dir/node_modules/puppeteer-core ]]; then
        cp "$source/package.json" "$source/package-lock.json" "$dir/"
        (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    fi
}

# Says what the web page's tools lack, or nothing when everything is there.
missing_web_tools() {
    local tool
    for tool in em++ node npm; do
        if ! command -v "$tool" >/dev/null; then
            echo "'$tool' is missing (scripts/setup.sh --test installs it)"
            return
        fi
    done
    if [[ -z ${CHROME_PATH:-} ]] && ! command -v chromium >/dev/null; then
        echo "no Chromium (scripts/setup.sh --test installs it; or set CHROME_PATH)"
    fi
}
