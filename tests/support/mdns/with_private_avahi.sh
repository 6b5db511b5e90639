#!/usr/bin/env bash
# Runs a test program beside a private avahi-daemon: in a network namespace and a mount namespace
# of its own (its own /run, system bus and interfaces), never on the machine's real network.
# A second namespace, joined by a veth pair, holds the independent peer that the test starts
# through $TARNEL_PEER_NETNS. Needs root and namespaces; answers 77 (skipped) where either is missing.
set -euo pipefail

skip() {
  echo "with_private_avahi: $1; skipped" >&2
  exit 77
}

if [ "${TARNEL_IN_PRIVATE_NET:-}" != 1 ]; then
  if [ "$(id -u)" != 0 ] || ! command -v avahi-daemon >/dev/null || ! command -v unshare >/dev/null; then
    skip "needs root, avahi-daemon and unshare"
  fi
  # Containers and chroots can refuse new namespaces even to root.
  unshare --net --mount --propagation private true 2>/dev/null ||
    skip "this machine makes no private network and mount namespaces"
  export TARNEL_IN_PRIVATE_NET=1
  exec unshare --net --mount --propagation private --fork -- "$0" "$@"
fi

# A machine that can't build the private network skips; only the test itself can fail.
trap 'skip "setting up the private network failed at line $LINENO"' ERR
mount -t tmpfs tmpfs /run
mkdir -p /run/dbus /run/avahi-daemon /run/netns
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  ip netns delete tarnel-peer 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ip link set lo up
ip netns add tarnel-peer
ip link add tarnel0 type veth peer name tarnel1 netns tarnel-peer
# Both address families, as a home network has them.
ip addr add 10.213.0.1/24 dev tarnel0
ip addr add fd00::1/64 dev tarnel0 nodad
ip link set tarnel0 multicast on up
ip netns exec tarnel-peer ip addr add 10.213.0.2/24 dev tarnel1
ip netns exec tarnel-peer ip addr add fd00::2/64 dev tarnel1 nodad
ip netns exec tarnel-peer ip link set tarnel1 multicast on up
ip netns exec tarnel-peer ip link set lo up
# IPv6 multicast needs the link-local addresses past their duplicate check (up to a minute on a
# busy machine).
for _ in $(seq 1 600); do
  [ -z "$(ip -6 addr show tentative)$(ip netns exec tarnel-peer ip -6 addr show tentative)" ] && break
  sleep 0.1
done

dbus-daemon --system --fork --print-pid >"$work/dbus.pid"
pids+=("$(cat "$work/dbus.pid")")

cat >"$work/avahi.conf" <<CONF
[server]
use-ipv4=yes
use-ipv6=yes
allow-interfaces=tarnel0
enable-dbus=yes
ratelimit-interval-usec=0
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
[reflector]
[rlimits]
CONF
avahi-daemon --no-drop-root --no-chroot --no-rlimits -f "$work/avahi.conf" >"$work/avahi.log" 2>&1 &
pids+=("$!")
# Up to a minute: on a machine busy with a parallel test run the daemon can take a while.
for _ in $(seq 1 600); do
  dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Avahi 2>/dev/null | grep -q true && break
  sleep 0.1
done
if ! dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Avahi 2>/dev/null | grep -q true; then
  cat "$work/avahi.log" >&2
  skip "the private avahi-daemon did not start"
fi
trap - ERR

export TARNEL_PEER_NETNS=tarnel-peer TARNEL_PEER_ADDRESS=10.213.0.2 TARNEL_PEER_ADDRESS6=fd00::2 \
  TARNEL_OWN_ADDRESS=10.213.0.1 TARNEL_OWN_ADDRESS6=fd00::1
"$@" || { status=$?; cat "$work/avahi.log" >&2; exit $status; }
