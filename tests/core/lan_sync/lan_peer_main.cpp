// One device of the two-process LAN test: a LanSyncService with the real secure store (on the
// private bus and keyring the wrapper gives it), a fixed discovery table on loopback or, given
// "--avahi", the system's daemon and every interface, and data in memory; driven by commands on
// stdin and reporting on stdout, one line each.
#include "core/clock/system_clock.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "core/platform/platform_call.h"
#include "platform/avahi_mdns_facility.h"
#include "platform/keychain_secure_store.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

#include <cstdio>

namespace {

using Json = nlohmann::ordered_json;

// Adds the newline and flushes at once. When another process drives this one, stdout is a pipe and
// would be fully buffered, so a driver waiting for a reply would not get it.
void say(const QString &line) {
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Discovery without a daemon. Services put in with add are reported to whoever browses as already
// resolved, so there is nothing to resolve or follow and those calls just succeed. Entries stay
// for the life of the object.
class TableMdns final : public MdnsFacility {
public:
    PlatformResult<void> advertise(const MdnsService &) override { return {}; }
    void stopAdvertising() override {}
    PlatformResult<void> browse(const QString &, std::function<void(const Event &)> onEvent) override {
        // Kept before the replay, so that a service added later reaches the same callback.
        m_onEvent = std::move(onEvent);
        // Reports what was added before browsing began. The table outlives stopBrowsing, so a
        // second browse reports it again.
        for (const auto &service : m_table)
            m_onEvent(Event{EventKind::resolved, service});
        return {};
    }
    PlatformResult<void> resolve(const MdnsService &) override { return {}; }
    PlatformResult<void> follow(const MdnsService &) override { return {}; }
    void unfollow(const MdnsService &) override {}
    void stopBrowsing() override { m_onEvent = nullptr; }
    void add(MdnsService service) {
        // Stored even while someone browses, for a later browse to replay. A device added again at
        // a new port is appended, not replaced.
        m_table.append(service);
        if (m_onEvent) m_onEvent(Event{EventKind::resolved, service});
    }

private:
    QList<MdnsService> m_table;
    std::function<void(const Event &)> m_onEvent;
};

// What a peer sends is printed, not merged into the snapshot, so a test sees just what arrived and
// this device's own data changes by the data command alone.
class MemorySnapshot final : public LanSnapshotSource {
public:
    QCoro::Task<Json> collectAllLocalData() override { co_return Json(snapshot); }
    QCoro::Task<Result<LanApplied>> applyPeerData(Json data) override {
        // dump() without an indent keeps the data on one line and escapes line breaks inside
        // strings, as one reply per line requires.
        say(QStringLiteral("APPLIED ") + QString::fromStdString(data.dump()));
        co_return LanApplied();
    }
    Json snapshot = Json::object();
};

// Members are built in the order they are declared, and later ones are given earlier ones:
// identity and trusted take the store, discovery takes *mdns, and service takes both of these and
// more. A new order could hand out objects not yet built; on destruction, service goes before what
// it uses.
struct Peer {
    QString id;
    QString name;
    SystemClock clock;
    KeychainSecureStore store;
    LanIdentityService identity{store};
    TrustedDevicesStore trusted{store};
    // The table, or none when the daemon finds the peers.
    TableMdns *table = nullptr;
    std::unique_ptr<MdnsFacility> mdns;
    PeerDiscoveryService discovery;
    TcpTransportService transport;
    MemorySnapshot data;
    LanSyncService service{{discovery, transport, identity, trusted, data, clock}};
    // Set by the last pair command and empty if that gave none. The commands confirm, refuse and
    // settled act on it.
    std::optional<LanPairing> pairing;

    // On loopback the port range 0 to 0 lets the system choose a free port, so several peers can
    // run on one machine; startPeer prints the one chosen.
    Peer(QString id, QString name, QString home, bool overAvahi)
        : id(std::move(id)), name(std::move(name)), store(QStringLiteral("TarnelLanPeer"), home),
          mdns(overAvahi ? std::unique_ptr<MdnsFacility>(std::make_unique<AvahiMdnsFacility>())
                         : std::make_unique<TableMdns>()),
          discovery(*mdns),
          transport(overAvahi ? TcpTransportLimits{}
                              : TcpTransportLimits{.firstPort = 0,
                                                   .lastPort = 0,
                                                   .listenAddress = QHostAddress(QHostAddress::LocalHost)}) {
        // The cast holds because mdns was made as a TableMdns on this same condition. Otherwise
        // table stays null, which is how the see command tells the two modes apart.
        if (!overAvahi) table = static_cast<TableMdns *>(mdns.get());
    }
};

QCoro::Task<> startPeer(Peer &peer) {
    auto starting = peer.service.start(peer.id, peer.name, SyncMode::lan);
    co_await starting;
    say(peer.transport.port() ? QStringLiteral("PORT %1").arg(*peer.transport.port())
                              : QStringLiteral("FAILED"));
}

// Runs as a coroutine that may still be waiting when the next line starts another, so replies need
// not come in the order of the commands. The line is taken by value because the caller's string is
// gone when the task resumes; peer must outlive the task. An unknown verb, or confirm without a
// pairing, prints nothing.
QCoro::Task<> command(Peer &peer, QString line) {
    // "see b Desk 4000" gives the id as word 1, the name as word 2 and the port as word 3; a name
    // with a space would push the port out of place.
    const QStringList words = line.split(u' ');
    const QString verb = words.value(0);
    if (verb == u"see") {
        MdnsService service{.name = words.value(2),
                            .type = PeerDiscoveryService::kServiceType,
                            .port = quint16(words.value(3).toUInt()),
                            .addresses = {QStringLiteral("127.0.0.1")}};
        service.attributes.insert(QStringLiteral("did"), words.value(1));
        // Over the daemon, only waits until it is listed.
        if (peer.table) peer.table->add(service);
        // Browsing starts a moment after LAN sync; the peer counts as seen once it is listed.
        while (!std::ranges::any_of(peer.service.discoveredPeers(), [&](const DiscoveredPeer &known) {
            return known.deviceId == words.value(1);
        })) {
            // Returns to the event loop for 100 ms between looks, since discovery makes progress
            // there. There is no deadline here; the driver sets its own.
            auto pause = platformCall<void>(
                [](PlatformCallback<void> done) { QTimer::singleShot(100, [done] { done({}); }); });
            co_await pause;
        }
        say(QStringLiteral("SEEN"));
    } else if (verb == u"pair") {
        auto pairing = peer.service.startPairing(words.value(1));
        peer.pairing = co_await pairing;
        say(QStringLiteral("CODE ") + (peer.pairing ? peer.pairing->sas : QStringLiteral("none")));
    } else if (verb == u"confirm" && peer.pairing) {
        auto confirming = peer.service.confirmPairing(*peer.pairing);
        const bool confirmed = co_await confirming;
        say(confirmed ? QStringLiteral("CONFIRMED true") : QStringLiteral("CONFIRMED false"));
    } else if (verb == u"refuse" && peer.pairing) {
        auto refusing = peer.service.refusePairing(*peer.pairing);
        co_await refusing;
        say(QStringLiteral("REFUSED"));
    } else if (verb == u"settled" && peer.pairing) {
        auto settling = peer.service.pairingSettled(*peer.pairing);
        const PairingOutcome outcome = co_await settling;
        say(QStringLiteral("SETTLED ") + (outcome == PairingOutcome::paired    ? QStringLiteral("paired")
                                          : outcome == PairingOutcome::refused ? QStringLiteral("refused")
                                                                               : QStringLiteral("ended")));
    } else if (verb == u"data") {
        // Takes the rest of the line whole after "data ", five characters, because the JSON may
        // hold spaces at which the split above has cut it.
        peer.data.snapshot = Json::parse(line.mid(5).toStdString());
        // Called after the snapshot is replaced, so that a sync it sets off collects the new data.
        peer.service.onLocalChangeQueued();
        say(QStringLiteral("CHANGED"));
    } else if (verb == u"revoke") {
        auto revoking = peer.service.revokeDevice(words.value(1));
        co_await revoking;
        say(QStringLiteral("REVOKED"));
    } else if (verb == u"trusted") {
        auto listing = peer.service.trustedDevices();
        const QList<TrustedDevice> devices = co_await listing;
        QStringList ids;
        for (const TrustedDevice &device : devices)
            ids.append(device.deviceId);
        say(QStringLiteral("TRUSTED [") + ids.join(u',') + u']');
    } else if (verb == u"listed") {
        // Where the device is listed now, if it is.
        const QList<DiscoveredPeer> listed = peer.service.discoveredPeers();
        auto found = std::ranges::find(listed, words.value(1), &DiscoveredPeer::deviceId);
        // A device that is not listed gets a dash in place of addresses, so the reply still ends
        // in a word to read.
        say(QStringLiteral("LISTED ") + words.value(1) + u' ' +
            (found != listed.end() ? found->addresses.join(u',') : QStringLiteral("-")));
    } else if (verb == u"links") {
        say(QStringLiteral("LINKS ") + peer.transport.connectionIds().join(u','));
    } else if (verb == u"wipe") {
        // The store is emptied before forgetIdentity, so the old keys are no longer there to be
        // loaded. The port is printed again because the other device needs the current one for its
        // see command.
        auto wiping =
            platformCall<void>([&](PlatformCallback<void> done) { peer.store.deleteAll(std::move(done)); });
        co_await wiping;
        auto forgetting = peer.service.forgetIdentity();
        co_await forgetting;
        say(peer.transport.port() ? QStringLiteral("WIPED %1").arg(*peer.transport.port())
                                  : QStringLiteral("FAILED"));
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The id, name and home must be given, though home may be an empty string.
    if (argc < 4) return 2;
    const bool overAvahi = argc > 4 && qstrcmp(argv[4], "--avahi") == 0;
    Peer peer(QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]), overAvahi);
    peer.service.onPeerCountChanged = [](int count) { say(QStringLiteral("PEERS %1").arg(count)); };
    auto started = startPeer(peer);

    // Holds the start of a line whose end has not been read yet.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Declared after peer, so the tasks are destroyed before the object they refer to.
    std::vector<QCoro::Task<>> running;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // Zero means the driver closed its end of the pipe, which ends the program; a read error
        // does the same.
        if (count <= 0) return app.quit();
        pending.append(chunk, count);
        // One read may bring several lines or part of one: "links\npai" runs links and leaves
        // "pai" pending.
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            running.push_back(command(peer, line));
        }
    });
    return app.exec();
}
