"""An independent multicast DNS peer for the discovery tests: advertises one "_tarnel._tcp"
service and prints every such service it resolves, one line each, until stdin closes. Given an
IPv6 address as well, it answers over both address families and advertises both addresses."""
import socket
import sys
import threading

from zeroconf import IPVersion, ServiceBrowser, ServiceInfo, ServiceStateChange, Zeroconf

TYPE = "_tarnel._tcp.local."


def main():
    address, did, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    address6 = sys.argv[4] if len(sys.argv) > 4 else None
    addresses = [socket.inet_aton(address)]
    if address6:
        # The IPv6 address first, as a dual-stack host may well list it.
        addresses.insert(0, socket.inet_pton(socket.AF_INET6, address6))
        zc = Zeroconf(ip_version=IPVersion.All)
    else:
        zc = Zeroconf(interfaces=[address])
    info = ServiceInfo(TYPE, "Zeroconf Peer." + TYPE, addresses=addresses, port=port,
                       properties={"did": did}, server="zeroconf-peer.local.")
    zc.register_service(info)
    lock = threading.Lock()

    def changed(zeroconf, service_type, name, state_change):
        if state_change is not ServiceStateChange.Added:
            return
        # Answers as soon as the service resolves; a loaded machine can take seconds over it, and
        # the bound only keeps a service gone meanwhile from holding up the others for long.
        found = zeroconf.get_service_info(service_type, name, timeout=20000)
        if not found:
            return
        props = {k.decode(): (v.decode() if v is not None else "") for k, v in found.properties.items()}
        with lock:
            print("FOUND", name, found.port, props.get("did", ""), ",".join(found.parsed_addresses()), flush=True)

    ServiceBrowser(zc, TYPE, handlers=[changed])
    print("READY", flush=True)
    sys.stdin.read()
    zc.unregister_service(info)
    zc.close()


if __name__ == "__main__":
    main()
