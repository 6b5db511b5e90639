/*
 * Keeps for each connection the byte count last seen and when a sign of life was last noted, and
 * judges the link by comparing each look with them. A round is an isDead call for each open
 * connection and then endRound, which drops the entries that isDead did not touch.
 */
#include "core/lan_sync/lan_link_watch.h"

LanLinkWatch::Link &LanLinkWatch::linkOf(const QString &connectionId, quint64 serial,
                                         const TcpLinkSigns &signs, const QDateTime &now) {
    Link &link = m_links[connectionId];
    // A new entry has no valid time, and another serial means the id now names a later connection,
    // whose predecessor's count, time and keep-alive mark must not carry over.
    if (link.serial != serial || !link.heardAt.isValid())
        link = Link{.serial = serial, .bytesReceived = signs.bytesReceived, .heardAt = now};
    return link;
}

void LanLinkWatch::keepAliveFrom(const QString &connectionId, quint64 serial, const TcpLinkSigns &signs,
                                 const QDateTime &now) {
    Link &link = linkOf(connectionId, serial, signs, now);
    link.sendsKeepAlives = true;
}

bool LanLinkWatch::isDead(const QString &connectionId, quint64 serial, const TcpLinkSigns &signs,
                          const QDateTime &now) {
    m_looked.insert(connectionId);
    Link &link = linkOf(connectionId, serial, signs, now);
    // A frame in hand holds the rest of the peer's bytes back in the socket: that is no silence.
    if (signs.handlingFrame || signs.bytesReceived != link.bytesReceived) {
        link.bytesReceived = signs.bytesReceived;
        link.heardAt = now;
    }
    // Reaching the limit is enough: 20000 ms is silence, 19999 is not.
    const bool silent = link.sendsKeepAlives && link.heardAt.msecsTo(now) >= kSilenceLimit.count();
    const bool unanswered = signs.sincePeerStackAnswered && *signs.sincePeerStackAnswered >= kSilenceLimit;
    return silent || unanswered;
}

void LanLinkWatch::endRound() {
    m_links.removeIf([this](const auto &link) { return !m_looked.contains(link.key()); });
    m_looked.clear();
}

void LanLinkWatch::clear() {
    m_links.clear();
    m_looked.clear();
}
