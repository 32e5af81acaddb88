#!/usr/bin/env bash
# Cross-builds the whole program and its tests for Windows (build-windows/, or the folder given
# as the first argument; scripts/build-windows.sh), builds the Linux programs its tests compare
# with, makes a new Wine prefix in the Polish locale and runs the Windows build's tests in it
# with CTest: the test executables, the tests of tarnwick-cli.exe and Tarnwick.exe, and the
# fixtures beside them (virtual screen, FTP relay, secure servers; tests/support/wine). Further
# arguments go to ctest (say -R config). The last line sums it up.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(realpath -m "${1:-$here/build-windows}")"
shift || true
"$here/scripts/build-windows.sh" "$build_dir"

# The Linux programs the Windows ones are compared with, and the one that starts the secure
# servers, in the Linux build the Windows build names.
linux_build="$(sed -n 's/^TARNWICK_LINUX_BUILD_DIR:PATH=//p' "$build_dir/CMakeCache.txt")"
if [ ! -e "$linux_build/CMakeCache.txt" ]; then
    (cd "$here" && cmake --preset dev -B "$linux_build" >/dev/null)
fi
cmake --build "$linux_build" --parallel "$(nproc)" --target tarnwick-cli adif_generator \
    secure_test_servers

source "$here/scripts/wine-prefix.sh"
work="$(mktemp -d "$(wine_temp_root)/tarnwick-wine.XXXXXX")"
trap 'WINEPREFIX="$work/prefix" "$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
wine_prefix "$work/prefix"

started=$SECONDS
status=0
ctest --test-dir "$build_dir" --output-on-failure --output-junit "$work/results.xml" \
    -j "$(nproc)" "$@" || status=$?

# CTest's results: each test counted once, the fixtures' starts and stops with them.
count() {
    grep -c "$1" "$work/results.xml" 2>/dev/null || true
}
labelled() {  # LABEL CTEST_ARGUMENTS...: how many of the tests asked for carry LABEL
    local label="$1"
    shift
    ctest --test-dir "$build_dir" -N -L "^$label\$" -FA '.*' "$@" | sed -n 's/^Total Tests: //p'
}
total="$(count '<testcase ')" passed="$(count 'status="run"')" skipped="$(count '<skipped message="SKIP_')"
suites="$(labelled wine_suite "$@")" programs="$(labelled wine_program "$@")"
elapsed=$((SECONDS - started))
echo "Windows (Wine): $passed tests passed, $skipped skipped, $((total - passed - skipped)) failed" \
    "in $suites executables and the programs (CTest: each test executable whole, $programs tests" \
    "of tarnwick-cli.exe and Tarnwick.exe, $((total - suites - programs)) fixture starts and stops;" \
    "$((elapsed / 60)) min $((elapsed % 60)) s)"
exit $status
