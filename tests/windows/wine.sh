# Sourced by the Windows tests: runs the Windows build under Debian's Wine, in a Wine prefix
# of the build's own (made on first use), without Wine's debug lines or its sound driver (the
# game then says once that it has no audio device, as on a machine without one).
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/windows/wine}
export WINEDEBUG=-all
# No Mono or Gecko install prompt; no ALSA (its own lines would join the game's).
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d"
wine_ready() {
    [[ -d $WINEPREFIX/drive_c ]] || "$wine" wineboot --init >/dev/null 2>&1
}
# A player's data folder inside the prefix (%APPDATA%\tattoo).
wine_data_folder() {
    echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/tattoo"
}
