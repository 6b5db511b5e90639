#!/usr/bin/env bash
# Runs an avahi-daemon of its own in network namespace $1, on its interface $2, announcing the
# service files of folder $3/services and the addresses the interface has as they come and go, as
# the other device's own daemon does. Its /run and service folder are private to it, so it stands
# beside the daemon of with_private_avahi.sh; it runs until it is ended (SIGTERM).
set -euo pipefail

netns=$1 interface=$2 folder=$3
cat >"$folder/avahi-daemon.conf" <<CONF
[server]
host-name=tarnel-far
use-ipv4=yes
use-ipv6=yes
allow-interfaces=$interface
enable-dbus=no
ratelimit-interval-usec=0
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
exec ip netns exec "$netns" unshare --mount --propagation private -- sh -c "
  mount -t tmpfs tmpfs /run && mkdir -p /run/avahi-daemon &&
  mount --bind '$folder/services' /etc/avahi/services &&
  exec avahi-daemon --no-drop-root --no-chroot --no-rlimits -f '$folder/avahi-daemon.conf'"
