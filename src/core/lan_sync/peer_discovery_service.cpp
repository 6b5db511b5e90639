/*
 * Advertises this device over mDNS and turns the events of browsing into a list of peers, one per
 * device id. A found service is resolved first, and only the resolved answer, which carries the id
 * and addresses, makes or updates a peer. Services are kept apart by device id and name, so that
 * one device may be known through several. Starting only advertises; browsing needs its own call,
 * and following a device takes effect only while browsing runs.
 */
#include "core/lan_sync/peer_discovery_service.h"

#include "shared/utils/logger.h"

#include <algorithm>

namespace {
const Logger &discoveryLog() {
    static const Logger instance(QStringLiteral("LanSync.Discovery"));
    return instance;
}
} // namespace

void PeerDiscoveryService::start(const QString &deviceId, const QString &deviceName, quint16 port) {
    // A second start while running changes nothing, so a new name or port needs a stop first.
    if (m_running) return;
    m_running = true;
    m_deviceId = deviceId;
    m_deviceName = deviceName;
    m_port = port;
    startBroadcast();
}

void PeerDiscoveryService::startBroadcast() {
    auto advertised = m_mdns.advertise(MdnsService{.name = m_deviceName,
                                                   .type = kServiceType,
                                                   .port = m_port,
                                                   .attributes = {{QStringLiteral("did"), m_deviceId}}});
    if (!advertised) discoveryLog().error(u"Failed to start broadcast", advertised.error());
}

void PeerDiscoveryService::startDiscovery() {
    auto browsing = m_mdns.browse(kServiceType, [this](const MdnsFacility::Event &event) { onEvent(event); });
    // Stays false when browsing fails, which keeps later follow requests from reaching mDNS.
    m_browsing = browsing.has_value();
    if (!browsing) discoveryLog().error(u"Failed to start discovery", browsing.error());
}

void PeerDiscoveryService::onEvent(const MdnsFacility::Event &event) {
    switch (event.kind) {
    case MdnsFacility::EventKind::found:
        if (!m_browsing) return;
        if (auto asked = m_mdns.resolve(event.service); !asked)
            discoveryLog().error(QStringLiteral("Failed to resolve service ") + event.service.name,
                                 asked.error());
        return;
    case MdnsFacility::EventKind::resolved:
        return onResolved(event.service);
    case MdnsFacility::EventKind::lost:
        return onLost(event.service);
    case MdnsFacility::EventKind::resolveFailed:
        discoveryLog().warning(u"Service resolve failed");
        return;
    }
}

QStringList PeerDiscoveryService::dialOrder(const QStringList &addresses) {
    QStringList ipv4, others;
    for (const QString &address : addresses)
        (address.contains(u'.') && !address.contains(u':') ? ipv4 : others).append(address);
    return ipv4 + others;
}

// Falls back to the first other address when there is no IPv4 one; only an empty list gives
// nothing.
std::optional<QString> PeerDiscoveryService::pickIpv4(const QStringList &addresses) {
    const QStringList ordered = dialOrder(addresses);
    if (ordered.isEmpty()) return std::nullopt;
    return ordered.front();
}

void PeerDiscoveryService::onResolved(const MdnsService &service) {
    auto did = service.attributes.find(QStringLiteral("did"));
    // This device's own advertisement comes back through browsing too, and its id tells it apart.
    if (did == service.attributes.end() || did->isEmpty() || *did == m_deviceId) return;
    const QStringList addresses = dialOrder(service.addresses);
    if (addresses.isEmpty()) {
        discoveryLog().warning(QStringLiteral("Resolved ") + service.name +
                               QStringLiteral(" has no usable address"));
        return;
    }
    DiscoveredPeer peer{.name = service.name,
                        .deviceId = *did,
                        .host = addresses.front(),
                        .port = service.port,
                        .addresses = addresses};
    // Only the service that gave an address can take it back; another naming the same device
    // takes nothing.
    const QStringList before = m_services.value({peer.deviceId, peer.name}).addresses;
    m_services.insert({peer.deviceId, peer.name}, service);
    // A device may be followed before it is resolved, or come back after being lost; its id is
    // still in the set, so the new service is followed here.
    if (m_followed.contains(peer.deviceId)) followService(service);
    auto existing = std::ranges::find(m_peers, peer.deviceId, &DiscoveredPeer::deviceId);
    if (existing == m_peers.end()) {
        m_peers.append(peer);
        if (onPeerFound) onPeerFound(peer);
        return;
    }
    *existing = peer;
    // If this service gave A and B before and now gives B and C, only A is withdrawn. The peer is
    // replaced first, so the callback meets the new addresses in the list.
    QStringList withdrawn;
    for (const QString &address : before)
        if (!service.addresses.contains(address)) withdrawn.append(address);
    if (!withdrawn.isEmpty() && onAddressesWithdrawn) onAddressesWithdrawn(peer, withdrawn);
}

void PeerDiscoveryService::onLost(const MdnsService &service) {
    auto did = service.attributes.find(QStringLiteral("did"));
    // A lost event may come without attributes; the service name then has to find the peer.
    auto found = did != service.attributes.end()
                     ? std::ranges::find(m_peers, *did, &DiscoveredPeer::deviceId)
                     : std::ranges::find(m_peers, service.name, &DiscoveredPeer::name);
    if (found == m_peers.end()) return;
    // Copied because erasing ends the entry's life, while the id and the callback still need it.
    DiscoveredPeer peer = *found;
    m_peers.erase(found);
    m_services.removeIf([&](const auto &entry) { return entry.key().first == peer.deviceId; });
    if (onPeerLost) onPeerLost(peer);
}

// Peers are dropped without a lost callback, so each is announced as found again once resolved.
// The followed ids are kept, unlike in a stop, and take hold again as their services resolve.
void PeerDiscoveryService::restart() {
    if (!m_running || m_deviceId.isEmpty() || m_port == 0) return;
    stopMdns();
    m_peers.clear();
    m_services.clear();
    startBroadcast();
    startDiscovery();
}

void PeerDiscoveryService::stop() {
    m_running = false;
    stopMdns();
    m_peers.clear();
    m_services.clear();
    m_followed.clear();
}

void PeerDiscoveryService::stopMdns() {
    // Cleared before browsing stops, so that a found event arriving late asks for no resolve.
    m_browsing = false;
    m_mdns.stopBrowsing();
    m_mdns.stopAdvertising();
}

void PeerDiscoveryService::follow(const QString &deviceId) {
    // Already followed ids return early, so that a service is not followed twice by repeated
    // calls.
    if (m_followed.contains(deviceId)) return;
    m_followed.insert(deviceId);
    for (auto it = m_services.cbegin(); it != m_services.cend(); ++it)
        if (it.key().first == deviceId) followService(it.value());
}

void PeerDiscoveryService::unfollow(const QString &deviceId) {
    if (!m_followed.remove(deviceId)) return;
    for (auto it = m_services.cbegin(); it != m_services.cend(); ++it)
        if (it.key().first == deviceId) m_mdns.unfollow(it.value());
}

void PeerDiscoveryService::followService(const MdnsService &service) {
    if (!m_browsing) return;
    if (auto following = m_mdns.follow(service); !following)
        discoveryLog().error(QStringLiteral("Failed to resolve service ") + service.name, following.error());
}

bool PeerDiscoveryService::gives(const QString &deviceId, const QString &address) const {
    // Searches all services of the device, since an address dropped by one may still be given by
    // another.
    for (auto it = m_services.cbegin(); it != m_services.cend(); ++it)
        if (it.key().first == deviceId && it.value().addresses.contains(address)) return true;
    return false;
}
