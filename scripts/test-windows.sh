#!/usr/bin/env bash
# Cross-builds the whole program and its tests for Windows with MinGW-w64 (build-windows/, or
# the folder given as the first argument), against Qt and libcurl built once per machine by
# scripts/windows-deps.sh (scripts/build-windows.sh), and tries it under Wine in a Polish prefix:
#   - every Windows test executable, whole (GoogleTest suites, and the QtTest window suites on
#     Qt's windows platform, on a Wine desktop on a virtual screen); the FTP test servers they
#     ask for are started on this side by the relay of tests/support/ftp_server_relay.py;
#   - tarnwick-cli.exe on a generated log: log, split and upload to the FTP test server, its
#     bytes compared with those of the Linux build (build/, or $TARNWICK_LINUX_BUILD);
#   - tarnwick-cli.exe's upload over FTP with TLS and SFTP to vsftpd and sshd started here;
#   - Tarnwick.exe from a portable folder, until its main window is mapped and its
#     Tarnwick.ini written beside it.
# The last line sums it all up.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(realpath -m "${1:-$here/build-windows}")"
linux_build="${TARNWICK_LINUX_BUILD:-$here/build}"
"$here/scripts/build-windows.sh" "$build_dir"
# The Linux programs the Windows ones are compared with.
if [ ! -e "$linux_build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$linux_build" --parallel "$(nproc)" --target tarnwick-cli adif_generator \
    secure_test_servers
bash "$here/scripts/fetch-test-servers.sh" "$linux_build/test-servers"

source "$here/scripts/wine-prefix.sh"

# A new Polish prefix in a temporary folder; the FTP relay and the servers it starts end with
# the script.
work="$(mktemp -d "$(wine_temp_root)/tarnwick-wine.XXXXXX")"
prefix="$work/prefix"
relay_pid="" ftp_pid="" secure_pid="" xvfb_pid=""
cleanup() {
    WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true
    local pid
    for pid in $relay_pid $ftp_pid $secure_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
    done
    # The secure servers remove their test account as they end.
    [ -z "$secure_pid" ] || wait "$secure_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
wine_prefix "$prefix"

# A virtual screen for the whole run: the window suites and Tarnwick.exe show their windows on
# Qt's windows platform, drawn by Wine, as on Windows (Qt's offscreen platform on Windows finds
# no fonts). Xvfb picks a free display and names it once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
    [ ! -s "$work/display" ] || break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
# The test suites show and hide hundreds of windows: they run on one Wine desktop. (This also
# ends Wine's desktop process, started without a screen; the next program starts it anew.)
wine_desktop 1280x1024

# start_server OUTPUT_FILE COMMAND...: starts a server that prints "READY <port>" once it
# listens; prints its port (its process id in server_pid).
server_pid=""
start_server() {
    local output="$1" port=""
    shift
    "$@" >"$output" &
    server_pid=$!
    for _ in $(seq 150); do
        port="$(sed -n 's/^READY \([0-9]*\)$/\1/p' "$output")"
        [ -z "$port" ] || break
        sleep 0.1
    done
    [ -n "$port" ] || { echo "The server did not start: $*" >&2; cat "$output" >&2; exit 1; }
    echo "$port"
}
start_server "$work/relay.out" /usr/bin/python3 "$here/tests/support/ftp_server_relay.py" \
    >"$work/relay.port"
relay_pid=$server_pid
export TARNWICK_TEST_FTP_RELAY="$(cat "$work/relay.port")"

# Left out under Wine, where every file call is a round trip to the Wine server: the random
# comparisons of LOG creation and splitting with their plain references (thousands of files
# each; the code is the same on every system, and the Linux run makes them).
gtest_filter='-LogCreation.RandomAdifMatchesPlainRecordLoop:LogSplitting.RandomLogsMatchPassByPassSplit'

# Each executable whole. GoogleTest's own summary lines ("[  PASSED  ] 12 tests.") are summed,
# and in its brief output each failed test is one line "[  FAILED  ] Suite.Name (12 ms)";
# QtTest ends with "Totals: 12 passed, 0 failed, 1 skipped, 0 blacklisted, 345ms".
gtest_failures() {
    grep -c '^\[  FAILED  \] .* ([0-9]* ms)$' <<<"$1" || true
}
gtest_count() {
    local n
    n="$(sed -n "s/^\[  $1 *\] \([0-9]*\) tests\{0,1\}[,.].*/\1/p" <<<"$2" | head -n 1)"
    echo "${n:-0}"
}
qttest_count() {
    local n
    n="$(sed -n "s/^Totals: .*\b\([0-9][0-9]*\) $1\b.*/\1/p" <<<"$2" | tail -n 1)"
    echo "${n:-0}"
}
# A suite that hangs (a modal window nobody answers) is ended and counted as failed.
suite_limit=600
passed=0 skipped=0 failed=0 executables=0 broken=()
while read -r kind exe; do
    [ -n "$exe" ] || continue
    executables=$((executables + 1))
    if [ "$kind" = qttest ]; then
        # A QtTest program on Windows writes its report to the debugger rather than to a pipe:
        # the report goes into a file.
        report="$work/qttest.txt"
        rm -f "$report"
        timeout "$suite_limit" "$wine" "$exe" -o "$(windows_path "$report"),txt" \
            >"$work/qttest.err" 2>&1 && status=0 || status=$?
        output="$(cat "$report" "$work/qttest.err" 2>/dev/null || true)"
        passed=$((passed + $(qttest_count passed "$output")))
        skipped=$((skipped + $(qttest_count skipped "$output")))
        failed=$((failed + $(qttest_count failed "$output")))
    else
        output="$(timeout "$suite_limit" "$wine" "$exe" --gtest_brief=1 \
            --gtest_filter="$gtest_filter" 2>&1)" && status=0 || status=$?
        passed=$((passed + $(gtest_count PASSED "$output")))
        skipped=$((skipped + $(gtest_count SKIPPED "$output")))
        failed=$((failed + $(gtest_failures "$output")))
    fi
    if [ "$status" -ne 0 ]; then
        broken+=("$(basename "$exe")")
        echo "$output"
    fi
done <"$build_dir/windows-tests.txt"

# check NAME COMMAND...: one check of the programs themselves, counted with the tests.
check() {
    local name="$1"
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        broken+=("$name")
    fi
}
bin="$build_dir/bin"

# tarnwick-cli.exe and the Linux tarnwick-cli on the same generated log, each in a folder of
# its own: the LOG file, the 36 TXT files and what the FTP server stored must be the same bytes.
"$linux_build/bin/adif_generator" 20000 17 >"$work/sp9xyz.adi"
ftp_root="$work/ftp"
mkdir -p "$ftp_root/linux/logs" "$ftp_root/windows/logs"
start_server "$work/ftp.out" /usr/bin/python3 "$here/tests/support/ftp_server.py" \
    --root "$ftp_root" --user sp9xyz --password secret --port 0 >"$work/ftp.port"
ftp_pid=$server_pid ftp_port="$(cat "$work/ftp.port")"
run_cli() {  # SYSTEM LOCAL_DIR CLI...: log, split and upload in $work/SYSTEM
    local system="$1" local_dir="$2"
    shift 2
    mkdir -p "$work/$system"
    cp "$work/sp9xyz.adi" "$work/$system/"
    (
        cd "$work/$system"
        "$@" log sp9xyz.adi &&
            "$@" split SP9XYZ.LOG --adif sp9xyz.adi &&
            TARNWICK_FTP_PASSWORD=secret "$@" upload --host 127.0.0.1 --port "$ftp_port" \
                --user sp9xyz --remote-dir "/$system/logs" --local-dir "$local_dir"
    ) >"$work/$system.out" 2>&1 || { cat "$work/$system.out"; return 1; }
}
same_bytes() {
    local ok=0 file
    [ "$(find "$ftp_root/windows/logs" -name '*.TXT' | wc -l)" -eq 36 ] || ok=1
    for file in "$work/linux"/SP9XYZ.LOG "$work/linux"/*.TXT; do
        cmp "$file" "$work/windows/$(basename "$file")" || ok=1
    done
    diff -r "$ftp_root/linux/logs" "$ftp_root/windows/logs" || ok=1
    return $ok
}
check cli-linux run_cli linux "$work/linux/" "$linux_build/bin/tarnwick-cli"
check cli-windows run_cli windows "$(windows_path "$work/windows/")" "$wine" "$bin/tarnwick-cli.exe"
check cli-same-bytes same_bytes
kill "$ftp_pid" 2>/dev/null || true

# The same TXT files from tarnwick-cli.exe over FTP with TLS (vsftpd) and SFTP (sshd), started
# on this side with a test account (as root); the fingerprints given are the ones the Linux side
# computed, so the Windows build must see the same certificate key and host key.
fact() {  # WORD N: the Nth value of the line WORD of the secure servers' output
    sed -n "s/^$1 //p" "$work/secure.out" | cut -d' ' -f"$2"
}
secure_upload() {  # SCHEME PORT FINGERPRINT
    (
        cd "$work/windows"
        TARNWICK_FTP_PASSWORD="$(fact USER 2)" "$wine" "$bin/tarnwick-cli.exe" upload \
            --host "$1://127.0.0.1:$2" --fingerprint "$3" --user "$(fact USER 1)" \
            --remote-dir "$1" --local-dir "$(windows_path "$work/windows/")"
    ) >"$work/$1.out" 2>&1 || { cat "$work/$1.out"; return 1; }
    local ok=0 file
    for file in "$work/linux"/*.TXT; do
        cmp "$file" "$(fact DIR 1)/$1/$(basename "$file")" || ok=1
    done
    return $ok
}
if [ "$(id -u)" -eq 0 ]; then
    start_server "$work/secure.out" "$linux_build/bin/secure_test_servers" >"$work/secure.port"
    secure_pid=$server_pid secure_port="$(cat "$work/secure.port")"
    check cli-windows-ftpes secure_upload ftpes "$(fact FTPES 1)" "$(fact FTPES 2)"
    check cli-windows-sftp secure_upload sftp "$secure_port" "$(fact SFTP 2)"
else
    echo "The uploads of tarnwick-cli.exe over TLS and SFTP need root (a test account): skipped"
    skipped=$((skipped + 2))
fi

# Tarnwick.exe from a portable folder, on a virtual screen, its window a window of the screen
# as on Windows: its main window must be mapped and Tarnwick.ini written beside it.
wine_desktop ""
version="$("$here/scripts/project-version.sh")"
portable="$work/Tarnwick"
mkdir -p "$portable"
cp "$bin/Tarnwick.exe" "$bin/tarnwick-cli.exe" "$bin/Tarnwick.chm" "$bin/qtbase_pl.qm" "$portable/"
window_shown() {
    # (In a subshell: the shell does not report its end by wineserver -k below.)
    ("$wine" "$portable/Tarnwick.exe" >/dev/null 2>&1 &)
    local shown=1
    for _ in $(seq 120); do
        if xwininfo -root -tree | grep -qF "\"  Tarnwick ver. $version" &&
            [ -e "$portable/Tarnwick.ini" ]; then
            shown=0
            break
        fi
        sleep 0.5
    done
    "$wineserver" -k
    return $shown
}
check Tarnwick.exe window_shown

echo "Windows (Wine): $passed tests passed, $skipped skipped, $failed failed" \
    "in $executables executables and the programs (tarnwick-cli.exe as on Linux, Tarnwick.exe's window)"
if [ ${#broken[@]} -ne 0 ]; then
    echo "Failed under Wine: ${broken[*]}"
    exit 1
fi
