#include "core/lan_sync/lan_sync_service.h"

#include "core/api/wire_json_codec.h"
#include "core/async/detached.h"
#include "core/clock/clock.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/lan_sync_service_internal.h"
#include "core/lan_sync/lan_worker.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "core/platform/platform_call.h"

#include <QHostAddress>

#include <algorithm>

// Every awaited task is made into a named local first: g++ 12 mishandles temporaries (such as
// by-value arguments) inside a co_await expression.

namespace {

using Json = nlohmann::ordered_json;

} // namespace

using lan_sync_service_internal::base64;
using lan_sync_service_internal::lanLog;

LanSyncService::LanSyncService(Collaborators collaborators) : m_(collaborators) {}

LanSyncService::~LanSyncService() {
    m_lifetime.end();
    // Waiters end now rather than hang on timers that die with this object.
    cancelDelays();
    for (auto &pending : std::exchange(m_pendingPairings, {}))
        if (pending.complete) pending.complete(std::nullopt);
    for (auto &[connectionId, entry] : m_sessions)
        settleOnClose(entry);
    for (auto &waiters : std::exchange(m_storing, {}))
        for (auto &waiter : waiters)
            m_settled.push_back([waiter = std::move(waiter)] { waiter(PairingOutcome::ended); });
    deliverSettled();
    m_.transport.onMessage = nullptr;
    m_.transport.onConnected = nullptr;
    m_.transport.onAccepted = nullptr;
    m_.transport.onClosed = nullptr;
    m_.discovery.onPeerFound = nullptr;
    m_.discovery.onPeerLost = nullptr;
    m_.discovery.onAddressesWithdrawn = nullptr;
}

QCoro::Task<Result<void>> LanSyncService::prewarmIdentity() {
    auto loading = m_.identity.keyPair();
    auto pair = co_await loading;
    if (!pair) co_return std::unexpected(pair.error());
    co_return Result<void>();
}

QCoro::Task<> LanSyncService::start(QString deviceId, QString deviceName, SyncMode mode) {
    if (m_running) co_return;
    const auto self = m_lifetime.watch();
    m_running = true;
    const quint64 run = ++m_run;
    m_mode = mode;
    m_deviceId = deviceId;
    m_deviceName = deviceName;
    auto pair = co_await m_.identity.keyPair();
    // A stop (sync switched off, logout) while the keyring was asked ends this start here.
    if (!self || run != m_run) co_return;
    if (!pair) {
        m_running = false;
        lanLog().error(u"Failed to start LAN sync", pair.error().message());
        co_return;
    }
    m_identity = LanIdentity{.staticKey = *pair, .deviceId = deviceId, .deviceName = deviceName};
    auto port = m_.transport.start();
    if (!port) {
        m_running = false;
        lanLog().error(u"Failed to start LAN sync", port.error());
        co_return;
    }
    m_.transport.onMessage = [this](TcpMessage frame, QString id) {
        return handleMessage(std::move(frame), id);
    };
    m_.transport.onConnected = [this](const QString &) { notifyPeerCount(); };
    m_.transport.onAccepted = [this](const QString &id) { onAccepted(id); };
    m_.transport.onClosed = [this](const QString &id) { onConnectionLost(id); };
    m_.discovery.onPeerFound = [this](const DiscoveredPeer &peer) {
        startDetached(onPeerDiscovered(peer), lanLog());
    };
    m_.discovery.onPeerLost = [this](const DiscoveredPeer &peer) {
        // Found again, it is waited for anew.
        m_awaited.remove(peer.deviceId);
        if (onPeersChanged) onPeersChanged();
    };
    m_.discovery.onAddressesWithdrawn = [this](const DiscoveredPeer &peer, const QStringList &withdrawn) {
        forgetWithdrawnAddress(peer.deviceId, withdrawn);
    };
    m_.discovery.start(deviceId, deviceName, *port);
    m_startTimers.push_back(m_.clock.singleShot(kBrowseDelay, this, [this] {
        if (m_running) m_.discovery.startDiscovery();
    }));
    m_startTimers.push_back(m_.clock.singleShot(kFirstSweepDelay, this, [this] {
        if (m_running) startDetached(syncWithTrustedPeers(), lanLog());
    }));
    scheduleSweep();
    scheduleKeepAlive();
}

void LanSyncService::scheduleSweep() {
    m_sweepTimer = m_.clock.singleShot(kSweepInterval, this, [this] {
        if (!m_running) return;
        scheduleSweep();
        startDetached(syncWithTrustedPeers(), lanLog());
    });
}

QCoro::Task<> LanSyncService::stop() {
    m_running = false;
    ++m_run;
    m_broadcastTimer.cancel();
    m_sweepTimer.cancel();
    m_connectivityTimer.cancel();
    m_keepAliveTimer.cancel();
    m_redialTimer.cancel();
    m_lostDevices.clear();
    m_links.clear();
    m_startTimers.clear();
    cancelDelays();
    for (auto &[connectionId, entry] : m_sessions)
        settleOnClose(entry);
    m_sessions.clear();
    m_deviceConnections.clear();
    m_connectedPeers.clear();
    m_connectAttempts.clear();
    m_dialed.clear();
    m_dialRotation.clear();
    m_awaited.clear();
    m_toldUnpaired.clear();
    for (auto &pending : std::exchange(m_pendingPairings, {}))
        if (pending.complete) pending.complete(std::nullopt);
    m_.transport.stop();
    m_.discovery.stop();
    co_return;
}

QCoro::Task<> LanSyncService::forgetIdentity() {
    m_.identity.forget();
    m_.trusted.forget();
    m_goodAddresses.clear();
    if (!m_running) co_return;
    const QString deviceId = m_deviceId, deviceName = m_deviceName;
    const SyncMode mode = m_mode;
    const auto self = m_lifetime.watch();
    auto stopping = stop();
    co_await stopping;
    if (!self) co_return;
    auto starting = start(deviceId, deviceName, mode);
    co_await starting;
}

void LanSyncService::onLocalChangeQueued() {
    if (!m_running || m_mode == SyncMode::cloud) return;
    m_broadcastTimer = m_.clock.singleShot(kBroadcastDelay, this, [this] { broadcastLocalChanges(); });
}

void LanSyncService::onConnectivityChanged(bool online) {
    if (!m_running || !online) return;
    m_connectivityTimer = m_.clock.singleShot(kConnectivitySettle, this, [this] {
        if (!m_running) return;
        m_.discovery.restart();
        m_connectivityTimer = m_.clock.singleShot(kConnectivitySettle, this, [this] {
            if (m_running) startDetached(syncWithTrustedPeers(), lanLog());
        });
    });
}

QCoro::Task<bool> LanSyncService::delay(std::chrono::milliseconds duration) {
    const quint64 id = m_nextDelay++;
    auto wait = platformCall<bool>([&](PlatformCallback<bool> done) {
        auto pending = m_delays.emplace(id, PendingDelay{.wake = std::move(done), .timer = {}}).first;
        pending->second.timer = m_.clock.singleShot(duration, this, [this, id] { endDelay(id, true); });
    });
    auto woke = co_await wait;
    const bool elapsed = woke && *woke;
    co_return elapsed;
}

void LanSyncService::endDelay(quint64 id, bool elapsed) {
    auto entry = m_delays.find(id);
    if (entry == m_delays.end()) return;
    PendingDelay pending = std::move(entry->second);
    m_delays.erase(entry);
    pending.wake(elapsed);
}

void LanSyncService::cancelDelays() {
    // Each waiter resumes here and ends, so no coroutine frame is left behind on a dead timer.
    for (auto &[id, pending] : std::exchange(m_delays, {})) {
        pending.timer.cancel();
        pending.wake(false);
    }
}

// --- Connections and the handshake ---------------------------------------------------------

bool LanSyncService::shouldInitiate(const QString &deviceId) const {
    return !m_deviceId.isEmpty() && m_deviceId < deviceId;
}

LanSession *LanSyncService::sessionAt(const QString &connectionId) const {
    auto entry = m_sessions.find(connectionId);
    return entry == m_sessions.end() ? nullptr : entry->second.session.get();
}

LanSession *LanSyncService::sessionForDevice(const QString &deviceId) const {
    auto connection = m_deviceConnections.find(deviceId);
    return connection == m_deviceConnections.end() ? nullptr : sessionAt(*connection);
}

std::optional<LanPairing> LanSyncService::pairingOf(const QString &connectionId) const {
    LanSession *session = sessionAt(connectionId);
    if (!session || !session->isEstablished() || !session->peerStaticPublicKey()) return std::nullopt;
    return LanPairing{.deviceId = session->deviceId().value_or(QString()),
                      .deviceName = session->deviceName().value_or(QString()),
                      .connectionId = connectionId,
                      .peerStaticPublicKey = *session->peerStaticPublicKey(),
                      .sas = session->sas().value_or(QString())};
}

LanSession *LanSyncService::current(const std::weak_ptr<LanSession> &session) const {
    auto alive = session.lock();
    if (!alive) return nullptr;
    auto entry = m_sessions.find(alive->connectionId());
    return entry != m_sessions.end() && entry->second.session == alive ? alive.get() : nullptr;
}

void LanSyncService::armDeadline(const QString &connectionId, std::chrono::milliseconds delay,
                                 QString reason) {
    auto entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end())
        entry = m_sessions.emplace(connectionId, Entry{.serial = ++m_nextToken}).first;
    entry->second.deadline = m_.clock.singleShot(delay, this, [this, connectionId, reason] {
        LanSession *session = sessionAt(connectionId);
        if (!session || !session->isTrusted() || awaitsPeer(connectionId))
            rejectConnection(connectionId, reason);
    });
}

void LanSyncService::onAccepted(const QString &connectionId) {
    // A peer that connects and never finishes its handshake does not keep a slot.
    armDeadline(connectionId, kHandshakeDeadline, QStringLiteral("handshake timed out"));
}

QCoro::Task<std::optional<X25519KeyPair>> LanSyncService::ephemeralKeyFor(QString connectionId) {
    const auto self = m_lifetime.watch();
    // The connection may already be gone (closed by the peer before this step ran).
    auto opened = m_sessions.find(connectionId);
    if (opened == m_sessions.end()) co_return std::nullopt;
    const quint64 serial = opened->second.serial;
    auto generating = runLanWork([] { return LanCrypto::generateKeyPair(); });
    auto ephemeral = co_await generating;
    if (!self || !m_running) co_return std::nullopt;
    // The connection may have closed, or given its id to a newer one, during the wait.
    auto entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end() || entry->second.serial != serial || entry->second.session)
        co_return std::nullopt;
    if (!ephemeral) {
        rejectConnection(connectionId, QStringLiteral("no ephemeral key"));
        co_return std::nullopt;
    }
    co_return std::optional<X25519KeyPair>(*ephemeral);
}

QCoro::Task<> LanSyncService::initiateHandshake(QString connectionId) {
    if (!m_identity) co_return rejectConnection(connectionId, QStringLiteral("no ephemeral key"));
    armDeadline(connectionId, kHandshakeDeadline, QStringLiteral("handshake timed out"));
    auto generating = ephemeralKeyFor(connectionId);
    auto ephemeral = co_await generating;
    if (!ephemeral || !m_identity) co_return;
    auto &entry = m_sessions[connectionId];
    entry.session = std::make_shared<LanSession>(connectionId, LanRole::initiator, *m_identity, *ephemeral);
    m_.transport.sendMessage(connectionId, entry.session->hello());
}

QCoro::Task<> LanSyncService::handleMessage(TcpMessage frame, QString connectionId) {
    if (!m_running) co_return;
    if (frame.type == u"enc") {
        auto handling = onEncrypted(std::move(frame.payload), connectionId);
        co_await handling;
        co_return;
    }
    if (frame.type != u"hs1" && frame.type != u"hs2" && frame.type != u"hs3" && frame.type != u"hs_confirm")
        co_return;
    auto entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end() || !entry->second.session) {
        if (frame.type != u"hs1" || !m_identity) co_return;
        if (entry == m_sessions.end())
            armDeadline(connectionId, kHandshakeDeadline, QStringLiteral("handshake timed out"));
        auto generating = ephemeralKeyFor(connectionId);
        auto ephemeral = co_await generating;
        if (!ephemeral || !m_identity) co_return;
        m_sessions[connectionId].session =
            std::make_shared<LanSession>(connectionId, LanRole::responder, *m_identity, *ephemeral);
    }
    auto stepping = runHandshakeStep(m_sessions[connectionId].session, std::move(frame));
    co_await stepping;
}

QCoro::Task<> LanSyncService::runHandshakeStep(std::shared_ptr<LanSession> session, TcpMessage frame) {
    const auto self = m_lifetime.watch();
    const QString connectionId = session->connectionId();
    auto step = session->receive(frame);
    if (step.derivation) {
        std::weak_ptr<LanSession> waiting = session;
        session.reset();
        auto deriving = runLanWork(*step.derivation);
        auto keys = co_await deriving;
        LanSession *still = self ? current(waiting) : nullptr;
        if (!still || !m_running) co_return;
        step = still->derived(std::move(keys));
    }
    for (const auto &reply : step.send)
        m_.transport.sendMessage(connectionId, reply);
    if (step.rejection) co_return rejectConnection(connectionId, *step.rejection);
    if (!step.established) co_return;
    auto establishing = onSessionEstablished(connectionId);
    co_await establishing;
}

QCoro::Task<> LanSyncService::onSessionEstablished(QString connectionId) {
    const auto self = m_lifetime.watch();
    LanSession *session = sessionAt(connectionId);
    if (!session || !session->deviceId()) co_return;
    const QString deviceId = *session->deviceId();
    const QString key = base64(*session->peerStaticPublicKey());
    auto asking = m_.trusted.isTrusted(deviceId, key);
    const bool trusted = co_await asking;
    if (!self) co_return;
    auto knowing = m_.trusted.isKnownDevice(deviceId);
    const bool known = co_await knowing;
    if (!self || !m_running || !(session = sessionAt(connectionId))) co_return;
    const bool pairingPending = m_pendingPairings.contains(deviceId);

    if (trusted) {
        if (!trustSession(connectionId, false)) co_return;
        completePairing(deviceId, connectionId);
        sendSnapshot(connectionId, Outgoing::full);
        co_return;
    }
    if (known && !pairingPending) {
        lanLog().warning(QStringLiteral("Key mismatch for known device ") + deviceId +
                         QStringLiteral(" — rejecting"));
        co_return rejectConnection(connectionId, QStringLiteral("static key mismatch"));
    }
    auto telling = tellIfUnpaired(connectionId, pairingPending);
    const bool told = co_await telling;
    if (!self || told || !m_running || !(session = sessionAt(connectionId))) co_return;
    // Untrusted, ready for pairing: it never takes the place of a trusted session of that id.
    LanSession *holder = sessionForDevice(deviceId);
    if (!holder || !holder->isTrusted()) m_deviceConnections.insert(deviceId, connectionId);
    // The peer's user may confirm first and send its snapshot at once: that frame is ignored here
    // anyway, and this side's confirmation asks for it again.
    m_.transport.skipOversizeLines(connectionId);
    m_.transport.holdForPairing(connectionId);
    m_sessions[connectionId].waitsToPair = true;
    armDeadline(connectionId, kUntrustedLifetime, QStringLiteral("pairing window closed"));
    completePairing(deviceId, connectionId);
    limitUntrustedSessions();
    if (onPeersChanged) onPeersChanged();
}

void LanSyncService::limitUntrustedSessions() {
    // Strangers may wait to be paired, but only a few at once: the oldest gives way, unless the
    // user is pairing with it right now. A session whose lookup has not answered is no stranger yet.
    std::vector<std::pair<quint64, QString>> waiting;
    for (const auto &[connectionId, entry] : m_sessions) {
        const LanSession *session = entry.session.get();
        if (!entry.waitsToPair || !session || session->isTrusted()) continue;
        auto pending = m_pendingPairings.find(session->deviceId().value_or(QString()));
        if (pending != m_pendingPairings.end() && pending->connectionId == connectionId) continue;
        waiting.emplace_back(entry.serial, connectionId);
    }
    if (waiting.size() <= size_t(kMaxUntrustedSessions)) return;
    std::ranges::sort(waiting);
    for (size_t i = 0; i < waiting.size() - size_t(kMaxUntrustedSessions); ++i)
        rejectConnection(waiting[i].second, QStringLiteral("too many sessions waiting to be paired"));
}

bool LanSyncService::trustSession(const QString &connectionId, bool pairedNow) {
    LanSession *session = sessionAt(connectionId);
    if (!session) return false;
    const QString deviceId = *session->deviceId();
    // One connection per device, the same one on both sides, silently: the other gives way.
    const QString older = m_deviceConnections.value(deviceId);
    if (!older.isEmpty() && older != connectionId) {
        if (!pairedNow && keepsOlder(older, connectionId)) {
            dropQuietly(connectionId);
            return false;
        }
        dropQuietly(older);
    }
    m_deviceConnections.insert(deviceId, connectionId);
    session->setTrusted(true);
    Entry &entry = m_sessions[connectionId];
    entry.deadline.cancel();
    entry.trustedAt = m_.clock.now();
    m_.transport.admit(connectionId);
    m_awaited.remove(deviceId);
    m_dialRotation.remove(deviceId);
    if (auto dialed = m_dialed.find(connectionId); dialed != m_dialed.end())
        m_goodAddresses.insert(deviceId, GoodAddress{dialed->host, dialed->port, m_.clock.now()});
    setConnectedPeer(deviceId,
                     session->deviceName().value_or(QString()).isEmpty() ? deviceId : *session->deviceName());
    notifyPeerCount();
    return true;
}

bool LanSyncService::dialledByFirst(const QString &connectionId) const {
    const LanSession *session = sessionAt(connectionId);
    return session && session->deviceId() && session->isInitiator() == shouldInitiate(*session->deviceId());
}

bool LanSyncService::keepsOlder(const QString &older, const QString &newer) const {
    // A newer connection is the peer's answer to losing the older one, unless both were dialled
    // at once from both sides; each side sees them in its own order, so the dialler decides that.
    auto entry = m_sessions.find(older);
    if (entry == m_sessions.end() || !entry->second.session || !entry->second.session->isTrusted())
        return false;
    const QDateTime trusted = entry->second.trustedAt;
    const bool crossed = trusted.isValid() && trusted.msecsTo(m_.clock.now()) < kCrossedDialWindow.count();
    return crossed && dialledByFirst(older) && !dialledByFirst(newer);
}

void LanSyncService::completePairing(const QString &deviceId, const QString &connectionId) {
    auto pending = m_pendingPairings.find(deviceId);
    if (pending == m_pendingPairings.end() || !pending->complete) return;
    // The connection that this pairing dialled answers it; while that has not connected, so does
    // one the other device dialled (it can reach this one when this one cannot reach it).
    if (pending->connectionId && *pending->connectionId != connectionId) return;
    pending->answered = true;
    auto complete = std::exchange(pending->complete, nullptr);
    complete(pairingOf(connectionId));
}

void LanSyncService::rejectConnection(const QString &connectionId, const QString &reason) {
    lanLog().warning(QStringLiteral("Dropping connection ") + connectionId + QStringLiteral(": ") + reason);
    onConnectionClosed(connectionId);
    m_.transport.removePeer(connectionId);
}

void LanSyncService::dropQuietly(const QString &connectionId) {
    if (auto entry = m_sessions.find(connectionId); entry != m_sessions.end()) settleOnClose(entry->second);
    m_sessions.erase(connectionId);
    m_dialed.remove(connectionId);
    m_.transport.removePeer(connectionId);
}

void LanSyncService::onConnectionClosed(const QString &connectionId) {
    auto entry = m_sessions.find(connectionId);
    m_dialed.remove(connectionId);
    if (entry == m_sessions.end()) return;
    std::optional<QString> deviceId =
        entry->second.session ? entry->second.session->deviceId() : std::nullopt;
    settleOnClose(entry->second);
    m_sessions.erase(entry);
    // Only entries that point to this connection go; another connection of the device stays.
    if (deviceId && m_deviceConnections.value(*deviceId) == connectionId) {
        m_deviceConnections.remove(*deviceId);
        removeConnectedPeer(*deviceId);
    }
    notifyPeerCount();
}

void LanSyncService::disconnectFromDevice(const QString &deviceId) {
    const QString connectionId = m_deviceConnections.take(deviceId);
    removeConnectedPeer(deviceId);
    if (!connectionId.isEmpty()) dropQuietly(connectionId);
    notifyPeerCount();
}

// --- Pairing ----------------------------------------------------------------------------------

QCoro::Task<std::optional<LanPairing>> LanSyncService::startPairing(QString deviceId) {
    if (!m_running) co_return std::nullopt;
    if (LanSession *session = sessionForDevice(deviceId); session && session->isEstablished())
        co_return pairingOf(m_deviceConnections.value(deviceId));
    auto peers = m_.discovery.peers();
    auto peer = std::ranges::find(peers, deviceId, &DiscoveredPeer::deviceId);
    if (peer == peers.end()) co_return std::nullopt;

    const auto self = m_lifetime.watch();
    const quint64 token = ++m_nextToken;
    if (auto earlier = m_pendingPairings.take(deviceId); earlier.complete) earlier.complete(std::nullopt);
    m_pendingPairings.insert(deviceId, PendingPairing{.token = token});
    // Its addresses as they are now, for the attempts after the first.
    m_.discovery.follow(deviceId);
    Subscription timeout;
    auto wait =
        platformCall<std::optional<LanPairing>>([&](PlatformCallback<std::optional<LanPairing>> done) {
            m_pendingPairings[deviceId].complete = [done](std::optional<LanPairing> pairing) {
                done(std::move(pairing));
            };
            timeout = m_.clock.singleShot(kPairingWait, this,
                                          [done] { done(std::unexpected(QStringLiteral("timed out"))); });
        });
    startDetached(connectToPeerWithRetry(*peer, token), lanLog());
    auto answer = co_await wait;
    if (!self) co_return std::nullopt;
    if (auto pending = m_pendingPairings.find(deviceId);
        pending != m_pendingPairings.end() && pending->token == token)
        m_pendingPairings.erase(pending);
    if (!answer || !*answer) {
        auto knowing = m_.trusted.isKnownDevice(deviceId);
        const bool known = co_await knowing;
        if (self && !known && !m_pendingPairings.contains(deviceId)) m_.discovery.unfollow(deviceId);
    }
    if (!answer) {
        lanLog().warning(QStringLiteral("Pairing handshake with ") + deviceId + QStringLiteral(" timed out"));
        co_return std::nullopt;
    }
    co_return std::optional<LanPairing>(*answer);
}

bool LanSyncService::pairingWaits(const QString &deviceId, quint64 token) const {
    auto pending = m_pendingPairings.find(deviceId);
    return pending != m_pendingPairings.end() && pending->token == token && !pending->answered;
}

QCoro::Task<QList<TrustedDevice>> LanSyncService::trustedDevices() {
    return m_.trusted.all();
}

QList<DiscoveredPeer> LanSyncService::discoveredPeers() const {
    return m_.discovery.peers();
}

// --- Connecting to trusted peers ---------------------------------------------------------------

QCoro::Task<> LanSyncService::onPeerDiscovered(DiscoveredPeer peer) {
    if (!m_running) co_return;
    if (onPeersChanged) onPeersChanged();
    auto connecting = connectIfTrusted(std::move(peer));
    co_await connecting;
}

QCoro::Task<> LanSyncService::syncWithTrustedPeers() {
    for (const DiscoveredPeer &peer : m_.discovery.peers()) {
        if (m_deviceConnections.contains(peer.deviceId)) continue;
        const auto self = m_lifetime.watch();
        auto connecting = connectIfTrusted(peer);
        co_await connecting;
        if (!self || !m_running) co_return;
    }
}

QCoro::Task<> LanSyncService::connectIfTrusted(DiscoveredPeer peer) {
    const auto self = m_lifetime.watch();
    auto knowing = m_.trusted.isKnownDevice(peer.deviceId);
    bool known = co_await knowing;
    if (!self) co_return;
    // A device unpaired here while away is met again only to be told.
    if (!known) {
        auto reading = m_.trusted.unpaired(peer.deviceId);
        known = (co_await reading).has_value();
        if (!self) co_return;
    }
    if (!m_running || !known) co_return;
    // Its addresses are followed from now on: another announcement may not be resolved for long.
    m_.discovery.follow(peer.deviceId);
    if (m_deviceConnections.contains(peer.deviceId)) co_return;
    if (!shouldInitiate(peer.deviceId) && !m_awaited.contains(peer.deviceId))
        awaitLink(peer.deviceId, m_.clock.now());
    if (!mayDial(peer)) co_return;
    if (auto loop = m_connectAttempts.find(peer.deviceId); loop != m_connectAttempts.end()) {
        loop->again = loop->again || loop->dialling;
        co_return;
    }
    startDetached(connectToPeerWithRetry(peer, std::nullopt), lanLog());
}

bool LanSyncService::mayDial(const DiscoveredPeer &peer) const {
    if (shouldInitiate(peer.deviceId)) return true;
    // The daemon announces a link-local address only of a device that has no other, and the
    // device whose id sorts first, left so, cannot reach this one at those this one has.
    const QStringList addresses = peer.addresses.isEmpty() ? QStringList{peer.host} : peer.addresses;
    const bool linkLocalOnly = std::ranges::all_of(
        addresses, [](const QString &address) { return QHostAddress(address).isLinkLocal(); });
    if (linkLocalOnly) return true;
    auto since = m_awaited.find(peer.deviceId);
    return since != m_awaited.end() && since->msecsTo(m_.clock.now()) >= kOtherSideDialWait.count();
}

QList<std::pair<QString, quint16>> LanSyncService::dialTargets(const DiscoveredPeer &peer) {
    QList<std::pair<QString, quint16>> targets;
    // An advertisement is only a hint: a recently good address of a trusted device goes first, as
    // long as the device still gives it; one no service gives now is forgotten.
    if (auto good = m_goodAddresses.find(peer.deviceId); good != m_goodAddresses.end()) {
        const bool recent =
            good->at.secsTo(m_.clock.now()) <= std::chrono::seconds(kGoodAddressMemory).count();
        if (recent && m_.discovery.gives(peer.deviceId, good->host))
            targets.append({good->host, good->port});
        else
            m_goodAddresses.erase(good);
    }
    for (const QString &address : peer.addresses.isEmpty() ? QStringList{peer.host} : peer.addresses)
        if (!targets.contains(std::pair(address, peer.port))) targets.append({address, peer.port});
    return targets;
}

QList<std::pair<QString, quint16>> LanSyncService::attemptTargets(const DiscoveredPeer &peer) {
    const auto targets = dialTargets(peer);
    if (targets.size() <= kAddressesPerAttempt) return targets;
    // A device announced at many addresses is dialled at a few each attempt, the next few the
    // next time, so that an attempt costs a bounded time and every address has its turn.
    const int from = m_dialRotation.value(peer.deviceId) % int(targets.size());
    QList<std::pair<QString, quint16>> some;
    for (int i = 0; i < kAddressesPerAttempt; ++i)
        some.append(targets[(from + i) % targets.size()]);
    m_dialRotation.insert(peer.deviceId, from + kAddressesPerAttempt);
    return some;
}

QCoro::Task<> LanSyncService::connectToPeerWithRetry(DiscoveredPeer peer,
                                                     std::optional<quint64> pairingToken) {
    const auto self = m_lifetime.watch();
    // One loop per device, whatever address it starts at; a pairing's runs beside an automatic one.
    const quint64 loop = ++m_nextToken;
    const auto endLoop = [this, deviceId = peer.deviceId, loop] {
        auto dialling = m_connectAttempts.find(deviceId);
        if (dialling != m_connectAttempts.end() && dialling->token == loop) m_connectAttempts.erase(dialling);
    };
    int attempt = 1;
    for (; attempt <= 3 && m_running; ++attempt) {
        // Answered by a connection the other device dialled: nothing more to dial.
        if (pairingToken && !pairingWaits(peer.deviceId, *pairingToken)) co_return endLoop();
        m_connectAttempts.insert(peer.deviceId, DialLoop{.token = loop, .dialling = true});
        // Each attempt dials addresses the device has then, so that one still advertised after
        // its network went (the daemon keeps it until it expires) holds nothing up.
        const QList<DiscoveredPeer> listed = m_.discovery.peers();
        const auto listedNow = std::ranges::find(listed, peer.deviceId, &DiscoveredPeer::deviceId);
        const auto targets = attemptTargets(listedNow != listed.end() ? *listedNow : peer);
        std::optional<QString> connected;
        for (const auto &[host, port] : targets) {
            auto connecting = m_.transport.connectToPeer(host, port);
            connected = co_await connecting;
            if (!self) co_return;
            if (!m_running) break;
            if (connected) {
                m_dialed.insert(*connected,
                                DialedLink{.deviceId = peer.deviceId, .host = host, .port = port});
                break;
            }
        }
        if (!m_running) break;
        if (connected) {
            endLoop();
            if (pairingToken) {
                if (!pairingWaits(peer.deviceId, *pairingToken)) {
                    // Answered meanwhile by the other device's connection.
                    m_dialed.remove(*connected);
                    m_.transport.removePeer(*connected);
                    co_return;
                }
                m_pendingPairings[peer.deviceId].connectionId = *connected;
            }
            startDetached(initiateHandshake(*connected), lanLog());
            co_return;
        }
        auto dialling = m_connectAttempts.find(peer.deviceId);
        const bool again = dialling != m_connectAttempts.end() && dialling->token == loop && dialling->again;
        if (dialling != m_connectAttempts.end() && dialling->token == loop) dialling->dialling = false;
        if (attempt < 3 && !again) {
            auto pause = delay(kRetryPause);
            const bool elapsed = co_await pause;
            // Cut short by a stop or by the service going away: whoever stopped it cleaned up.
            if (!elapsed || !self) co_return;
        }
    }
    // A stop ends every loop at once: nothing was given up.
    if (!m_running) co_return;
    endLoop();
    // A trusted device that moved is found again through discovery.
    m_goodAddresses.remove(peer.deviceId);
    lanLog().warning(
        QStringLiteral("Gave up connecting to %1 after %2 attempts").arg(peer.text()).arg(attempt - 1));
}

// --- Sealed data ------------------------------------------------------------------------------

QCoro::Task<> LanSyncService::onEncrypted(Json payload, QString connectionId) {
    const auto self = m_lifetime.watch();
    auto entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end() || !entry->second.session) co_return;
    LanSession *session = entry->second.session.get();
    // Opened even on a session this side does not trust, for what it tells about the pairing;
    // its data is taken only once this side trusts it.
    if (!session->isEstablished()) co_return;
    // The transport hands over one frame of a connection at a time, so frames open in order.
    std::weak_ptr<LanSession> waiting = entry->second.session;
    auto job = session->openJob();
    if (!job) {
        if (session->isSpent()) rejectConnection(connectionId, QStringLiteral("message counter spent"));
        co_return;
    }
    struct Opening {
        std::optional<std::uint64_t> counter;
        Json message;
    };
    auto opening = runLanWork([open = *job, payload = std::move(payload)] {
        Opening out;
        auto opened = LanSession::openDataUtf8(open, payload);
        if (!opened) return out;
        out.counter = opened->counter;
        out.message = WireJsonCodec::decode(
            std::string_view(opened->plaintext.constData(), size_t(opened->plaintext.size())));
        return out;
    });
    auto opened = co_await opening;
    if (!self || !(session = current(waiting))) co_return;
    if (!opened.counter || !session->opened(*opened.counter)) {
        lanLog().warning(QStringLiteral("Failed to open encrypted frame from ") + connectionId);
        co_return;
    }
    // A message is handled only once the one before it is written; opening it meanwhile keeps
    // the store busy while a snapshot crosses.
    if (auto order = m_sessions[connectionId].applying; order->busy) {
        auto turn = platformCall<void>([order](PlatformCallback<void> done) {
            order->waiting.push_back([done = std::move(done)] { done({}); });
        });
        co_await turn;
        if (!self || !(session = current(waiting))) co_return;
    }
    // Only a peer that trusts this session seals for it: its user has confirmed the code.
    CodePairing &pairing = m_sessions[connectionId].pairing;
    pairing.confirmedThere = true;
    Json message = std::move(opened.message);
    if (!message.is_object()) {
        lanLog().warning(u"Failed to decode decrypted frame: not a JSON object");
        co_return;
    }
    auto type = message.find("t");
    if (type == message.end() || !type->is_string()) {
        lanLog().error(u"Failed to handle decrypted frame", QStringLiteral("no type"));
        co_return;
    }
    const std::string kind = type->get<std::string>();
    // On a session paired by code, the peer's first request is part of its confirmation, read
    // or dropped here before or after this user's; the store sent as the pairing completes
    // answers it, so it does not cross twice.
    const bool byCode = pairing.confirmedHere || !session->isTrusted();
    const bool answeredByPairing = kind == "sync_request" && byCode && !m_previousReleasePairing &&
                                   !std::exchange(pairing.peerAsked, true);
    if (kind == LanProtocol::kUnpairType) {
        auto ending = onUnpairNotice(connectionId);
        co_await ending;
        co_return;
    }
    if (!session->isTrusted()) co_return;
    if (awaitsPeer(connectionId)) {
        auto finishing = finishPairing(connectionId);
        const bool paired = co_await finishing;
        if (!self || !paired || !current(waiting)) co_return;
    }
    if (kind == LanProtocol::kKeepAliveType) co_return keepAliveFrom(connectionId);
    if (kind == "sync_full" || kind == "sync_update") {
        auto data = message.find("d");
        if (data == message.end() || !data->is_object()) {
            lanLog().error(u"Failed to handle decrypted frame", QStringLiteral("no snapshot"));
            co_return;
        }
        if (data->empty()) co_return;
        noteEchoes(connectionId, *data);
        auto order = m_sessions[connectionId].applying;
        order->busy = true;
        startDetached(applyFromPeer(connectionId, std::move(*data), waiting, std::move(order)), lanLog());
    } else if (kind == "sync_request" && !answeredByPairing) {
        sendSnapshot(connectionId, Outgoing::full);
    }
}

QCoro::Task<> LanSyncService::applyFromPeer(QString connectionId, Json data,
                                            std::weak_ptr<LanSession> waiting,
                                            std::shared_ptr<ApplyInOrder> order) {
    const auto self = m_lifetime.watch();
    auto applying = m_.data.applyPeerData(std::move(data));
    auto applied = co_await applying;
    if (applied && self && current(waiting)) sendBack(connectionId, applied->keptHere);
    if (!applied) {
        lanLog().error(u"Failed to apply peer data", applied.error().message());
        if (self) askAgainLater(connectionId);
    }
    order->done();
}

QCoro::Task<bool> LanSyncService::sendEncrypted(QString connectionId, QString type,
                                                std::optional<Json> data) {
    Json message = Json::object();
    message["t"] = type.toStdString();
    if (data) message["d"] = std::move(*data);
    auto sending = sendPlaintext(connectionId, QByteArray::fromStdString(message.dump()));
    co_return co_await sending;
}

QCoro::Task<bool> LanSyncService::sendPlaintext(QString connectionId, QByteArray plaintext) {
    const auto self = m_lifetime.watch();
    auto entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end() || !entry->second.session) co_return false;
    LanSession *session = entry->second.session.get();
    if (!session->isEstablished() || !session->isTrusted()) co_return false;
    // The counter is taken here, in call order; the session lets the frame out only after every
    // frame with a lower counter, however the workers finish.
    std::weak_ptr<LanSession> waiting = entry->second.session;
    auto job = session->sealJob();
    if (!job) {
        // A new connection brings new keys and counters.
        if (session->isSpent()) rejectConnection(connectionId, QStringLiteral("message counter spent"));
        co_return false;
    }
    const std::uint64_t counter = job->counter;
    auto sealing = runLanWork(
        [seal = *job, plaintext = std::move(plaintext)] { return LanSession::sealFrame(seal, plaintext); });
    auto frame = co_await sealing;
    // A session closed meanwhile takes its queue with it; the result is dropped.
    if (!self || !(session = current(waiting))) co_return false;
    // The peer would drop a frame over its limit and close the connection.
    const bool fits = frame && frame->size() + 1 <= m_.transport.largeFrameLimit();
    if (frame && !fits)
        lanLog().error(
            QStringLiteral("A sealed message of %1 bytes is too large to send").arg(frame->size()));
    auto due = session->sealed(counter, fits ? std::move(frame) : std::nullopt);
    bool sent = fits;
    for (auto &line : due)
        sent = m_.transport.sendEncoded(connectionId, std::move(line)) && sent;
    if (!sent) co_return false;
    auto draining = m_.transport.drained(connectionId, kSendBacklog);
    const bool drained = co_await draining;
    co_return self &&drained;
}

// --- Peers shown to the user ------------------------------------------------------------------

void LanSyncService::setConnectedPeer(const QString &deviceId, const QString &name) {
    for (auto &entry : m_connectedPeers)
        if (entry.first == deviceId) {
            entry.second = name;
            return;
        }
    m_connectedPeers.append({deviceId, name});
}

void LanSyncService::removeConnectedPeer(const QString &deviceId) {
    m_connectedPeers.removeIf([&](const auto &entry) { return entry.first == deviceId; });
}

void LanSyncService::notifyPeerCount() {
    if (onPeerCountChanged) onPeerCountChanged(peerCount());
}
