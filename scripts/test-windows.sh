#!/usr/bin/env bash
# Cross-builds the Qt-free core and its tests for Windows with MinGW-w64 (build-windows/, or the
# folder given as the first argument) and runs every Windows test executable under Wine, each
# one whole; the last line sums up their tests.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$here/build-windows}"
"$here/scripts/install-deps.sh"

cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" --no-warn-unused-cli >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

# Debian's wine64 keeps its loader in Wine's library folder; the wine package puts `wine` on PATH.
wine="$(command -v wine || echo /usr/lib/wine/wine64)"
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"

# Wine takes the ANSI code page from the locale: Polish gives 1250, as on a Polish Windows. The
# locale must exist and be UTF-8, or Wine cannot name files outside ASCII; without it the tests
# run under C.UTF-8 (code page 1252) and those that need 1250 are skipped.
locale_name=pl_PL.UTF-8
if ! grep -qx 'pl_PL.utf8' <<<"$(locale -a 2>/dev/null)"; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" localedef -i pl_PL -f UTF-8 "$locale_name" || locale_name=C.UTF-8
fi

# A new prefix in a temporary folder (in memory where it can be: Wine's file calls are many),
# no display, no Mono or Gecko installer, no debugging output.
temp_root="$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")"
prefix="$(mktemp -d "$temp_root/tarnwick-wine.XXXXXX")"
cleanup() {
    WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL="$locale_name"
unset DISPLAY WAYLAND_DISPLAY
"$wine" wineboot --init >/dev/null 2>&1

# Left out under Wine, where every file call is a round trip to the Wine server: the random
# comparisons of LOG creation and splitting with their plain references (thousands of files
# each; the code is the same on every system, and the Linux run makes them).
gtest_filter='-LogCreation.RandomAdifMatchesPlainRecordLoop:LogSplitting.RandomLogsMatchPassByPassSplit'

# Each executable whole; GoogleTest's own summary lines ("[  PASSED  ] 12 tests.") are summed,
# and in its brief output each failed test is one line "[  FAILED  ] Suite.Name (12 ms)".
failures() {
    grep -c '^\[  FAILED  \] .* ([0-9]* ms)$' <<<"$1" || true
}
count() {
    local n
    n="$(sed -n "s/^\[  $1 *\] \([0-9]*\) tests\{0,1\}[,.].*/\1/p" <<<"$2" | head -n 1)"
    echo "${n:-0}"
}
passed=0 skipped=0 failed=0 broken=()
while IFS= read -r exe; do
    [ -n "$exe" ] || continue
    output="$("$wine" "$exe" --gtest_brief=1 --gtest_filter="$gtest_filter" 2>&1)" && status=0 || status=$?
    passed=$((passed + $(count PASSED "$output")))
    skipped=$((skipped + $(count SKIPPED "$output")))
    failed=$((failed + $(failures "$output")))
    if [ "$status" -ne 0 ]; then
        broken+=("$(basename "$exe")")
        echo "$output"
    fi
done <"$build_dir/windows-tests.txt"

echo "Windows (Wine): $passed tests passed, $skipped skipped, $failed failed" \
    "in $(grep -c . "$build_dir/windows-tests.txt") executables"
if [ ${#broken[@]} -ne 0 ]; then
    echo "Failed under Wine: ${broken[*]}"
    exit 1
fi
