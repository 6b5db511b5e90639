// What one LAN connection costs: the handshake, sealing and opening a snapshot, finding the end of
// a large frame as its reads arrive, the time from a local change (after its 500 ms wait) to
// the peer having applied it, and pairing two devices with 10,000 activities each, over loopback.
#include "core/clock/manual_clock.h"
#include "core/database/daos/activities_dao.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/line_framer.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "core/platform/secure_store.h"
#include "support/await_task.h"
#include "support/stored_lan_device.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstring>
#include <deque>

namespace {

using Json = nlohmann::ordered_json;
using bench_support::pumpUntil;

// Key-value store in memory. Each call runs its callback before returning, so a reader never waits
// on the event loop here. In `Device` one instance serves both the identity and the trusted-device
// service, so their entries share one map.
class MemoryStore final : public SecureStore {
public:
    void read(const QString &key, PlatformCallback<std::optional<QString>> done) override {
        // A missing key reads as nullopt, which keeps it distinct from a key stored with an empty
        // string.
        done(entries.contains(key) ? std::optional<QString>(entries.value(key)) : std::nullopt);
    }
    void write(const QString &key, const QString &value, PlatformCallback<void> done) override {
        entries.insert(key, value);
        done({});
    }
    void remove(const QString &key, PlatformCallback<void> done) override {
        entries.remove(key);
        done({});
    }
    void deleteAll(PlatformCallback<void> done) override {
        entries.clear();
        done({});
    }
    QMap<QString, QString> entries;
};

// Discovery without a network: advertising and resolving succeed and do nothing, and a peer
// appears when the benchmark calls `see`, which feeds the stored browse callback by hand.
class NoMdns final : public MdnsFacility {
public:
    PlatformResult<void> advertise(const MdnsService &) override { return {}; }
    void stopAdvertising() override {}
    PlatformResult<void> browse(const QString &, std::function<void(const Event &)> onEvent) override {
        m_onEvent = std::move(onEvent);
        return {};
    }
    PlatformResult<void> resolve(const MdnsService &) override { return {}; }
    PlatformResult<void> follow(const MdnsService &) override { return {}; }
    void unfollow(const MdnsService &) override {}
    void stopBrowsing() override {}
    // Needs an earlier `browse`: until then `m_onEvent` is empty, and calling an empty
    // std::function throws. The event arrives already resolved, with loopback and the peer's real
    // port, so no lookup has to follow.
    void see(const QString &id, quint16 port) {
        MdnsService service{.name = id, .type = "_tarnel._tcp", .port = port, .addresses = {"127.0.0.1"}};
        service.attributes.insert(QStringLiteral("did"), id);
        m_onEvent(Event{EventKind::resolved, service});
    }

private:
    std::function<void(const Event &)> m_onEvent;
};

// Stands in for the database, so that `BM_ChangeToPeer` measures sync without storage. What a peer
// sends is dropped and merely counted.
class Snapshot final : public LanSnapshotSource {
public:
    // Returns a copy, so `data` is still there for the next broadcast.
    QCoro::Task<Json> collectAllLocalData() override { co_return Json(data); }
    QCoro::Task<Result<LanApplied>> applyPeerData(Json) override {
        ++applied;
        co_return LanApplied();
    }
    Json data = Json::object();
    int applied = 0;
};

// One complete sync stack. Member order matters: `service` is built from the members above it, and
// C++ constructs in declaration order and destroys in reverse, so it comes up last and goes first.
// The clock is a reference shared by both devices and must outlive them.
struct Device {
    Device(QString id, ManualClock &clock) : id(std::move(id)), clock(clock) {}
    QString id;
    ManualClock &clock;
    MemoryStore store;
    LanIdentityService identity{store};
    TrustedDevicesStore trusted{store};
    NoMdns mdns;
    PeerDiscoveryService discovery{mdns};
    // Port 0 lets the system pick a free port, so two devices can listen in one process. The port
    // really taken is read from `transport.port()` after the start.
    TcpTransportService transport{TcpTransportLimits{
        .firstPort = 0, .lastPort = 0, .listenAddress = QHostAddress(QHostAddress::LocalHost)}};
    Snapshot data;
    LanSyncService service{{discovery, transport, identity, trusted, data, clock}};
};

Json snapshotOf(int rows) {
    Json activities = Json::array();
    for (int i = 0; i < rows; ++i)
        activities.push_back(
            {{"id", "activity-" + std::to_string(i)}, {"title", "Morning run"}, {"is_deleted", false}});
    return Json{{"activities", activities}};
}

// Runs both ends of the handshake in one thread, with no sockets. The pairs `a` and `b` are made
// once, outside the timing; the second key pair of each session is generated inside the loop and
// is part of the measured cost.
void BM_Handshake(benchmark::State &state) {
    auto a = *LanCrypto::generateKeyPair(), b = *LanCrypto::generateKeyPair();
    for (auto _ : state) {
        LanSession initiator(QStringLiteral("i"), LanRole::initiator, {a, "device-a", "A"},
                             *LanCrypto::generateKeyPair());
        LanSession responder(QStringLiteral("r"), LanRole::responder, {b, "device-b", "B"},
                             *LanCrypto::generateKeyPair());
        // Frames in flight, each with a flag for its receiver: true means the responder. The
        // initiator's hello starts it off; a reply goes back with the flag flipped, and the loop
        // ends once neither side has anything left to send.
        std::deque<std::pair<bool, TcpMessage>> wire{{true, initiator.hello()}};
        while (!wire.empty()) {
            // Moved out before the pop, which destroys the queue's element.
            auto [toResponder, frame] = std::move(wire.front());
            wire.pop_front();
            for (auto &reply : (toResponder ? responder : initiator).handle(frame).send)
                wire.emplace_back(!toResponder, std::move(reply));
        }
        benchmark::DoNotOptimize(initiator.isEstablished());
    }
}
BENCHMARK(BM_Handshake);

void BM_SealAndOpenSnapshot(benchmark::State &state) {
    const QString text = QString::fromStdString(snapshotOf(int(state.range(0))).dump());
    QByteArray key(32, 'k');
    std::uint64_t counter = 0;
    for (auto _ : state) {
        auto sealed = LanSession::sealPayload(key, counter, "enc", text);
        // Opening must use the counter the payload was sealed with, so it advances only here: the
        // first round seals and opens with 0, the next with 1.
        auto opened = LanSession::openPayload(key, counter++, "enc", *sealed);
        benchmark::DoNotOptimize(opened);
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_SealAndOpenSnapshot)->Arg(100)->Arg(10000);

// A 32 MiB snapshot line arriving in 64 KiB reads, as the transport's framing sees it...
constexpr qsizetype kSnapshotBytes = 32 * 1024 * 1024;
// 32 MiB in 64 KiB pieces makes 512 reads, with the newline as the last byte of the last one.
constexpr qsizetype kReadBytes = 64 * 1024;

QByteArray snapshotLine() {
    QByteArray line(kSnapshotBytes, 'x');
    line.back() = '\n';
    return line;
}

void BM_FrameArrival(benchmark::State &state) {
    const QByteArray line = snapshotLine();
    std::vector<QByteArray> reads;
    for (qsizetype at = 0; at < line.size(); at += kReadBytes)
        reads.push_back(line.mid(at, kReadBytes));
    for (auto _ : state) {
        // A new framer each round, so no bytes or search position carry over from the previous
        // line.
        LineFramer framer;
        std::vector<LineFramer::Line> lines;
        for (const QByteArray &read : reads)
            framer.append(read, lines);
        // The framer hands lines over without their newline, hence one byte less than was fed in.
        if (lines.size() != 1 || lines.front().size() != kSnapshotBytes - 1)
            state.SkipWithError("the frame was not found");
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * kSnapshotBytes);
}
BENCHMARK(BM_FrameArrival)->Unit(benchmark::kMillisecond);

// ...against one memchr pass over the same bytes, the least any framing can do.
void BM_FrameArrivalFloor(benchmark::State &state) {
    const QByteArray line = snapshotLine();
    for (auto _ : state) {
        const void *feed = std::memchr(line.constData(), '\n', size_t(line.size()));
        benchmark::DoNotOptimize(feed);
    }
    state.SetBytesProcessed(state.iterations() * kSnapshotBytes);
}
BENCHMARK(BM_FrameArrivalFloor)->Unit(benchmark::kMillisecond);

// From the broadcast (the 500 ms wait is over) to the peer having applied the snapshot.
void BM_ChangeToPeer(benchmark::State &state) {
    ManualClock clock;
    Device a(QStringLiteral("a"), clock), b(QStringLiteral("b"), clock);
    bench_support::await(a.service.start(a.id, a.id, SyncMode::lan));
    bench_support::await(b.service.start(b.id, b.id, SyncMode::lan));
    // Both devices run on this clock, so one step gets both browsing. It has to come before `see`,
    // which needs their callbacks.
    clock.advance(LanSyncService::kBrowseDelay);
    a.mdns.see(b.id, *b.transport.port());
    b.mdns.see(a.id, *a.transport.port());
    auto onB = bench_support::await(b.service.startPairing(a.id));
    auto onA = bench_support::await(a.service.startPairing(b.id));
    bench_support::await(a.service.confirmPairing(*onA));
    bench_support::await(b.service.confirmPairing(*onB));
    a.data.data = snapshotOf(int(state.range(0)));
    pumpUntil([&] { return a.service.peerCount() == 1; });
    for (auto _ : state) {
        // Read before the change is queued, so that an apply finishing early still counts as
        // newer.
        const int before = b.data.applied;
        a.service.onLocalChangeQueued();
        // Moves the manual clock past the wait at once, so the 500 ms add no real time to the
        // result.
        clock.advance(LanSyncService::kBroadcastDelay);
        if (!pumpUntil([&] { return b.data.applied > before; }, 20'000))
            state.SkipWithError("the change never arrived");
    }
}
BENCHMARK(BM_ChangeToPeer)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

constexpr int kStoredActivities = 10'000;

// A device on a real SQLite file, filled during construction so that its rows exist before the
// service starts.
struct StoredDevice : StoredLanDevice {
    StoredDevice(QString id, ManualClock &clock, const QTemporaryDir &dir)
        : StoredLanDevice(id, id, clock, dir) {
        if (!bench_support::await(
                database.activitiesDao().putAllActivities(madeActivities(kStoredActivities))))
            qFatal("fill failed");
    }
    void start() {
        bench_support::await(service.start(id, id, SyncMode::lan));
        countSealedFrames();
    }
};

// Pairing two devices with 10,000 activities each, until both SQLite files hold every row of
// both. Arg 0: A's user confirms, and B's once B has let A's snapshot pass unread (the time runs
// from B's confirmation); 1: the same the other way round; 2: both at once, from the two clicks.
void BM_PairStoredDevices(benchmark::State &state) {
    for (auto _ : state) {
        // Declared first, so it is destroyed last: the directory outlives the devices whose
        // database files lie in it.
        QTemporaryDir dir;
        ManualClock clock;
        StoredDevice a(QStringLiteral("a"), clock, dir), b(QStringLiteral("b"), clock, dir);
        a.start();
        b.start();
        clock.advance(LanSyncService::kBrowseDelay);
        a.sees(b);
        b.sees(a);
        auto onB = bench_support::await(b.service.startPairing(a.id));
        auto onA = bench_support::await(a.service.startPairing(b.id));
        if (!onA || !onB) return state.SkipWithError("no session");

        QElapsedTimer elapsed;
        if (state.range(0) == 2) {
            elapsed.start();
            std::optional<bool> confirmedOnA, confirmedOnB;
            // Both confirmations are started before either is waited for. Each optional stays
            // empty until its own side has answered.
            auto confirmingOnA = bench_support::awaitInto(a.service.confirmPairing(*onA), confirmedOnA);
            auto confirmingOnB = bench_support::awaitInto(b.service.confirmPairing(*onB), confirmedOnB);
            bench_support::pumpUntil([&] { return confirmedOnA && confirmedOnB; });
        } else {
            const bool aFirst = state.range(0) == 0;
            // With arg 1, `first` is B and confirms with `onB`, then `second` is A with `onA`:
            // each side confirms the pairing it started itself.
            StoredDevice &first = aFirst ? a : b, &second = aFirst ? b : a;
            bench_support::await(first.service.confirmPairing(aFirst ? *onA : *onB));
            // The first side's request, handled after its snapshot went by unread.
            if (!bench_support::pumpUntil([&] { return second.sealedHandled() == 1; }))
                return state.SkipWithError("the second side never saw the first's request");
            elapsed.start();
            bench_support::await(second.service.confirmPairing(aFirst ? *onB : *onA));
        }
        if (!bench_support::pumpUntil([&] { return a.holdsAllOf(b) && b.holdsAllOf(a); }))
            return state.SkipWithError("the stores never held every row");
        // Manual time in seconds, so 1,500,000,000 ns is reported as 1.5 s. Filling, starting and
        // stopping stay out of it.
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);

        // Answers still under way read and write the stores: they end before the stores do.
        bench_support::await(a.service.stop());
        bench_support::await(b.service.stop());
        bench_support::pumpUntil([&] {
            return a.data.busy == 0 && b.data.busy == 0 &&
                   QThreadPool::globalInstance()->activeThreadCount() == 0;
        });
        // Delivers events already posted to this thread while the devices they may concern still
        // exist.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PairStoredDevices)
    ->ArgName("order")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

// The application object comes first because Qt's event loop, which the sockets and awaited tasks
// depend on, needs it. It lives until the benchmarks have finished.
int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
