#!/bin/sh
# Runs a test program on a private session bus of its own, in a throw-away home, so that no test
# ever reaches the developer's bus, keyring or files.
#   with_private_bus.sh bus|none|keyring PROGRAM [ARGS...]
# bus: an empty bus; none: the same, named for tests that expect no Secret Service;
# keyring: gnome-keyring's Secret Service, unlocked with a throw-away password.
set -eu
mode=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
area=$(mktemp -d "${TMPDIR:-/tmp}/tarnel-bus.XXXXXX")
trap 'rm -rf "$area"' EXIT INT TERM
mkdir -m 700 "$area/run"
export HOME="$area/home" XDG_DATA_HOME="$area/home/.local/share" XDG_CONFIG_HOME="$area/home/.config" \
  XDG_CACHE_HOME="$area/home/.cache" XDG_RUNTIME_DIR="$area/run" TARNEL_TEST_BUS="$mode"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL XDG_CURRENT_DESKTOP

if [ "$mode" != keyring ]; then
  status=0
  dbus-run-session --config-file="$here/private-session.conf" -- "$@" || status=$?
  exit $status
fi

status=0
dbus-run-session --config-file="$here/private-session.conf" -- sh -eu -c '
  printf "%s" "tarnel-test-$$" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
  keyring=$!
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
    tries=$((tries + 1))
    # Up to a minute: on a machine busy with a parallel test run the keyring can take a while.
    if [ $tries -gt 1200 ]; then echo "gnome-keyring did not start" >&2; kill $keyring; exit 1; fi
    sleep 0.05
  done
  status=0
  "$@" || status=$?
  kill $keyring 2>/dev/null || true
  wait $keyring 2>/dev/null || true
  exit $status
' with_private_bus "$@" || status=$?
exit $status
