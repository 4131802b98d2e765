#!/usr/bin/env bash
# Installs the game into a temporary prefix and checks that every file a desktop expects is
# there, valid and consistent: the program, its menu entry, the AppStream data, the icons at each
# size and the manual page, and nothing else.
# Usage: install_check.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
binary=$1
build=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in desktop-file-validate appstreamcli man python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh --test installs it)"
done

# shellcheck source=../../scripts/lib/install-manifest.sh
source "$(dirname "$0")/../../scripts/lib/install-manifest.sh"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix" "$prefix.manifest"' EXIT
# The build folder's manifest stays the user's; this install's own is kept for its removal below.
install_into_prefix() {
    cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 &&
        cp "$build/install_manifest.txt" "$prefix.manifest"
}
keeping_install_manifest "$build" install_into_prefix ||
    { cat "$prefix.log"; rm -f "$prefix.log"; fail "cmake --install"; }
rm -f "$prefix.log"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || fail "no project version in $build/CMakeCache.txt"
app_id=io.github.tattoo.tattoo
sizes=(16 24 32 48 64 128 256)

# Exactly these files, so a stray install rule (a tool, a test, a library) shows up here.
expected=(bin/tattoo share/applications/tattoo.desktop "share/metainfo/$app_id.metainfo.xml"
          share/man/man6/tattoo.6.gz share/doc/tattoo/changelog.gz share/doc/tattoo/copyright)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/tattoo.png")
done
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [[ $actual != "$wanted" ]]; then
    diff <(echo "$wanted") <(echo "$actual") >&2 || true
    fail "installed files differ from the expected list (< expected, > installed)"
fi

# The program: the one just built, runnable.
[[ -x $prefix/bin/tattoo ]] || fail "bin/tattoo is not executable"
cmp -s "$binary" "$prefix/bin/tattoo" || fail "bin/tattoo is not the built $binary"

# The menu entry: valid, and pointing at what was installed.
desktop=$prefix/share/applications/tattoo.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects tattoo.desktop"
key() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(key Name) == Tattoo ]] || fail "desktop Name is '$(key Name)'"
[[ -n $(key Comment) ]] || fail "desktop entry has no Comment"
[[ ";$(key Categories)" == *";Game;"* ]] || fail "desktop Categories '$(key Categories)' lack Game"
[[ $(key Exec) == tattoo ]] || fail "desktop Exec is '$(key Exec)', not the installed tattoo"
icon=$(key Icon)
for size in "${sizes[@]}"; do
    [[ -f $prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png ]] ||
        fail "desktop Icon=$icon has no ${size}x${size} icon"
done

# The AppStream data: valid even to the pedantic checks, naming the menu entry and this version.
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
report=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) ||
    { echo "$report" >&2; fail "appstreamcli rejects the metainfo"; }
if grep -E '^[EWIP]: ' <<<"$report" >&2; then
    fail "appstreamcli validate --pedantic has something to say about the metainfo"
fi
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
grep -q '<launchable type="desktop-id">tattoo.desktop</launchable>' "$metainfo" ||
    fail "metainfo does not launch tattoo.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"

# The icons: whole PNGs (every row decompresses) of the size their folder states.
python3 - "$prefix/share/icons/hicolor" "${sizes[@]}" <<'EOF' || fail "an icon is not a valid PNG of its size"
import struct, sys, zlib
root, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]
channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
for size in sizes:
    path = f"{root}/{size}x{size}/apps/tattoo.png"
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, ihdr = 8, b"", None
    while pos < len(data):
        if pos + 12 > len(data):
            sys.exit(f"{path}: truncated")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if pos + 12 + length > len(data):
            sys.exit(f"{path}: truncated in {kind}")
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            sys.exit(f"{path}: bad CRC in {kind}")
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
        if kind == b"IEND":
            break
    if ihdr is None or kind != b"IEND":
        sys.exit(f"{path}: no IHDR or no IEND")
    w, h, depth, colour, _, _, interlace = ihdr
    if (w, h) != (size, size):
        sys.exit(f"{path}: {w}x{h}")
    if depth != 8 or interlace:
        sys.exit(f"{path}: depth {depth}, interlace {interlace}")
    raw = zlib.decompress(idat)
    if len(raw) != h * (1 + w * channels[colour]):
        sys.exit(f"{path}: {len(raw)} bytes of pixel data")
    print(f"{size}x{size} PNG, colour type {colour}")
EOF

# The manual page: compressed, renders without a warning, names the program and this version,
# and documents every option that --help lists.
page=$prefix/share/man/man6/tattoo.6.gz
gzip -t "$page" || fail "tattoo.6.gz is not a whole gzip file"
rendered=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -E UTF-8 -l "$page" 2>"$prefix/man.err") ||
    fail "man -l cannot render tattoo.6"
if [[ -s $prefix/man.err ]]; then
    cat "$prefix/man.err" >&2
    fail "man -l warns about tattoo.6"
fi
grep -q '^NAME' <<<"$rendered" || fail "tattoo.6 has no NAME section"
grep -q '^ *tattoo - ' <<<"$rendered" || fail "tattoo.6 NAME does not name tattoo"
grep -q "Tattoo $version" <<<"$rendered" || fail "tattoo.6 is not for version $version"
options=$(sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$rendered")
mapfile -t listed < <("$binary" --help | grep -oE '(^|[[:space:]])--?[a-z][a-z-]*' | tr -d ' ' | sort -u)
(( ${#listed[@]} >= 6 )) || fail "tattoo --help lists only ${listed[*]}"
for option in "${listed[@]}"; do
    grep -qE "^ {7}(.*, )?$option( |,|$)" <<<"$options" ||
        fail "tattoo --help lists $option, which the manual page's OPTIONS do not document"
done

# The Debian changelog and copyright files of the package, the changelog at this version.
changelog=$(gzip -dc "$prefix/share/doc/tattoo/changelog.gz") || fail "changelog.gz is not gzip"
[[ $(head -n1 <<<"$changelog") == "tattoo ($version) "* ]] ||
    fail "the changelog's latest entry is not $version: $(head -n1 <<<"$changelog")"
grep -q '^Files: \*$' "$prefix/share/doc/tattoo/copyright" || fail "copyright has no Files: * stanza"

# The README's way of undoing an install removes every file it wrote.
xargs -d '\n' rm <"$prefix.manifest" || fail "xargs rm < install_manifest.txt"
left=$(cd "$prefix" && find . \( -type f -o -type l \) ! -name man.err)
[[ -z $left ]] || fail "files left after removing what install_manifest.txt lists: $left"

echo "installed and valid: ${#expected[@]} files under a temporary prefix, and removed again"
