# Sourced by the scripts that run the Windows build under Wine. Sets `wine` and `wineserver`,
# and defines wine_prefix DIR: a new Wine prefix in DIR (exported as WINEPREFIX) in the Polish
# locale, with no display, no Mono or Gecko installer and no debugging output.

# Debian's wine64 keeps its loader in Wine's library folder; the wine package puts `wine` on PATH.
wine="$(command -v wine || echo /usr/lib/wine/wine64)"
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"

# A folder for Wine's work, in memory where it can be: Wine's file calls are many.
wine_temp_root() {
    [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}"
}

wine_prefix() {
    # Wine takes the ANSI code page from the locale: Polish gives 1250, as on a Polish Windows,
    # and Polish dates and numbers. The locale must exist and be UTF-8, or Wine cannot name
    # files outside ASCII; without it Wine runs under C.UTF-8 (code page 1252), where the tests
    # that need 1250 are skipped.
    local locale_name=pl_PL.UTF-8
    if ! grep -qx 'pl_PL.utf8' <<<"$(locale -a 2>/dev/null)"; then
        local sudo_cmd=()
        if [ "$(id -u)" -ne 0 ]; then
            sudo_cmd=(sudo)
        fi
        "${sudo_cmd[@]}" localedef -i pl_PL -f UTF-8 "$locale_name" || locale_name=C.UTF-8
    fi
    export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL="$locale_name"
    unset DISPLAY WAYLAND_DISPLAY
    "$wine" wineboot --init >/dev/null 2>&1
}

# This machine's path as Windows programs under Wine name it: drive Z: is the root folder.
windows_path() {
    echo "Z:${1//\//\\}"
}
