// The liveness side of LAN sync: a sealed keep-alive on every trusted session, links found dead
// dropped, and a device whose link was lost dialled again until it is back.
#include "core/lan_sync/lan_sync_service.h"

#include "core/async/detached.h"
#include "core/clock/clock.h"
#include "core/lan_sync/lan_sync_service_internal.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"

#include <algorithm>

using lan_sync_service_internal::lanLog;

void LanSyncService::scheduleKeepAlive() {
    m_keepAliveTimer = m_.clock.singleShot(kKeepAliveInterval, this, [this] {
        if (!m_running) return;
        scheduleKeepAlive();
        keepLinksAlive();
    });
}

void LanSyncService::keepLinksAlive() {
    const QDateTime now = m_.clock.now();
    QStringList alive, dead;
    for (const auto &[connectionId, entry] : m_sessions) {
        const LanSession *session = entry.session.get();
        if (!session || !session->isEstablished() || !session->isTrusted()) continue;
        const auto signs = m_.transport.linkSigns(connectionId);
        if (!signs) continue;
        (m_links.isDead(connectionId, entry.serial, *signs, now) ? dead : alive).append(connectionId);
    }
    m_links.endRound();
    // A peer that does not know the message ignores it; one that does learns that it may count
    // on one at least this often.
    for (const QString &connectionId : alive)
        startDetached(
            sendEncrypted(connectionId, QString::fromLatin1(LanProtocol::kKeepAliveType), std::nullopt),
            lanLog());
    for (const QString &connectionId : dead) {
        const std::optional<QString> deviceId = sessionAt(connectionId)->deviceId();
        const bool dialledHere = m_dialed.contains(connectionId);
        rejectConnection(
            connectionId,
            QStringLiteral("no sign of life for %1 s").arg(LanLinkWatch::kSilenceLimit.count() / 1000));
        if (deviceId) redialLater(*deviceId, dialledHere);
    }
}

void LanSyncService::keepAliveFrom(const QString &connectionId) {
    auto entry = m_sessions.find(connectionId);
    const auto signs = m_.transport.linkSigns(connectionId);
    if (entry != m_sessions.end() && signs)
        m_links.keepAliveFrom(connectionId, entry->second.serial, *signs, m_.clock.now());
}

void LanSyncService::onConnectionLost(const QString &connectionId) {
    const LanSession *session = sessionAt(connectionId);
    std::optional<QString> lost;
    if (session && session->isTrusted() && session->deviceId() &&
        m_deviceConnections.value(*session->deviceId()) == connectionId)
        lost = session->deviceId();
    const bool dialledHere = m_dialed.contains(connectionId);
    onConnectionClosed(connectionId);
    if (lost) redialLater(*lost, dialledHere);
}

void LanSyncService::redialLater(const QString &deviceId, bool dialledHere) {
    if (!m_running) return;
    // The side that does not dial first waits for the other, unless it dialled this link itself:
    // the other could not reach it then.
    const QDateTime now = m_.clock.now();
    if (!shouldInitiate(deviceId))
        return awaitLink(deviceId, dialledHere ? now.addMSecs(-kOtherSideDialWait.count()) : now);
    const bool idle = m_lostDevices.isEmpty();
    m_lostDevices.insert(deviceId, now);
    if (idle) scheduleRedial();
}

void LanSyncService::awaitLink(const QString &deviceId, QDateTime since) {
    if (!m_running) return;
    m_awaited.insert(deviceId, since);
    // Looked at every few seconds, so that it is dialled soon after its wait.
    const bool idle = m_lostDevices.isEmpty();
    m_lostDevices.insert(deviceId, m_.clock.now());
    if (idle) scheduleRedial();
}

void LanSyncService::scheduleRedial() {
    m_redialTimer = m_.clock.singleShot(kRedialInterval, this, [this] {
        if (!m_running) return;
        redialLostDevices();
        if (!m_lostDevices.isEmpty()) scheduleRedial();
    });
}

void LanSyncService::redialLostDevices() {
    const QDateTime now = m_.clock.now();
    const QList<DiscoveredPeer> peers = m_.discovery.peers();
    for (auto lost = m_lostDevices.begin(); lost != m_lostDevices.end();) {
        const bool back = m_deviceConnections.contains(lost.key());
        if (back || lost.value().secsTo(now) > std::chrono::seconds(kRedialWindow).count()) {
            lost = m_lostDevices.erase(lost);
            continue;
        }
        // Only a device still announced is dialled, at the address the sweep would take.
        auto peer = std::ranges::find(peers, lost.key(), &DiscoveredPeer::deviceId);
        if (peer != peers.end() && !isDialling(*peer)) startDetached(connectIfTrusted(*peer), lanLog());
        ++lost;
    }
}

void LanSyncService::forgetWithdrawnAddress(const QString &deviceId, const QStringList &withdrawn) {
    // The address that last worked went with its network: dialled again, the device is reached
    // at one it still has, not at that one until it is given up on.
    auto good = m_goodAddresses.find(deviceId);
    if (good != m_goodAddresses.end() && withdrawn.contains(good->host)) m_goodAddresses.erase(good);
}

bool LanSyncService::isDialling(const DiscoveredPeer &peer) const {
    // A handshake still under way on a link that may be down again is waited for, not repeated.
    for (auto dialed = m_dialed.begin(); dialed != m_dialed.end(); ++dialed) {
        const LanSession *session = sessionAt(dialed.key());
        if (dialed->deviceId == peer.deviceId && (!session || !session->isEstablished())) return true;
    }
    return false;
}
