#!/usr/bin/env bash
# tarnwick-cli.exe uploads the TXT files that cli_same_bytes.sh made over FTP with TLS (ftpes)
# or SFTP (sftp) to the servers of the fixture "secure-servers", each to a folder of the test
# account named by the scheme; the files stored must be the Linux build's bytes. The
# fingerprint given is the one the Linux side computed, so the Windows build must see the same
# certificate key or host key. Skipped (77) when the servers could not be started (not root).
#   cli_secure_upload.sh WORK_DIR WINDOWS_BIN ftpes|sftp
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
load_fixture_facts "$1"
facts="$1/secure-servers.out" work="$1/cli" windows_bin="$2" scheme="$3"
if ! grep -q '^READY ' "$facts" 2>/dev/null; then
    echo "The secure servers did not run (they need root): skipped"
    exit 77
fi
fact() {  # WORD N: the Nth value of the line WORD of the secure servers' output
    sed -n "s/^$1 //p" "$facts" | cut -d' ' -f"$2"
}
case "$scheme" in
ftpes) port="$(fact FTPES 1)" fingerprint="$(fact FTPES 2)" ;;
sftp) port="$(fact SFTP 1)" fingerprint="$(fact SFTP 2)" ;;
*) echo "usage: cli_secure_upload.sh WORK_DIR WINDOWS_BIN ftpes|sftp" >&2; exit 2 ;;
esac
(
    cd "$work/windows"
    TARNWICK_FTP_PASSWORD="$(fact USER 2)" "$wine" "$windows_bin/tarnwick-cli.exe" upload \
        --host "$scheme://127.0.0.1:$port" --fingerprint "$fingerprint" --user "$(fact USER 1)" \
        --remote-dir "$scheme" --local-dir "$(windows_path "$work/windows/")"
)
same=0
for file in "$work/linux"/*.TXT; do
    cmp "$file" "$(fact DIR 1)/$scheme/$(basename "$file")" || same=1
done
exit $same
