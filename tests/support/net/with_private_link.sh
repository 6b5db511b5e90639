#!/usr/bin/env bash
# Runs a test program in a network namespace and a mount namespace of its own, joined by a veth
# pair to a second namespace that the test reaches through $TARNEL_FAR_NETNS: a link between two
# machines that the test may take down and bring back ($TARNEL_LINK), never the machine's real
# network. The link's ends have IPv4 addresses and, where the machine has IPv6, link-local IPv6
# ones ($TARNEL_FAR_ADDRESS6). Needs root and namespaces; answers 77 (skipped) where either is missing.
set -euo pipefail

skip() {
  echo "with_private_link: $1; skipped" >&2
  exit 77
}

if [ "${TARNEL_IN_PRIVATE_LINK:-}" != 1 ]; then
  if [ "$(id -u)" != 0 ] || ! command -v unshare >/dev/null || ! command -v ip >/dev/null; then
    skip "needs root, unshare and ip"
  fi
  # Containers and chroots can refuse new namespaces even to root.
  unshare --net --mount --propagation private true 2>/dev/null ||
    skip "this machine makes no private network and mount namespaces"
  export TARNEL_IN_PRIVATE_LINK=1
  exec unshare --net --mount --propagation private --fork -- "$0" "$@"
fi

# A machine that can't build the private link skips; only the test itself can fail.
trap 'skip "setting up the private link failed at line $LINENO"' ERR
mount -t tmpfs tmpfs /run
mkdir -p /run/netns
cleanup() { ip netns delete tarnel-far 2>/dev/null || true; }
trap cleanup EXIT

ip link set lo up
ip netns add tarnel-far
ip link add tarnel0 type veth peer name tarnel1 netns tarnel-far
ip addr add 10.214.0.1/24 dev tarnel0
ip link set tarnel0 up
ip netns exec tarnel-far ip addr add 10.214.0.2/24 dev tarnel1
ip netns exec tarnel-far ip link set tarnel1 up
ip netns exec tarnel-far ip link set lo up
trap - ERR

# Link-local IPv6 at both ends, usable at once (no duplicate check) and kept while a test takes the
# link down; a machine without IPv6 goes without, and the tests that need it skip.
if echo 1 2>/dev/null >/proc/sys/net/ipv6/conf/tarnel0/keep_addr_on_down &&
  ip addr add fe80::1/64 dev tarnel0 nodad 2>/dev/null &&
  ip netns exec tarnel-far ip addr add fe80::2/64 dev tarnel1 nodad 2>/dev/null; then
  export TARNEL_FAR_ADDRESS6=fe80::2
fi

export TARNEL_FAR_NETNS=/run/netns/tarnel-far TARNEL_FAR_ADDRESS=10.214.0.2 TARNEL_LINK=tarnel0
"$@"
