#!/usr/bin/env bash
# Makes the Windows packages from the cross build (build-windows/, or the folder given as the
# first argument; built here by scripts/build-windows.sh when needed):
#   build-windows/Tarnwick-<version>-win64.zip   the portable folder Tarnwick-<version>/
#   build-windows/Tarnwick-<version>-setup.exe   the installer (NSIS, packaging/windows/)
# Then tries the installer under Wine: a silent install, tarnwick-cli.exe from Program Files
# keeping Tarnwick.ini in %APPDATA%\Tarnwick, a silent uninstall that leaves it there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(realpath -m "${1:-$here/build-windows}")"
"$here/scripts/build-windows.sh" "$build_dir" Tarnwick tarnwick-cli tarnwick_chm \
    tarnwick_qt_translation

version="$("$here/scripts/project-version.sh")"
name="Tarnwick-$version"
stage="$build_dir/package/$name"
rm -rf "$build_dir/package" && mkdir -p "$stage"
# Without their debugging information: the packages carry the programs as users run them.
for exe in Tarnwick.exe tarnwick-cli.exe; do
    x86_64-w64-mingw32-strip -o "$stage/$exe" "$build_dir/bin/$exe"
done
# The search page for the station's web site, as the Linux package installs it.
cp "$build_dir/bin/Tarnwick.chm" "$build_dir/bin/qtbase_pl.qm" "$here/src/web/szukaj.html" "$stage/"
# The notes for Windows users, with a byte order mark so that every Notepad reads them as UTF-8.
{
    printf '\xEF\xBB\xBF'
    sed "s/@VERSION@/$version/g" "$here/packaging/windows/CZYTAJ.txt.in"
} >"$stage/CZYTAJ.txt"

zip_file="$build_dir/$name-win64.zip"
rm -f "$zip_file"
(cd "$build_dir/package" && zip -q -r -X "$zip_file" "$name")

setup_file="$build_dir/$name-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$stage" -DOUTFILE="$setup_file" \
    -DICON="$here/packaging/windows/tarnwick.ico" \
    -DSIZE_KB="$(du -sk "$stage" | cut -f1)" "$here/packaging/windows/Tarnwick.nsi"
echo "$(du -h "$zip_file" | cut -f1) $zip_file"
echo "$(du -h "$setup_file" | cut -f1) $setup_file"

# The installer under Wine, in a prefix of its own.
source "$here/scripts/wine-prefix.sh"
prefix="$(mktemp -d "$(wine_temp_root)/tarnwick-setup.XXXXXX")"
trap 'WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
wine_prefix "$prefix"
program_dir="$prefix/drive_c/Program Files/Tarnwick"
settings="$("$wine" cmd /c echo %APPDATA% | tr -d '\r')\\Tarnwick\\Tarnwick.ini"

"$wine" "$setup_file" /S
"$wineserver" -w
for file in Tarnwick.exe tarnwick-cli.exe Tarnwick.chm qtbase_pl.qm szukaj.html Odinstaluj.exe; do
    [ -f "$program_dir/$file" ] || { echo "The installer left out $file" >&2; exit 1; }
done
cli() {
    "$wine" "$program_dir/tarnwick-cli.exe" "$@" | tr -d '\r'
}
first_line="$(cli config | head -n 1)"
if [ "$first_line" != "; $settings" ]; then
    echo "The installed tarnwick-cli reads \"$first_line\", not \"; $settings\"" >&2
    exit 1
fi
# A station set up, then the same version installed over it: the settings stay.
cli config set --slot 1 --host ftp.sp9xyz.pl >/dev/null
"$wine" "$setup_file" /S
"$wineserver" -w
if ! cli config | grep -q 'ftp.sp9xyz.pl'; then
    echo "Installing over the program lost its settings" >&2
    exit 1
fi
"$wine" "$program_dir/Odinstaluj.exe" /S
"$wineserver" -w
sleep 2  # the uninstaller removes the folder from a copy of itself that runs on
if [ -e "$program_dir/Tarnwick.exe" ] ||
    [ ! -f "$prefix/drive_c/users/$(id -un)/AppData/Roaming/Tarnwick/Tarnwick.ini" ]; then
    echo "The uninstaller left Tarnwick.exe in place or took the settings" >&2
    exit 1
fi
echo "Installer under Wine: installed silently into Program Files, settings in $settings kept" \
    "by an install over it and by the silent uninstall"
