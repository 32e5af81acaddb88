#!/usr/bin/env bash
# Retakes the guide's pictures (help/images, or the folder given first) from the Windows build
# under Wine, as a Windows user sees the windows and as Tarnwick.chm shows them: Polish texts and
# dates, the sample log in a log folder on drive C:. Further pictures for checking by eye go to
# the folder given second (build-windows/guide-extra by default): among them Tarnwick.chm as
# built before in Wine's help viewer, its Contents and its Index (Wine has no Gecko here, so the
# viewer shows no page beside them).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
images="$(realpath -m "${1:-$here/help/images}")"
extra="$(realpath -m "${2:-$here/build-windows/guide-extra}")"
build_dir="$here/build-windows"
"$here/scripts/build-windows.sh" "$build_dir" help_screenshots tarnwick_qt_translation tarnwick_chm
mkdir -p "$images" "$extra"

source "$here/scripts/wine-prefix.sh"
prefix="$(mktemp -d "$(wine_temp_root)/tarnwick-pictures.XXXXXX")"
trap 'WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
wine_prefix "$prefix"
# On a Wine desktop, which draws the windows' frames and captions as Windows does.
wine_desktop 1024x768
xvfb-run -a -s "-screen 0 1024x768x24" "$wine" "$build_dir/bin/help_screenshots.exe" \
    "$(windows_path "$images")" "$(windows_path "$extra")" 'C:\Krótkofalarstwo\Logi'
"$wineserver" -w
echo "The guide's pictures are in $images, the others in $extra"
