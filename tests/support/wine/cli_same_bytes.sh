#!/usr/bin/env bash
# tarnwick-cli.exe and the Linux build's tarnwick-cli on the same generated log, each in a
# folder of its own: log, split and upload to the FTP test server. The LOG file, the 36 TXT
# files and what the server stored must be the same bytes. Leaves both folders in
# WORK_DIR/cli for the secure uploads (cli_secure_upload.sh).
#   cli_same_bytes.sh WORK_DIR LINUX_BUILD WINDOWS_BIN
set -euo pipefail
support="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$support/wine/common.sh"
load_fixture_facts "$1"
work="$1/cli" linux_bin="$2/bin" windows_bin="$3"
rm -rf "$work"
mkdir -p "$work"
"$linux_bin/adif_generator" 20000 17 >"$work/sp9xyz.adi"

ftp_root="$work/ftp"
mkdir -p "$ftp_root/linux/logs" "$ftp_root/windows/logs"
/usr/bin/python3 "$support/ftp_server.py" --root "$ftp_root" --user sp9xyz --password secret \
    --port 0 >"$work/ftp.out" &
ftp_pid=$!
trap 'kill "$ftp_pid" 2>/dev/null || true' EXIT
ftp_port=""
for _ in $(seq 150); do
    ftp_port="$(sed -n 's/^READY \([0-9]*\)$/\1/p' "$work/ftp.out")"
    [ -z "$ftp_port" ] || break
    sleep 0.1
done
[ -n "$ftp_port" ] || { echo "The FTP test server did not start" >&2; exit 1; }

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
    ) >"$work/$system.out" 2>&1 || { echo "tarnwick-cli on $system:" >&2; cat "$work/$system.out"; return 1; }
}
run_cli linux "$work/linux/" "$linux_bin/tarnwick-cli"
run_cli windows "$(windows_path "$work/windows/")" "$wine" "$windows_bin/tarnwick-cli.exe"

same=0
if [ "$(find "$ftp_root/windows/logs" -name '*.TXT' | wc -l)" -ne 36 ]; then
    echo "tarnwick-cli.exe did not upload 36 TXT files" >&2
    same=1
fi
for file in "$work/linux"/SP9XYZ.LOG "$work/linux"/*.TXT; do
    cmp "$file" "$work/windows/$(basename "$file")" || same=1
done
diff -r "$ftp_root/linux/logs" "$ftp_root/windows/logs" || same=1
exit $same
