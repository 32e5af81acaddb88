#!/usr/bin/env bash
# Runs a test program (the arguments) with a Secret Service of its own: a private D-Bus session
# (dbus-run-session) in which GNOME Keyring's daemon runs with a new login keyring, unlocked,
# under a temporary home and XDG folders, so that the user's own keyring is never seen or
# touched. The daemon and the bus end with the program; its exit status is the program's.
set -euo pipefail
command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null || {
    echo "run_with_keyring: dbus-run-session and gnome-keyring-daemon are needed" \
        "(Debian: dbus-daemon, gnome-keyring; scripts/install-deps.sh)" >&2
    exit 1
}
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
export XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

# Inside the session: the keyring's password on its standard input makes and unlocks the login
# keyring; the program starts once the daemon owns the Secret Service's name on the bus.
inside='
printf "tarnwick-test" | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >/dev/null 2>"$HOME/keyring.log" &
keyring=$!
trap "kill $keyring 2>/dev/null; wait $keyring 2>/dev/null" EXIT
for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q "boolean true"; then
        "$@"
        exit
    fi
    sleep 0.1
done
echo "run_with_keyring: the keyring daemon did not start:" >&2
cat "$HOME/keyring.log" >&2
exit 1
'
# The session bus may say that it cannot raise its file limit: not a fault.
dbus-run-session -- bash -c "$inside" run_with_keyring "$@" 2> >(grep -v "Failed to set fd limit" >&2)
