#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>

// A device of the system found on the local network. Equal by device id.
struct DiscoveredPeer {
    QString name;
    QString deviceId;
    QString host;
    quint16 port = 0;
    // Every address its service gives, in the order they are dialled: `host` first.
    QStringList addresses;

    QString text() const { return QStringLiteral("Peer(%1 @ %2:%3)").arg(name, host).arg(port); }
    bool operator==(const DiscoveredPeer &other) const { return deviceId == other.deviceId; }
};

inline size_t qHash(const DiscoveredPeer &peer, size_t seed = 0) {
    return qHash(peer.deviceId, seed);
}
