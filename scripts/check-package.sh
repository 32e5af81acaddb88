#!/usr/bin/env bash
# Builds the Debian package tarnwick_<version>_<arch>.deb in build-package/ (or the folder given
# as the first argument; further arguments go to CMake) and checks it: it holds every file of
# packaging/package-files.txt, its desktop entry and AppStream data validate, lintian finds no
# error, and its programs start from the package unpacked into a temporary root.
# Needs no display and runs as root or as a user.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pkg_dir="$(realpath -m "${1:-$here/build-package}")"
shift || true

fail() {
    echo "check-package: $*" >&2
    exit 1
}

# The "package" preset (CMakePresets.json), built as Debian builds its packages: with
# dpkg-buildflags' hardening flags.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
(
    cd "$here"
    cmake --preset package -B "$pkg_dir" -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" "$@" >/dev/null
)
cmake --build "$pkg_dir" --parallel "$(nproc)" >/dev/null
version="$("$here/scripts/project-version.sh")"
deb="$pkg_dir/tarnwick_${version}_$(dpkg --print-architecture).deb"
rm -f "$pkg_dir"/tarnwick_*.deb
(cd "$pkg_dir" && cpack -G DEB >/dev/null)
[ -f "$deb" ] || fail "cpack made no $deb"

contents="$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./||')"
while read -r file; do
    case "$file" in '' | '#'*) continue ;; esac
    grep -qxF "$file" <<<"$contents" || fail "$(basename "$deb") lacks $file"
done <"$here/packaging/package-files.txt"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml
lintian --fail-on error "$deb"

# The unpacked programs lie outside the install's bin folder, so they keep Tarnwick.ini beside
# themselves; HOME points away from the user's own settings all the same.
bin="$root/usr/bin"
mkdir "$root/home"
export HOME="$root/home" XDG_CONFIG_HOME="" QT_QPA_PLATFORM=offscreen
[ "$("$bin/tarnwick-cli" --version)" = "tarnwick-cli $version" ] ||
    fail "unpacked tarnwick-cli --version gives $("$bin/tarnwick-cli" --version)"
# The search page as installed is the one that tarnwick-cli writes when given no title.
"$bin/tarnwick-cli" search-page "$root/home" >/dev/null
cmp -s "$root/usr/share/tarnwick/szukaj.html" "$root/home/szukaj.html" ||
    fail "usr/share/tarnwick/szukaj.html differs from tarnwick-cli search-page's"

# The window program, started and closed: its main window writes Tarnwick.ini (key by key, 20
# lines in the end) once the splash screen is gone.
ini_lines() { grep -c . "$bin/Tarnwick.ini" 2>/dev/null || true; }
"$bin/Tarnwick" &
pid=$!
for _ in $(seq 300); do
    [ "$(ini_lines)" = 20 ] && break
    kill -0 "$pid" 2>/dev/null || fail "unpacked Tarnwick ended at start"
    sleep 0.1
done
[ "$(ini_lines)" = 20 ] || fail "unpacked Tarnwick wrote no Tarnwick.ini of 20 lines"
kill -0 "$pid" 2>/dev/null || fail "unpacked Tarnwick ended after its start"
kill -TERM "$pid"
wait "$pid" || true
echo "check-package: $(basename "$deb") passes"
