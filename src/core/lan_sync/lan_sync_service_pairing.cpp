// Pairing by code as both users answer it, and unpairing: a pairing completes only once both
// confirmed; a refusal or an unpairing is told to the other device, now or when it is next met.
#include "core/lan_sync/lan_sync_service.h"

#include "core/async/detached.h"
#include "core/lan_sync/lan_sync_service_internal.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "core/platform/platform_call.h"

#include <algorithm>

// Every awaited task is made into a named local first: g++ 12 mishandles temporaries (such as
// by-value arguments) inside a co_await expression.

namespace {

using Json = nlohmann::ordered_json;

} // namespace

using lan_sync_service_internal::base64;
using lan_sync_service_internal::lanLog;

QCoro::Task<bool> LanSyncService::confirmPairing(LanPairing pairing) {
    const auto self = m_lifetime.watch();
    if (!holdsPairing(pairing)) co_return false;
    const QString connectionId = pairing.connectionId;
    // Trusted here at once, so that the peer's frames are read and its snapshot fits; stored and
    // shown as paired only once the peer has confirmed too.
    Entry &entry = m_sessions[connectionId];
    const bool confirmedBefore = std::exchange(entry.pairing.confirmedHere, true);
    if (!entry.session->isTrusted()) {
        entry.session->setTrusted(true);
        m_.transport.admit(connectionId);
    }
    // Whatever this side seals tells the peer that its user confirmed. The request goes first
    // and alone: the store would be dropped by a peer whose user has not confirmed yet, so it
    // goes as the pairing completes, and a peer that has confirmed answers with its own at once.
    if (!confirmedBefore && !m_previousReleasePairing)
        startDetached(sendEncrypted(connectionId, QStringLiteral("sync_request"), std::nullopt), lanLog());
    if (entry.pairing.confirmedThere || entry.pairing.finishing) {
        auto finishing = finishPairing(connectionId);
        const bool paired = co_await finishing;
        if (!self || !paired) co_return false;
    }
    if (m_previousReleasePairing) sendSnapshot(connectionId, Outgoing::fullThenRequest);
    co_return true;
}

QCoro::Task<> LanSyncService::refusePairing(LanPairing pairing) {
    const auto self = m_lifetime.watch();
    if (!holdsPairing(pairing)) co_return;
    const Entry &entry = m_sessions[pairing.connectionId];
    // Trusted from the store, not by this pairing: the device is paired already.
    const bool pairedBefore = entry.session->isTrusted() && !entry.pairing.confirmedHere;
    if (!pairedBefore && !entry.pairing.finishing && !entry.pairing.outcome)
        co_return sayUnpairedAndClose(pairing.connectionId);
    if (!pairedBefore) {
        // The peer's confirmation came first and completes the pairing: it is undone.
        auto settling = settledOf(pairing.connectionId);
        const PairingOutcome outcome = co_await settling;
        if (!self || outcome != PairingOutcome::paired) co_return;
    }
    auto revoking = revokeDevice(pairing.deviceId);
    co_await revoking;
}

QCoro::Task<PairingOutcome> LanSyncService::pairingSettled(LanPairing pairing) {
    if (!holdsPairing(pairing)) co_return PairingOutcome::ended;
    auto settling = settledOf(pairing.connectionId);
    co_return co_await settling;
}

bool LanSyncService::holdsPairing(const LanPairing &pairing) const {
    auto current = pairingOf(pairing.connectionId);
    return current && current->deviceId == pairing.deviceId &&
           current->peerStaticPublicKey == pairing.peerStaticPublicKey;
}

bool LanSyncService::awaitsPeer(const QString &connectionId) const {
    auto entry = m_sessions.find(connectionId);
    return entry != m_sessions.end() && entry->second.pairing.confirmedHere && !entry->second.pairing.outcome;
}

QCoro::Task<bool> LanSyncService::finishPairing(QString connectionId) {
    const auto self = m_lifetime.watch();
    auto entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end() || !entry->second.session) co_return false;
    if (entry->second.pairing.outcome) co_return *entry->second.pairing.outcome == PairingOutcome::paired;
    if (entry->second.pairing.finishing) {
        auto settling = settledOf(connectionId);
        co_return co_await settling == PairingOutcome::paired;
    }
    entry->second.pairing.finishing = true;
    const quint64 serial = entry->second.serial;
    const LanSession &session = *entry->second.session;
    const QString deviceId = session.deviceId().value_or(QString());
    auto adding = m_.trusted.add(
        TrustedDevice{.deviceId = deviceId,
                      .name = session.deviceName().value_or(QString()),
                      .publicKey = base64(session.peerStaticPublicKey().value_or(QByteArray()))});
    auto added = co_await adding;
    if (!self) co_return false;
    entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end() || entry->second.serial != serial) {
        // Closed while it was stored: both had confirmed, so the pairing stands if it was stored,
        // and is used at the next connection.
        auto waiters = m_storing.take(serial);
        for (auto &waiter : waiters)
            m_settled.push_back([waiter = std::move(waiter), added = bool(added)] {
                waiter(added ? PairingOutcome::paired : PairingOutcome::ended);
            });
        if (!waiters.empty())
            QMetaObject::invokeMethod(
                this, [this] { deliverSettled(); }, Qt::QueuedConnection);
        if (added) notifyPeerCount();
        co_return bool(added);
    }
    if (!added) {
        lanLog().error(u"Failed to store the paired device", added.error().message());
        // The peer trusts this device by now: told, it forgets it again.
        sayUnpairedAndClose(connectionId);
        co_return false;
    }
    trustSession(connectionId, true);
    settlePairing(m_sessions[connectionId], PairingOutcome::paired);
    // Both users confirmed: the peer takes this store now, while its own comes the other way.
    if (!m_previousReleasePairing) sendSnapshot(connectionId, Outgoing::full);
    co_return true;
}

QCoro::Task<PairingOutcome> LanSyncService::settledOf(QString connectionId) {
    auto entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end()) co_return PairingOutcome::ended;
    if (entry->second.pairing.outcome) co_return *entry->second.pairing.outcome;
    auto waiting = platformCall<PairingOutcome>([&](PlatformCallback<PairingOutcome> done) {
        entry->second.pairing.waiters.push_back([done](PairingOutcome outcome) { done(outcome); });
    });
    auto settled = co_await waiting;
    co_return settled ? *settled : PairingOutcome::ended;
}

void LanSyncService::settlePairing(Entry &entry, PairingOutcome outcome) {
    if (entry.pairing.outcome) return;
    entry.pairing.outcome = outcome;
    entry.pairing.finishing = false;
    auto waiters = std::exchange(entry.pairing.waiters, {});
    if (waiters.empty()) return;
    // From the event loop: a waiter may act on this service, which is in the middle of a change.
    for (auto &waiter : waiters)
        m_settled.push_back([waiter = std::move(waiter), outcome] { waiter(outcome); });
    QMetaObject::invokeMethod(
        this, [this] { deliverSettled(); }, Qt::QueuedConnection);
}

void LanSyncService::settleOnClose(Entry &entry) {
    // The device is being stored: the store's answer decides (finishPairing).
    if (entry.pairing.finishing && !entry.pairing.outcome) {
        m_storing.insert(entry.serial, std::exchange(entry.pairing.waiters, {}));
        return;
    }
    settlePairing(entry, entry.pairing.refusedThere ? PairingOutcome::refused : PairingOutcome::ended);
}

void LanSyncService::deliverSettled() {
    for (auto &deliver : std::exchange(m_settled, {}))
        deliver();
}

QCoro::Task<> LanSyncService::revokeDevice(QString deviceId) {
    const auto self = m_lifetime.watch();
    auto listing = m_.trusted.all();
    const QList<TrustedDevice> devices = co_await listing;
    if (!self) co_return;
    auto removing = m_.trusted.remove(deviceId);
    auto removed = co_await removing;
    if (!self) co_return;
    m_goodAddresses.remove(deviceId);
    if (!removed) {
        lanLog().error(u"Failed to remove the trusted device", removed.error().message());
        co_return disconnectFromDevice(deviceId);
    }
    if (LanSession *session = sessionForDevice(deviceId); session && session->isTrusted()) {
        sayUnpairedAndClose(m_deviceConnections.value(deviceId));
        if (!m_pendingPairings.contains(deviceId)) m_.discovery.unfollow(deviceId);
        co_return;
    }
    disconnectFromDevice(deviceId);
    // Away now: it is told when it is next met.
    auto device = std::ranges::find(devices, deviceId, &TrustedDevice::deviceId);
    if (device == devices.end()) co_return;
    auto remembering = m_.trusted.rememberUnpaired(*device);
    auto remembered = co_await remembering;
    if (self && !remembered)
        lanLog().error(u"Failed to remember the unpaired device", remembered.error().message());
}

void LanSyncService::sayUnpairedAndClose(const QString &connectionId) {
    if (LanSession *session = sessionAt(connectionId)) {
        Json notice = Json::object();
        notice["t"] = LanProtocol::kUnpairType;
        // A few bytes, sealed here so that nothing this session still seals can follow them.
        if (auto payload = session->seal(QString::fromStdString(notice.dump())))
            m_.transport.sendMessage(
                connectionId, TcpMessage{.type = QStringLiteral("enc"), .payload = std::move(*payload)});
        session->setTrusted(false);
    }
    onConnectionClosed(connectionId);
    m_.transport.closeAfterLastWord(connectionId);
}

QCoro::Task<> LanSyncService::onUnpairNotice(QString connectionId) {
    const auto self = m_lifetime.watch();
    auto entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end() || !entry->second.session) co_return;
    LanSession *session = entry->second.session.get();
    entry->second.pairing.refusedThere = true;
    // Nothing more goes to it from here on.
    session->setTrusted(false);
    const QString deviceId = session->deviceId().value_or(QString());
    const QString key = base64(session->peerStaticPublicKey().value_or(QByteArray()));
    if (m_deviceConnections.value(deviceId) == connectionId) removeConnectedPeer(deviceId);
    // Only the device that proves the stored key takes itself off this device's list.
    auto asking = m_.trusted.isTrusted(deviceId, key);
    const bool stored = co_await asking;
    if (!self) co_return;
    if (stored) {
        auto removing = m_.trusted.remove(deviceId);
        auto removed = co_await removing;
        if (!self) co_return;
        if (!removed) lanLog().error(u"Failed to remove the trusted device", removed.error().message());
        m_goodAddresses.remove(deviceId);
        if (!m_pendingPairings.contains(deviceId)) m_.discovery.unfollow(deviceId);
    }
    // The peer closes after its notice, and may have done so meanwhile.
    if (!sessionAt(connectionId)) co_return notifyPeerCount();
    onConnectionClosed(connectionId);
    m_.transport.removePeer(connectionId);
}

QCoro::Task<bool> LanSyncService::tellIfUnpaired(QString connectionId, bool pairingPending) {
    const auto self = m_lifetime.watch();
    LanSession *session = sessionAt(connectionId);
    if (!session || !session->deviceId() || !session->peerStaticPublicKey()) co_return false;
    const QString deviceId = *session->deviceId();
    const QString key = base64(*session->peerStaticPublicKey());
    // Two connections dialled at once from both sides: the device keeps one of them, so each
    // connection open when it was told carries the notice.
    if (auto told = m_toldUnpaired.find(deviceId); told != m_toldUnpaired.end() && !pairingPending) {
        if (told->first == key && m_sessions[connectionId].serial <= told->second) {
            sayUnpairedAndClose(connectionId);
            co_return true;
        }
    }
    auto reading = m_.trusted.unpaired(deviceId);
    const std::optional<TrustedDevice> unpaired = co_await reading;
    // Pairing with it again: that pairing decides.
    if (!self || !unpaired || pairingPending) co_return false;
    if (!sessionAt(connectionId)) co_return true;
    const bool sameKey = unpaired->publicKey == key;
    if (sameKey) {
        sayUnpairedAndClose(connectionId);
        m_toldUnpaired.insert(deviceId, {key, m_nextToken});
    }
    // Told now; or it has another identity, which trusts nothing of this device's.
    auto forgetting = m_.trusted.forgetUnpaired(deviceId);
    auto forgotten = co_await forgetting;
    if (self && !forgotten)
        lanLog().error(u"Failed to forget the unpaired device", forgotten.error().message());
    if (self && !m_pendingPairings.contains(deviceId)) m_.discovery.unfollow(deviceId);
    co_return sameKey;
}
