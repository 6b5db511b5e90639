// What one LAN connection costs: the handshake, sealing and opening a snapshot, finding the end of
// a large frame as its reads arrive, and the time from a local change (after its 500 ms wait) to
// the peer having applied it, over loopback.
#include "core/clock/manual_clock.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/line_framer.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "core/platform/secure_store.h"
#include "support/await_task.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMap>

#include <cstring>
#include <deque>

namespace {

using Json = nlohmann::ordered_json;
using bench_support::pumpUntil;

class MemoryStore final : public SecureStore {
public:
    void read(const QString &key, PlatformCallback<std::optional<QString>> done) override {
        done(entries.contains(key) ? std::optional<QString>(entries.value(key)) : std::nullopt);
    }
    void write(const QString &key, const QString &value, PlatformCallback<void> done) override {
        entries.insert(key, value);
        done({});
    }
    void deleteAll(PlatformCallback<void> done) override {
        entries.clear();
        done({});
    }
    QMap<QString, QString> entries;
};

class NoMdns final : public MdnsFacility {
public:
    PlatformResult<void> advertise(const MdnsService &) override { return {}; }
    void stopAdvertising() override {}
    PlatformResult<void> browse(const QString &, std::function<void(const Event &)> onEvent) override {
        m_onEvent = std::move(onEvent);
        return {};
    }
    PlatformResult<void> resolve(const MdnsService &) override { return {}; }
    void stopBrowsing() override {}
    void see(const QString &id, quint16 port) {
        MdnsService service{.name = id, .type = "_tarnel._tcp", .port = port, .addresses = {"127.0.0.1"}};
        service.attributes.insert(QStringLiteral("did"), id);
        m_onEvent(Event{EventKind::resolved, service});
    }

private:
    std::function<void(const Event &)> m_onEvent;
};

class Snapshot final : public LanSnapshotSource {
public:
    QCoro::Task<Json> collectAllLocalData() override { co_return Json(data); }
    QCoro::Task<Result<void>> applyPeerData(Json) override {
        ++applied;
        co_return Result<void>();
    }
    Json data = Json::object();
    int applied = 0;
};

struct Device {
    Device(QString id, ManualClock &clock) : id(std::move(id)), clock(clock) {}
    QString id;
    ManualClock &clock;
    MemoryStore store;
    LanIdentityService identity{store};
    TrustedDevicesStore trusted{store};
    NoMdns mdns;
    PeerDiscoveryService discovery{mdns};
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

void BM_Handshake(benchmark::State &state) {
    auto a = *LanCrypto::generateKeyPair(), b = *LanCrypto::generateKeyPair();
    for (auto _ : state) {
        LanSession initiator(QStringLiteral("i"), LanRole::initiator, {a, "device-a", "A"},
                             *LanCrypto::generateKeyPair());
        LanSession responder(QStringLiteral("r"), LanRole::responder, {b, "device-b", "B"},
                             *LanCrypto::generateKeyPair());
        std::deque<std::pair<bool, TcpMessage>> wire{{true, initiator.hello()}};
        while (!wire.empty()) {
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
        auto opened = LanSession::openPayload(key, counter++, "enc", *sealed);
        benchmark::DoNotOptimize(opened);
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_SealAndOpenSnapshot)->Arg(100)->Arg(10000);

// A 32 MiB snapshot line arriving in 64 KiB reads, as the transport's framing sees it...
constexpr qsizetype kSnapshotBytes = 32 * 1024 * 1024;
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
        LineFramer framer;
        std::vector<LineFramer::Line> lines;
        for (const QByteArray &read : reads)
            framer.append(read, lines);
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
        const int before = b.data.applied;
        a.service.onLocalChangeQueued();
        clock.advance(LanSyncService::kBroadcastDelay);
        if (!pumpUntil([&] { return b.data.applied > before; }, 20'000))
            state.SkipWithError("the change never arrived");
    }
}
BENCHMARK(BM_ChangeToPeer)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
