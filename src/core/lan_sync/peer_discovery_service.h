#pragma once

#include "core/lan_sync/discovered_peer.h"
#include "core/platform/mdns_facility.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <optional>

// Advertises this device as "_tarnel._tcp" with its device id in "did", browses for the other
// devices and keeps a table of those resolved. Opens no connections and knows nothing of trust:
// it resolves each service once, to learn which device it names, and follows the addresses of
// the devices it is told to follow.
class PeerDiscoveryService {
public:
    static inline const QString kServiceType = QStringLiteral("_tarnel._tcp");

    explicit PeerDiscoveryService(MdnsFacility &mdns) : m_mdns(mdns) {}

    void start(const QString &deviceId, const QString &deviceName, quint16 port);
    void startDiscovery();
    void restart();
    void stop();
    QList<DiscoveredPeer> peers() const { return m_peers; }
    bool isRunning() const { return m_running; }
    // The services that name the device are followed, so that its addresses stay current (one
    // found later too); any other is listed at what it answered when it was found.
    void follow(const QString &deviceId);
    void unfollow(const QString &deviceId);
    // Whether a service of the device gives this address now.
    bool gives(const QString &deviceId, const QString &address) const;

    std::function<void(const DiscoveredPeer &)> onPeerFound;
    std::function<void(const DiscoveredPeer &)> onPeerLost;
    // A listed device's own service no longer has these addresses (a network it was seen over
    // went); it stays listed at one it still has.
    std::function<void(const DiscoveredPeer &, const QStringList &withdrawn)> onAddressesWithdrawn;

    static std::optional<QString> pickIpv4(const QStringList &addresses);
    // IPv4 addresses first, each family in the order given.
    static QStringList dialOrder(const QStringList &addresses);

private:
    void startBroadcast();
    void onEvent(const MdnsFacility::Event &event);
    void onResolved(const MdnsService &service);
    void onLost(const MdnsService &service);
    void followService(const MdnsService &service);
    void stopMdns();

    MdnsFacility &m_mdns;
    bool m_running = false;
    bool m_browsing = false;
    QString m_deviceId;
    QString m_deviceName;
    quint16 m_port = 0;
    QList<DiscoveredPeer> m_peers;
    // (Device id, service name) → that service as last resolved, with every address it gave.
    QHash<std::pair<QString, QString>, MdnsService> m_services;
    QSet<QString> m_followed;
};
