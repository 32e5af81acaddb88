#!/usr/bin/env bash
# Starts and stops what the Windows build's tests under Wine need beside them, as CTest fixtures
# (CMakeLists.txt here). Each one runs on in the background once its setup test has ended, and
# leaves its facts in the work folder for the tests (common.sh):
#   fixture.sh start|stop screen WORK_DIR SIZE       Xvfb, and the Wine desktop on it that the
#                                                    window suites share (screen.env)
#   fixture.sh start|stop ftp-relay WORK_DIR         tests/support/ftp_server_relay.py, which
#                                                    starts the FTP test servers that a Windows
#                                                    test asks for (ftp-relay.env)
#   fixture.sh start|stop secure-servers WORK_DIR LINUX_BUILD
#                                                    vsftpd and sshd by the Linux build's
#                                                    secure_test_servers (secure-servers.out);
#                                                    they need root for their test account
set -euo pipefail
support="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$support/wine/common.sh"
action="$1" name="$2" work="$3"
shift 3
mkdir -p "$work"
pid_file="$work/$name.pid" output="$work/$name.out"

fail() {
    echo "fixture $name: $*" >&2
    if [ -s "$output" ]; then
        cat "$output" >&2
    fi
    exit 1
}

# launch COMMAND...: in a session of its own, past the end of the setup test, its output in
# $output; its process id in $pid_file.
launch() {
    rm -f "$output"
    setsid "$@" </dev/null >"$output" 2>"$work/$name.err" &
    echo $! >"$pid_file"
}

# wait_for PATTERN: waits up to 15 s for a line of the output that sed's PATTERN picks out
# (s/…/…/p), and prints what it picks.
wait_for() {
    local fact=""
    for _ in $(seq 150); do
        fact="$(sed -n "$1" "$output" 2>/dev/null | head -n 1)"
        [ -z "$fact" ] || break
        kill -0 "$(cat "$pid_file")" 2>/dev/null || fail "ended at its start: $(cat "$work/$name.err")"
        sleep 0.1
    done
    [ -n "$fact" ] || fail "did not start within 15 s"
    echo "$fact"
}

# Ends the process of $pid_file with SIGTERM and waits for it (up to 15 s): the secure servers
# remove their test account as they end.
stop() {
    local pid
    [ -s "$pid_file" ] || return 0
    pid="$(cat "$pid_file")"
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 150); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$pid_file" "$work/$name.env"
}

case "$action $name" in
"start screen")
    # A virtual screen: the window suites and Tarnwick.exe show their windows on Qt's windows
    # platform, drawn by Wine, as on Windows (Qt's offscreen platform on Windows finds no fonts).
    # Xvfb picks a free display and names it once it is ready.
    launch Xvfb -displayfd 1 -screen 0 "${1}x24" -nolisten tcp
    display="$(wait_for 's/^\([0-9][0-9]*\)$/\1/p')"
    # The suites show and hide hundreds of windows: they run on one Wine desktop (without a
    # window manager Wine waits for one at many shows and hides, seconds each). This also ends
    # Wine's desktop process if one was started without the screen.
    DISPLAY=":$display" wine_desktop "$1"
    echo "export DISPLAY=:$display TARNWICK_WINE_DESKTOP=$1" >"$work/$name.env"
    ;;
"stop screen")
    "$wineserver" -k 2>/dev/null || true  # what Wine still shows on the screen
    stop
    ;;
"start ftp-relay")
    launch /usr/bin/python3 "$support/ftp_server_relay.py"
    port="$(wait_for 's/^READY \([0-9][0-9]*\)$/\1/p')"
    echo "export TARNWICK_TEST_FTP_RELAY=$port" >"$work/$name.env"
    ;;
"stop ftp-relay")
    stop
    ;;
"start secure-servers")
    rm -f "$output"
    if [ "$(id -u)" -ne 0 ]; then
        echo "The secure servers need root (a test account): not started"
        exit 0
    fi
    linux_build="$1"
    bash "$support/../../scripts/fetch-test-servers.sh" "$linux_build/test-servers"
    launch "$linux_build/bin/secure_test_servers"
    wait_for 's/^READY \([0-9][0-9]*\)$/\1/p' >/dev/null
    ;;
"stop secure-servers")
    stop
    rm -f "$output"
    ;;
*)
    echo "usage: fixture.sh start|stop screen|ftp-relay|secure-servers WORK_DIR [...]" >&2
    exit 2
    ;;
esac
