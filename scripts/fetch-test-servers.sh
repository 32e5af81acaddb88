#!/usr/bin/env bash
# Unpacks vsftpd and OpenSSH's sshd from their Debian packages into a folder, without installing
# them: an installed vsftpd or openssh-server starts a daemon on port 21 or 22 at once. The
# transfer tests start them on free ports of their own. Usage: fetch-test-servers.sh DIR
set -euo pipefail
dir="$(realpath -m "${1:?usage: fetch-test-servers.sh DIR}")"
if [ -x "$dir/usr/sbin/vsftpd" ] && [ -x "$dir/usr/sbin/sshd" ]; then
    exit 0
fi
mkdir -p "$dir"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 777 "$work"  # apt-get download fetches as the user _apt
cd "$work"
# sshd's package holds the daemon; openssh-sftp-server holds the sftp-server it may also use.
apt-get download vsftpd openssh-server openssh-sftp-server
for deb in ./*.deb; do
    dpkg-deb -x "$deb" "$dir"
done
test -x "$dir/usr/sbin/vsftpd" && test -x "$dir/usr/sbin/sshd"
