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
    # Wine's own fonts (fonts-wine: Tahoma, Marlett for the caption buttons, MS Sans Serif),
    # which this Wine looks for in the prefix's font folder only.
    local fonts="$WINEPREFIX/drive_c/windows/Fonts" font
    for font in /usr/share/wine/fonts/*.ttf; do
        [ -e "$font" ] && [ ! -e "$fonts/${font##*/}" ] && ln -s "$font" "$fonts/" || true
    done
}

# This machine's path as Windows programs under Wine name it: drive Z: is the root folder.
windows_path() {
    echo "Z:${1//\//\\}"
}

# wine_desktop SIZE: the windows of the programs started next are drawn on one virtual desktop
# of SIZE (say 1280x1024), a single window on the X screen; wine_desktop "": each window is a
# window of the X screen of its own, as on a Windows desktop. Without a window manager on the
# screen Wine waits for one at many shows and hides of a window (seconds each); on a virtual
# desktop nothing waits.
wine_desktop() {
    local explorer='HKCU\Software\Wine\Explorer'
    if [ -n "$1" ]; then
        "$wine" reg add "$explorer" /v Desktop /d Default /f >/dev/null 2>&1
        "$wine" reg add "$explorer\\Desktops" /v Default /d "$1" /f >/dev/null 2>&1
    else
        "$wine" reg delete "$explorer" /v Desktop /f >/dev/null 2>&1 || true
    fi
    # The desktop process running now keeps its kind until it ends.
    "$wineserver" -k
}
