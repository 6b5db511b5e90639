#!/usr/bin/env bash
# Runs an avahi-daemon of its own in network namespace $1, on its interface $2, announcing the
# service files of folder $3/services and the addresses the interface has as they come and go, as
# the other device's own daemon does. Its /run and service folder are private to it, so it stands
# beside the daemon of with_private_avahi.sh; it runs until it is ended (SIGTERM).
# Given "--bus" as $4, it also serves programs of that namespace as their system daemon, on a
# system bus of its own at unix:path=$3/bus, and makes the file $3/ready once it does.
set -euo pipefail

netns=$1 interface=$2 folder=$3 bus=${4:-}
enable_dbus=no
[ "$bus" = --bus ] && enable_dbus=yes
cat >"$folder/avahi-daemon.conf" <<CONF
[server]
host-name=tarnel-far
use-ipv4=yes
use-ipv6=yes
allow-interfaces=$interface
enable-dbus=$enable_dbus
ratelimit-interval-usec=0
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
daemon="mount -t tmpfs tmpfs /run && mkdir -p /run/avahi-daemon &&
  mount --bind '$folder/services' /etc/avahi/services &&
  exec avahi-daemon --no-drop-root --no-chroot --no-rlimits -f '$folder/avahi-daemon.conf'"
if [ "$enable_dbus" = no ]; then
  exec ip netns exec "$netns" unshare --mount --propagation private -- sh -c "$daemon"
fi

# A path socket, unlike the abstract ones of the machine's buses, is reached from any namespace.
cat >"$folder/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$folder/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
bus_pid=$(dbus-daemon --config-file="$folder/bus.conf" --fork --print-pid)
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$folder/bus"
ip netns exec "$netns" unshare --mount --propagation private -- sh -c "$daemon" &
avahi=$!
for _ in $(seq 1 100); do
  if dbus-send --bus="$DBUS_SYSTEM_BUS_ADDRESS" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Avahi 2>/dev/null | grep -q true; then
    touch "$folder/ready"
    break
  fi
  sleep 0.1
done
end() {
  kill -TERM "$avahi" 2>/dev/null || true
  wait "$avahi" 2>/dev/null || true
  kill "$bus_pid" 2>/dev/null || true
}
trap 'end; exit 0' TERM INT
wait "$avahi" || true
kill "$bus_pid" 2>/dev/null || true
