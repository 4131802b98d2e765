#!/usr/bin/env bash
# The downloads (scripts/windows.sh --package): the zip holds both programs, the read-me and a
# licence for the game and for each library linked in; the installer, run silently under Wine,
# installs them with a Start menu entry, the installed tattoo-headless.exe runs, and the
# uninstaller takes everything away again.
# Usage: package.sh WINDOWS_BUILD NATIVE_BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/windows/wine.sh"
build=$(cd "$1" && pwd)
version=$(sed -n 's/^project(tattoo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
zip_file=$build/tattoo-$version-windows.zip
setup=$build/tattoo-$version-setup.exe
fail() {
    echo "FAIL: $*"
    exit 1
}
[[ -f $zip_file && -f $setup ]] || fail "no downloads in $build (scripts/windows.sh --package)"
wine_ready

listing=$(unzip -Z1 "$zip_file")
for file in tattoo.exe tattoo-headless.exe README.txt licences/tattoo.txt licences/SDL2.txt \
    licences/libogg.txt licences/libvorbis.txt licences/gcc-runtime.txt \
    licences/mingw-w64-runtime.txt; do
    grep -qx "tattoo-$version/$file" <<<"$listing" || fail "the zip has no $file"
done
# Nothing beside the programs is needed: no DLL in the zip, none but Windows's own imported.
grep -qi '\.dll$' <<<"$listing" && fail "the zip holds a DLL"
echo "zip: $(wc -l <<<"$listing") entries, the two programs, the read-me and six licences"

install_dir='C:\users\'"$(id -un)"'\tattoo-package-test'
unix_dir=$WINEPREFIX/drive_c/users/$(id -un)/tattoo-package-test
menu_entry="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tattoo.lnk"
rm -rf "$unix_dir"
trap 'rm -rf "$unix_dir"' EXIT
"$wine" "$setup" /S "/D=$install_dir" || fail "the installer ended with status $?"
for file in tattoo.exe tattoo-headless.exe README.txt uninstall.exe licences/SDL2.txt; do
    [[ -f $unix_dir/$file ]] || fail "the installer put no $file in $install_dir"
done
[[ -f $menu_entry ]] || fail "no Start menu entry"
said=$("$wine" "$unix_dir/tattoo-headless.exe" --version)
[[ $said == "tattoo-headless $version" ]] || fail "the installed tool says '$said'"
echo "installed: $install_dir, the Start menu entry, and '$said'"

# The uninstaller copies itself away and returns at once; what it removes goes soon after.
"$wine" "$unix_dir/uninstall.exe" /S || fail "the uninstaller ended with status $?"
for _ in $(seq 300); do
    [[ ! -e $unix_dir/tattoo.exe && ! -e $menu_entry ]] && break
    sleep 0.1
done
[[ ! -e $unix_dir/tattoo.exe && ! -e $menu_entry ]] || fail "the uninstaller left the game behind"
echo "uninstalled: the programs and the Start menu entry are gone"
