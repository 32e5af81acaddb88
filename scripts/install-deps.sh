#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Tarnwick needs.
# Packages already present are left alone; runs apt-get only when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools
    qtkeychain-qt6-dev libsecret-1-0  # passwords in the system's keyring (Secret Service)
    libcurl4-openssl-dev libcurl4  # headers to build; the library the upload loads as it runs
    libexpat1-dev  # the XML of N1MM Logger+'s broadcasts
    libssl-dev libxxhash-dev  # SHA-256 from libcrypto; XXH3 from xxHash's header
    libgtest-dev
    python3-pyftpdlib
    openssl openssh-client libwrap0  # the secure transfer tests: certificates, host keys, the
                                     # unpacked vsftpd and sshd (scripts/fetch-test-servers.sh)
    xvfb xauth
    dbus-daemon dbus-bin gnome-keyring  # the keyring tests: GNOME Keyring on a private bus
    chromium  # the search page's browser tests (driven by puppeteer-core from npm)
    clang libclang-rt-dev
    time
    fonts-liberation fonts-dejavu-core
    librsvg2-bin help2man dpkg-dev file lintian desktop-file-utils appstream  # the package
    qt6-translations-l10n  # Qt's own texts (file dialogs, buttons) in Polish
    g++-mingw-w64-x86-64-posix wine64 wine locales  # the Windows build and its tests under Wine
    fonts-wine fp-utils nsis zip x11-utils  # the Windows program under Wine, its guide, packages
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
# Another install running at the same time (a second build or test script) holds apt's lock:
# wait for it rather than fail.
apt_wait=(-o DPkg::Lock::Timeout=900)
"${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_wait[@]}" install -y \
    --no-install-recommends "${missing[@]}" </dev/null
