#pragma once

#include "core/lan_sync/tcp_link_signs.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>

// Tells a quiet link from a dead one, connection by connection, from what the transport shows
// at each look. A link is dead when, for `kSilenceLimit`:
// - nothing arrived on it while no frame of it was in hand, and its peer has shown that it sends
//   keep-alives (a peer that sends none may be quiet for hours and well); or
// - the peer's network stack answered nothing, not even the kernel's probes of a quiet link.
// The first catches a peer whose link still takes bytes and passes none on; the second, a link
// that died under a peer that sends no keep-alives. UI thread only.
class LanLinkWatch {
public:
    static constexpr std::chrono::milliseconds kSilenceLimit{20000};

    // The peer on this connection sent a keep-alive; `serial` tells the connection from a later
    // one with the same id.
    void keepAliveFrom(const QString &connectionId, quint64 serial, const TcpLinkSigns &signs,
                       const QDateTime &now);
    // One look at a connection; true when its link is dead. Silence is measured from the look
    // that last saw a sign of life, so a link is found dead between one and two look intervals
    // after its last byte.
    bool isDead(const QString &connectionId, quint64 serial, const TcpLinkSigns &signs, const QDateTime &now);
    // Forgets every connection not looked at since the last call.
    void endRound();
    void clear();

private:
    struct Link {
        quint64 serial = 0;
        quint64 bytesReceived = 0;
        QDateTime heardAt;
        bool sendsKeepAlives = false;
    };
    Link &linkOf(const QString &connectionId, quint64 serial, const TcpLinkSigns &signs,
                 const QDateTime &now);

    QHash<QString, Link> m_links;
    QSet<QString> m_looked;
};
