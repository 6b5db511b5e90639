"""An independent multicast DNS peer for the discovery tests: advertises one "_tarnel._tcp"
service and prints every such service it resolves, one line each, until stdin closes."""
import socket
import sys
import threading

from zeroconf import ServiceBrowser, ServiceInfo, ServiceStateChange, Zeroconf

TYPE = "_tarnel._tcp.local."


def main():
    address, did, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    zc = Zeroconf(interfaces=[address])
    info = ServiceInfo(TYPE, "Zeroconf Peer." + TYPE, addresses=[socket.inet_aton(address)], port=port,
                       properties={"did": did}, server="zeroconf-peer.local.")
    zc.register_service(info)
    lock = threading.Lock()

    def changed(zeroconf, service_type, name, state_change):
        if state_change is not ServiceStateChange.Added:
            return
        found = zeroconf.get_service_info(service_type, name, timeout=3000)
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
