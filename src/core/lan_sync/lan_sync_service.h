#pragma once

#include "core/async/lifetime.h"
#include "core/async/subscription.h"
#include "core/error/failure.h"
#include "core/lan_sync/discovered_peer.h"
#include "core/lan_sync/lan_link_watch.h"
#include "core/lan_sync/lan_session.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/sync_mode.h"
#include "core/lan_sync/trusted_device.h"
#include "core/platform/platform_result.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Clock;
class LanIdentityService;
class PeerDiscoveryService;
class TcpTransportService;
class TrustedDevicesStore;
struct TcpMessage;

// The session that a user compares codes for: pairing trusts exactly this connection's key.
struct LanPairing {
    QString deviceId;
    QString deviceName;
    QString connectionId;
    QByteArray peerStaticPublicKey;
    QString sas;

    bool operator==(const LanPairing &) const = default;
};

// How a pairing by code ended on this device.
enum class PairingOutcome {
    // Both users confirmed: the device is stored as trusted.
    paired,
    // The other device's user refused the code, or unpaired this device.
    refused,
    // The connection closed, LAN sync stopped, or the device could not be stored.
    ended,
};

// Keeps paired devices on the local network in step: runs discovery and the transport, the
// handshake on every connection, the trust decision, pairing by code, and the exchange of
// sealed snapshots with trusted peers.
class LanSyncService final : public QObject {
public:
    struct Collaborators {
        PeerDiscoveryService &discovery;
        TcpTransportService &transport;
        LanIdentityService &identity;
        TrustedDevicesStore &trusted;
        LanSnapshotSource &data;
        Clock &clock;
    };

    static constexpr std::chrono::milliseconds kBrowseDelay{1500};
    static constexpr std::chrono::milliseconds kFirstSweepDelay{4000};
    static constexpr std::chrono::milliseconds kSweepInterval{15000};
    static constexpr std::chrono::milliseconds kBroadcastDelay{500};
    static constexpr std::chrono::milliseconds kConnectivitySettle{2000};
    static constexpr std::chrono::milliseconds kPairingWait{8000};
    static constexpr std::chrono::milliseconds kRetryPause{3000};
    static constexpr std::chrono::milliseconds kHandshakeDeadline{10000};
    // How long an untrusted session waits for the other device's user to start pairing.
    static constexpr std::chrono::milliseconds kUntrustedLifetime{5 * 60 * 1000};
    // Untrusted sessions held open at once for pairing; the oldest closes for a newer one.
    static constexpr int kMaxUntrustedSessions = 2;
    // An address that carried a trusted session this recently is dialled before the others its
    // service gives, as long as its service still gives it.
    static constexpr std::chrono::minutes kGoodAddressMemory{10};
    // Addresses one attempt dials, each given up on after the dial timeout when it does not
    // answer; the next attempt goes on with the next ones.
    static constexpr int kAddressesPerAttempt = 4;
    // Of two trusted devices, the one whose id sorts first dials. The other dials a device it
    // trusts when that device has not come this long after it was found or its link was lost, or
    // at once when it sees it at link-local addresses only, where the first cannot reach it.
    static constexpr std::chrono::milliseconds kOtherSideDialWait{10000};
    // Two trusted connections with one device, the older made this recently, were dialled at once
    // from both sides: both keep the one the device whose id sorts first dialled.
    static constexpr std::chrono::milliseconds kCrossedDialWindow{30000};
    // A snapshot goes as sealed messages of about this size, so that each costs both sides a
    // bounded amount however large the store; a row larger than this goes alone.
    static constexpr qsizetype kSnapshotMessageBytes = 1024 * 1024;
    // The next message of a snapshot is sealed only once the socket holds less than this.
    static constexpr qint64 kSendBacklog = 1024 * 1024;

    // A row that cannot go to paired devices: alone it passes what one message may carry.
    struct UnsentRow {
        LanRowKind kind = LanRowKind::knowledge;
        QString id;
        QString label;

        bool operator==(const UnsentRow &) const = default;
    };
    // Each trusted session gets a sealed keep-alive this often, and its link is looked at as often
    // (LanLinkWatch says when it is dead).
    static constexpr std::chrono::milliseconds kKeepAliveInterval{5000};
    // A trusted device whose link was lost is dialled again this often, for up to
    // `kRedialWindow`, so that it is back soon after its link is; the sweep takes over then.
    static constexpr std::chrono::milliseconds kRedialInterval{3000};
    static constexpr std::chrono::minutes kRedialWindow{10};
    // A peer's message that fails to apply here is asked for again: a "sync_request" (answered
    // with every row) this long after the failure, the pause growing with each request on that
    // connection, and no more requests than pauses, so a row that never applies is not asked for
    // without end. A failure this long after the connection's previous one counts anew.
    static constexpr std::array<std::chrono::milliseconds, 3> kApplyRetryPauses{
        std::chrono::seconds(5), std::chrono::seconds(30), std::chrono::minutes(3)};
    static constexpr std::chrono::minutes kApplyFailureMemory{10};

    explicit LanSyncService(Collaborators collaborators);
    ~LanSyncService() override;

    QCoro::Task<> start(QString deviceId, QString deviceName, SyncMode mode);
    QCoro::Task<> stop();
    // Loads or makes the identity key ahead of the first start; the caller logs a failure.
    QCoro::Task<Result<void>> prewarmIdentity();
    void onLocalChangeQueued();
    // The machine's network changed. Whoever watches connectivity forwards each answer here;
    // one that reports a network restarts discovery 2 s after the last such change, then sweeps.
    void onConnectivityChanged(bool online);

    // The session to compare codes for, or none (not discovered, no session within the wait, or
    // LAN sync stopped).
    QCoro::Task<std::optional<LanPairing>> startPairing(QString deviceId);
    // This user's "Match": the session's key is trusted from now on, and the pairing completes
    // (the device stored and shown as paired, and this store sent) once the other device
    // confirmed too. False when the session is not the one established on that connection with
    // that key.
    QCoro::Task<bool> confirmPairing(LanPairing pairing);
    // This user's "Don't match", or the code dialog closed: the other device is told, and the
    // session ends. After a completed pairing it unpairs the device.
    QCoro::Task<> refusePairing(LanPairing pairing);
    // Completes when the pairing of that session ends; at once when it already has.
    QCoro::Task<PairingOutcome> pairingSettled(LanPairing pairing);
    // Forgets the device and tells it, now or when it is next met, so that it forgets this one.
    QCoro::Task<> revokeDevice(QString deviceId);
    void disconnectFromDevice(const QString &deviceId);
    // After logout or "delete all data": drops the cached identity and trusted devices and every
    // session, and starts again with what the store now holds.
    QCoro::Task<> forgetIdentity();

    QCoro::Task<QList<TrustedDevice>> trustedDevices();
    QList<DiscoveredPeer> discoveredPeers() const;
    // Device id and display name of every trusted, established session, in order.
    QList<std::pair<QString, QString>> connectedPeerNames() const { return m_connectedPeers; }
    int peerCount() const { return int(m_connectedPeers.size()); }
    bool isRunning() const { return m_running; }
    // Rows left out of what is sent to paired devices, in snapshot order; shown on the sync page.
    QList<UnsentRow> unsentRows() const;

    std::function<void(int)> onPeerCountChanged;
    std::function<void()> onPeersChanged;

    // Tests and benchmarks set this to stand in for a device of the previous release, which sends
    // its store and a request as its user confirms a pairing, whether or not the other user has.
    void pairAsPreviousReleaseForTests() { m_previousReleasePairing = true; }

private:
    // What a trusted connection still has to be sent, and what its peer has had.
    struct Outbox {
        bool sending = false;
        bool fullWanted = false;
        bool updateWanted = false;
        // A "sync_request" follows the next full snapshot.
        bool requestAfterFull = false;
        // The peer has had every row written up to this change mark; none when it may have
        // missed something and is sent every row next.
        std::optional<quint64> sentThrough;
        // The mark of a full snapshot under way: changes after it are still owed.
        std::optional<quint64> readingFrom;
        // Rows kept here against older copies the peer sent: it lacks them, whatever the marks say.
        LanRowIds keptHere;
    };
    // Where the two users' answers to a session's code stand.
    struct CodePairing {
        bool confirmedHere = false;
        // The peer sealed a frame for this session, so it trusts it: its user confirmed.
        bool confirmedThere = false;
        // The peer's first request on this session came with its confirmation; the store sent
        // as the pairing completes answers it.
        bool peerAsked = false;
        bool refusedThere = false;
        // The device is being stored; the outcome follows.
        bool finishing = false;
        std::optional<PairingOutcome> outcome;
        std::vector<std::function<void(PairingOutcome)>> waiters;
    };
    // Requests for what a peer sent and this side failed to apply.
    struct ApplyRepair {
        // At most one request waits; it answers every failure until it goes.
        Subscription request;
        bool requestDue = false;
        // Requests made for the failures since the connection's last quiet spell.
        int requests = 0;
        QDateTime lastFailure;
    };
    struct ApplyInOrder {
        bool busy = false;
        std::vector<std::function<void()>> waiting;
        void done() {
            busy = false;
            for (auto &wake : std::exchange(waiting, {}))
                wake();
        }
    };
    struct Entry {
        // Shared only so that a coroutine waiting on a worker can tell whether its session
        // survived the wait; the session never leaves this thread.
        std::shared_ptr<LanSession> session;
        Subscription deadline;
        // Tells a connection from a later one that reuses its id.
        quint64 serial = 0;
        Outbox outbox;
        // Rows this connection's peer sent (their lanRowStamp by id, per kind): once written here
        // they are not sent back unless written again.
        LanRowStamps echoes;
        // Rows sent back to the peer ("kind:id" to the stamp of the copy of its they answered): a
        // peer that sends that copy again keeps it by its own reckoning, and is not answered twice.
        QHash<QString, QByteArray> answered;
        CodePairing pairing;
        // Looked up and not trusted: a stranger waiting to be paired. Until the lookup answers,
        // which after a restart waits on the keychain, a session may still prove a paired device.
        bool waitsToPair = false;
        ApplyRepair repair;
        // The peer's message being written, if any: the next one is opened meanwhile, and handled
        // once it is written.
        std::shared_ptr<ApplyInOrder> applying = std::make_shared<ApplyInOrder>();
        QDateTime trustedAt;
    };
    enum class Outgoing { update, full, fullThenRequest };
    struct PendingPairing {
        quint64 token = 0;
        std::optional<QString> connectionId;
        std::function<void(std::optional<LanPairing>)> complete;
        bool answered = false;
    };
    struct PendingDelay {
        PlatformCallback<bool> wake;
        Subscription timer;
    };
    struct GoodAddress {
        QString host;
        quint16 port = 0;
        QDateTime at;
    };
    struct DialedLink {
        QString deviceId;
        QString host;
        quint16 port = 0;
    };
    // The dial loop under way towards a device.
    struct DialLoop {
        quint64 token = 0;
        // Dialling now; asked to dial again meanwhile, it does so without a pause, at the
        // addresses the device has then.
        bool dialling = false;
        bool again = false;
    };

    QCoro::Task<> handleMessage(TcpMessage frame, QString connectionId);
    void onAccepted(const QString &connectionId);
    QCoro::Task<> initiateHandshake(QString connectionId);
    QCoro::Task<std::optional<X25519KeyPair>> ephemeralKeyFor(QString connectionId);
    QCoro::Task<> runHandshakeStep(std::shared_ptr<LanSession> session, TcpMessage frame);
    void armDeadline(const QString &connectionId, std::chrono::milliseconds delay, QString reason);
    QCoro::Task<> onSessionEstablished(QString connectionId);
    void limitUntrustedSessions();
    void rejectConnection(const QString &connectionId, const QString &reason);
    void onConnectionClosed(const QString &connectionId);
    void dropQuietly(const QString &connectionId);
    // False when the session gave way to another of the device's connections, and is closed.
    bool trustSession(const QString &connectionId, bool pairedNow);
    // Which of two connections with one device both sides keep.
    bool keepsOlder(const QString &older, const QString &newer) const;
    bool dialledByFirst(const QString &connectionId) const;
    QCoro::Task<> onEncrypted(nlohmann::ordered_json payload, QString connectionId);
    QCoro::Task<bool> sendEncrypted(QString connectionId, QString type,
                                    std::optional<nlohmann::ordered_json> data);
    // Sealed and written in call order; false when the session is gone or the send failed.
    QCoro::Task<bool> sendPlaintext(QString connectionId, QByteArray plaintext);
    // Queues a snapshot for the connection; one connection's snapshots go one after another.
    void sendSnapshot(const QString &connectionId, Outgoing what);
    QCoro::Task<> pumpSnapshots(QString connectionId, quint64 serial);
    QCoro::Task<bool> sendRows(QString connectionId, QString type, std::unique_ptr<LanSnapshotReader> reader,
                               bool everyRow);
    // The largest plaintext whose sealed frame a peer takes.
    qsizetype largestPlaintext() const;
    void forgetSentChanges();
    void noteEchoes(const QString &connectionId, const nlohmann::ordered_json &snapshot);
    // The rows this connection's peer sent, as they stand when a read asks.
    LanHeldThere heldBy(const QString &connectionId);
    // Writes a peer's rows, then answers for the rows kept here or for a failure.
    QCoro::Task<> applyFromPeer(QString connectionId, nlohmann::ordered_json data,
                                std::weak_ptr<LanSession> waiting, std::shared_ptr<ApplyInOrder> order);
    // A message of this connection's peer failed to apply: its rows are asked for again later.
    void askAgainLater(const QString &connectionId);
    // Rows whose copy here won against the one the connection's peer sent go to that peer alone,
    // in its next update.
    void sendBack(const QString &connectionId, const LanRowIds &keptHere);
    void broadcastLocalChanges();
    QCoro::Task<> syncWithTrustedPeers();
    QCoro::Task<> onPeerDiscovered(DiscoveredPeer peer);
    QCoro::Task<> connectIfTrusted(DiscoveredPeer peer);
    QCoro::Task<> connectToPeerWithRetry(DiscoveredPeer peer, std::optional<quint64> pairingToken);
    // Where the device is dialled, in order: the address that last carried its link, if recent and
    // still given, then those its service gives.
    QList<std::pair<QString, quint16>> dialTargets(const DiscoveredPeer &peer);
    // What this attempt dials: the next few of the targets.
    QList<std::pair<QString, quint16>> attemptTargets(const DiscoveredPeer &peer);
    // This side may dial the device now (see kOtherSideDialWait).
    bool mayDial(const DiscoveredPeer &peer) const;
    // The pairing started with this token still waits for its session.
    bool pairingWaits(const QString &deviceId, quint64 token) const;
    // True once `duration` has passed; false when the service stops or dies first.
    QCoro::Task<bool> delay(std::chrono::milliseconds duration);
    void endDelay(quint64 id, bool elapsed);
    void cancelDelays();
    void scheduleSweep();
    void completePairing(const QString &deviceId, const QString &connectionId);
    // The session a user answers for is still the one established on its connection, with that
    // device and key.
    bool holdsPairing(const LanPairing &pairing) const;
    // Trusted here and waiting for the peer's confirmation.
    bool awaitsPeer(const QString &connectionId) const;
    // Stores the device once both users confirmed and sends it this store; false when the
    // pairing did not complete.
    QCoro::Task<bool> finishPairing(QString connectionId);
    QCoro::Task<PairingOutcome> settledOf(QString connectionId);
    void settlePairing(Entry &entry, PairingOutcome outcome);
    // A pairing whose session ends without an outcome ended, or was refused if the peer said so.
    void settleOnClose(Entry &entry);
    void deliverSettled();
    // The peer refused this session's code or unpaired this device.
    QCoro::Task<> onUnpairNotice(QString connectionId);
    // Tells the peer that this device does not pair with it and ends the session, leaving the
    // connection for the peer to close once it has read that.
    void sayUnpairedAndClose(const QString &connectionId);
    // A device unpaired here while away is told as soon as a session with it is established.
    QCoro::Task<bool> tellIfUnpaired(QString connectionId, bool pairingPending);
    bool shouldInitiate(const QString &deviceId) const;
    LanSession *sessionAt(const QString &connectionId) const;
    // The session if it is still the one of its connection, else null.
    LanSession *current(const std::weak_ptr<LanSession> &session) const;
    LanSession *sessionForDevice(const QString &deviceId) const;
    std::optional<LanPairing> pairingOf(const QString &connectionId) const;
    void setConnectedPeer(const QString &deviceId, const QString &name);
    void removeConnectedPeer(const QString &deviceId);
    void notifyPeerCount();
    // Liveness: keep-alives out, dead links dropped, lost devices dialled again.
    void scheduleKeepAlive();
    void keepLinksAlive();
    void keepAliveFrom(const QString &connectionId);
    void onConnectionLost(const QString &connectionId);
    // `dialledHere`: this side dialled the link that was lost, so it can reach the device.
    void redialLater(const QString &deviceId, bool dialledHere);
    // On the side that does not dial first: the device's link is waited for from `since` on.
    void awaitLink(const QString &deviceId, QDateTime since);
    void scheduleRedial();
    void redialLostDevices();
    void forgetWithdrawnAddress(const QString &deviceId, const QStringList &withdrawn);
    bool isDialling(const DiscoveredPeer &peer) const;

    Collaborators m_;
    bool m_running = false;
    // Counts starts and stops, so that a start resuming after a stop knows it is stale.
    quint64 m_run = 0;
    SyncMode m_mode = SyncMode::cloud;
    QString m_deviceId;
    QString m_deviceName;
    std::optional<LanIdentity> m_identity;
    std::map<QString, Entry> m_sessions;
    QHash<QString, QString> m_deviceConnections;
    QList<std::pair<QString, QString>> m_connectedPeers;
    QHash<QString, PendingPairing> m_pendingPairings;
    // Device id → its dial loop.
    QHash<QString, DialLoop> m_connectAttempts;
    // Connection id → where this side dialled it.
    QHash<QString, DialedLink> m_dialed;
    QHash<QString, GoodAddress> m_goodAddresses;
    // Device id → the key it was told of its unpairing under, and the last connection serial
    // given out then.
    QHash<QString, std::pair<QString, quint64>> m_toldUnpaired;
    // Device id → where the next attempt starts among its addresses.
    QHash<QString, int> m_dialRotation;
    // Device id → since when this side, which does not dial first, waits for its link.
    QHash<QString, QDateTime> m_awaited;
    Subscription m_broadcastTimer;
    Subscription m_sweepTimer;
    Subscription m_connectivityTimer;
    std::vector<Subscription> m_startTimers;
    std::map<quint64, PendingDelay> m_delays;
    quint64 m_nextDelay = 0;
    quint64 m_nextToken = 0;
    // "kind:id" of the rows too large to send, as the last reads found them.
    QHash<QString, UnsentRow> m_unsent;
    // Outcomes due to their waiters, delivered from the event loop.
    std::vector<std::function<void()>> m_settled;
    // Waiters of pairings whose connection closed while the device was being stored, by serial.
    QHash<quint64, std::vector<std::function<void(PairingOutcome)>>> m_storing;
    bool m_previousReleasePairing = false;
    LanLinkWatch m_links;
    Subscription m_keepAliveTimer;
    Subscription m_redialTimer;
    // Device id → when its link was lost, or found not to come: dialled again every few seconds.
    QHash<QString, QDateTime> m_lostDevices;
    Lifetime m_lifetime;
};
