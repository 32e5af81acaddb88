#!/usr/bin/env bash
# Tarnwick.exe from a portable folder, its window a window of the virtual screen of its own, as
# on a Windows desktop (not on the Wine desktop the suites share): its main window must be
# mapped and Tarnwick.ini written beside it within a minute. It runs alone (RUN_SERIAL): the
# switch from the shared desktop ends every Wine program, and it switches back at the end.
#   window_shown.sh WORK_DIR WINDOWS_BIN VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
load_fixture_facts "$1"
portable="$1/Tarnwick" bin="$2" version="$3"
rm -rf "$portable"
mkdir -p "$portable"
cp "$bin/Tarnwick.exe" "$bin/tarnwick-cli.exe" "$bin/Tarnwick.chm" "$bin/qtbase_pl.qm" "$portable/"

wine_desktop ""
trap 'wine_desktop "$TARNWICK_WINE_DESKTOP"' EXIT
# (In a subshell: the shell does not report its end by wineserver -k.)
("$wine" "$portable/Tarnwick.exe" >/dev/null 2>&1 &)
for _ in $(seq 120); do
    if xwininfo -root -tree | grep -qF "\"  Tarnwick ver. $version" &&
        [ -e "$portable/Tarnwick.ini" ]; then
        exit 0
    fi
    sleep 0.5
done
echo "No main window \"  Tarnwick ver. $version\" on the screen, or no Tarnwick.ini beside it" >&2
exit 1
