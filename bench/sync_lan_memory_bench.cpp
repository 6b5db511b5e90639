// What LAN sync costs each program in memory and time, measured as a user meets it: two programs
// (this binary started twice as devices), each with its own SQLite store of 10,000 activities,
// pair over loopback, then keep in step through twenty edits. Reported per program: resident
// memory before pairing, at the peak of the exchange, 30 s after it, and after the edits.
// A second benchmark pairs two stores that both hold pictures, the users confirming some seconds
// apart, and sets what each program holds then and minutes later beside a fresh program started
// on a copy of the same merged store.
//
// The parent only orchestrates; each device is a child process driven by one command a line on
// stdin and answering one line on stdout, so that each program's figures are its own.
#include "core/api/server_data_applier.h"
#include "core/api/server_write_registry.h"
#include "core/api/sync_queue_manager.h"
#include "core/async/detached.h"
#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "core/database/daos/tags_dao.h"
#include "core/lan_sync/database_lan_snapshot.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "platform/large_blocks_returned.h"
#include "support/await_task.h"
#include "support/commanded_process.h"
#include "support/fake_mdns_facility.h"
#include "support/fake_secure_store.h"
#include "support/observed_lan_store.h"
#include "support/picture_pages.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <malloc.h>

namespace {

using bench_support::residentKb;
using bench_support::say;
using bench_support::storedWithPrefix;
using bench_support::waitFor;

using bench_support::pumpUntil;

constexpr int kActivities = 10'000;
constexpr int kEdits = 20;
constexpr auto kSettle = std::chrono::seconds(30);

// --- One device, in its own process -----------------------------------------------------------

struct Device {
    Device(QString id, const QString &path) : id(std::move(id)), database(path) {
        // Local writes reach LAN sync as in the program: through the sync queue's batches.
        queue.onQueueItemAdded = [this] { service.onLocalChangeQueued(); };
    }

    QString id;
    SystemClock clock;
    AppDatabase database;
    ServerWriteRegistry registry{clock};
    ServerDataApplier applier{database, registry, clock};
    ServerWriteRegistry queueRegistry{clock};
    SyncQueueManager queue{database.activitiesDao(),
                           database.knowledgeDao(),
                           database.syncQueueDao(),
                           database.tagsDao(),
                           database.writeNotifier(),
                           queueRegistry,
                           clock};
    DatabaseLanSnapshot snapshot{database, applier};
    FakeSecureStore store;
    LanIdentityService identity{store};
    TrustedDevicesStore trusted{store};
    FakeMdnsFacility mdns;
    PeerDiscoveryService discovery{mdns};
    TcpTransportService transport{TcpTransportLimits{
        .firstPort = 0, .lastPort = 0, .listenAddress = QHostAddress(QHostAddress::LocalHost)}};
    LanSyncService service{{discovery, transport, identity, trusted, snapshot, clock}};
    std::optional<LanPairing> pairing;
};

QCoro::Task<> obey(Device &device, QByteArray line) {
    const QList<QByteArray> words = line.trimmed().split(' ');
    const QByteArray command = words.value(0);
    const auto arg = [&](int i) { return QString::fromUtf8(words.value(i)); };
    if (command == "fill") {
        QList<ActivityModel> models = plannerActivitiesOf(device.id, arg(1).toInt());
        auto filling = device.database.activitiesDao().putAllActivities(std::move(models));
        co_await filling;
        say("filled");
    } else if (command == "pictures") {
        // One page at a time, so that making them leaves the program's memory as it was.
        QRandomGenerator random(7);
        for (int i = 0; i < bench_support::kPicturePages; ++i) {
            QByteArray picture(bench_support::kPictureBytes, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(picture.data()), bench_support::kPictureBytes / 4);
            KnowledgeItemModel page;
            page.id = device.id + QStringLiteral("-page-%1").arg(i);
            page.title = QStringLiteral("Page %1").arg(i);
            page.content =
                QStringLiteral(R"({"version":1,"blocks":[{"type":"image","id":"p%1","data":"%2"}]})")
                    .arg(i)
                    .arg(QString::fromLatin1(picture.toBase64()));
            picture = QByteArray();
            page.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
            page.updatedAt = page.createdAt;
            page.version = 1;
            auto filling = device.database.knowledgeDao().put(std::move(page));
            co_await filling;
        }
        say("pictures");
    } else if (command == "previous-release") {
        device.service.pairAsPreviousReleaseForTests();
        say("previous-release");
    } else if (command == "start") {
        auto starting = device.service.start(device.id, device.id, SyncMode::lan);
        co_await starting;
        say("port " + QByteArray::number(*device.transport.port()));
    } else if (command == "see") {
        MdnsService found{.name = arg(1),
                          .type = "_tarnel._tcp",
                          .port = quint16(arg(2).toUInt()),
                          .addresses = {"127.0.0.1"}};
        found.attributes.insert(QStringLiteral("did"), arg(1));
        device.mdns.play(MdnsFacility::EventKind::resolved, found);
        say("seen");
    } else if (command == "pair") {
        auto pairing = device.service.startPairing(arg(1));
        device.pairing = co_await pairing;
        say(device.pairing ? "code " + device.pairing->sas.toUtf8() : QByteArray("code none"));
    } else if (command == "confirm") {
        auto confirming = device.service.confirmPairing(*device.pairing);
        const bool confirmed = co_await confirming;
        say(confirmed ? "confirmed" : "refused");
    } else if (command == "count") {
        auto counting = storedWithPrefix(device.database, "activities", arg(1));
        const qint64 rows = co_await counting;
        say("count " + QByteArray::number(rows));
    } else if (command == "pages") {
        auto counting = storedWithPrefix(device.database, "knowledge_items", arg(1));
        const qint64 rows = co_await counting;
        say("pages " + QByteArray::number(rows));
    } else if (command == "edit") {
        auto reading = device.database.activitiesDao().getActivity(arg(1));
        auto row = co_await reading;
        if (!row || !*row) co_return say("edit failed");
        ActivityModel model = **row;
        model.title = arg(2);
        model.updatedAt = device.clock.now();
        model.version = model.version.value_or(1) + 1;
        auto writing = device.database.activitiesDao().putActivity(std::move(model));
        auto written = co_await writing;
        say(written ? "edited" : "edit failed");
    } else if (command == "title") {
        auto reading = device.database.activitiesDao().getActivity(arg(1));
        auto row = co_await reading;
        say("title " + (row && *row ? (*row)->title.toUtf8() : QByteArray()));
    } else if (command == "received") {
        // Every byte taken from the sockets of its connections.
        quint64 bytes = 0;
        for (const QString &connection : device.transport.connectionIds())
            if (auto signs = device.transport.linkSigns(connection)) bytes += signs->bytesReceived;
        say("received " + QByteArray::number(bytes));
    } else if (command == "save") {
        // A copy of the store as it is now, for a fresh program to start on.
        auto saving = device.database.run([path = arg(1)](DbSession &session) -> DbResult<bool> {
            auto statement = session.sql().prepare("VACUUM INTO ?");
            if (!statement) return std::unexpected(statement.error());
            statement->bindText(1, path);
            if (auto ran = statement->run(); !ran) return std::unexpected(ran.error());
            return true;
        });
        auto saved = co_await saving;
        say(saved ? "saved" : "save failed");
    } else if (command == "load") {
        // Every row read once, as a program does that has sent its whole store to a peer.
        std::unique_ptr<LanSnapshotReader> reader = device.snapshot.readAll();
        qint64 rows = 0;
        for (;;) {
            auto reading = reader->next();
            auto batch = co_await reading;
            if (!batch || !*batch) break;
            rows += qint64((*batch)->rows.size());
        }
        say("loaded " + QByteArray::number(rows));
    } else if (command == "heap") {
        // What the allocator holds: in use, free in its heaps, and mapped on its own (MB).
        const struct mallinfo2 info = mallinfo2();
        const auto mb = [](size_t bytes) { return QByteArray::number(double(bytes) / 1048576.0, 'f', 1); };
        say("heap " + mb(info.uordblks + info.hblkhd) + ' ' + mb(info.fordblks) + ' ' + mb(info.hblkhd));
    } else if (command == "exit-now") {
        // Ends here, holding everything it holds: a heap profiler reports that as not freed.
        std::fflush(stdout);
        std::exit(0);
    } else if (command == "peers") {
        say("peers " + QByteArray::number(device.service.peerCount()));
    } else if (command == "rss") {
        const auto [now, peak] = residentKb();
        say("rss " + QByteArray::number(now) + ' ' + QByteArray::number(peak));
    } else if (command == "cpu") {
        // Seconds of processor time the program has used, on all its threads.
        timespec used{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
        say("cpu " + QByteArray::number(double(used.tv_sec) + double(used.tv_nsec) / 1e9, 'f', 2));
    } else if (command == "reset-peak") {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        const bool reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
        say(reset ? "reset" : "reset failed");
    } else if (command == "quit") {
        auto stopping = device.service.stop();
        co_await stopping;
        QCoreApplication::quit();
    }
}

int runDevice(const QString &id, const QString &store) {
    QTemporaryDir dir;
    Device device(id, store.isEmpty() ? dir.filePath(id + QStringLiteral(".sqlite")) : store);
    return bench_support::obeyLinesFromStdin(
        [&device](QByteArray line) { return obey(device, std::move(line)); }, QStringLiteral("Device"));
}

// --- The parent: two programs and what they say ----------------------------------------------

// A device with a store of its own, new, or the given one.
class DeviceProcess : public bench_support::CommandedProcess {
public:
    explicit DeviceProcess(const QString &id, const QString &store = QString())
        : CommandedProcess(id, store.isEmpty() ? QStringList{QStringLiteral("--lan-device"), id}
                                               : QStringList{QStringLiteral("--lan-device"), id, store}) {}
    qint64 count(const QString &prefix) { return word("count " + prefix.toUtf8(), 1).toLongLong(); }
    qint64 pages(const QString &prefix) { return word("pages " + prefix.toUtf8(), 1).toLongLong(); }
};

// Both started and each showing the other's code.
void showCodes(DeviceProcess &a, DeviceProcess &b) {
    const QByteArray portA = a.ask("start").split(' ').value(1);
    const QByteArray portB = b.ask("start").split(' ').value(1);
    // Discovery browses once its delay after the start has passed.
    QThread::msleep(2000);
    a.ask("see b " + portB);
    b.ask("see a " + portA);
    if (b.ask("pair a") == "code none" || a.ask("pair b") == "code none") qFatal("no pairing code");
}

void pair(DeviceProcess &a, DeviceProcess &b) {
    showCodes(a, b);
    a.send("confirm");
    b.send("confirm");
    const QByteArray onA = a.answer(), onB = b.answer();
    if (onA != "confirmed" || onB != "confirmed")
        qFatal("pairing not confirmed: %s / %s", onA.constData(), onB.constData());
}

// Pairing two programs with 10,000 activities each, then twenty edits while paired (ten made on
// each side, each waited for on the other). Figures in MB per program and seconds.
void BM_PairAndEditMemory(benchmark::State &state) {
    const bool pictures = state.range(0) == 1;
    for (auto _ : state) {
        DeviceProcess a(QStringLiteral("a")), b(QStringLiteral("b"));
        a.ask("fill " + QByteArray::number(kActivities));
        b.ask("fill " + QByteArray::number(kActivities));
        if (pictures) a.ask("pictures");
        QThread::sleep(2);
        const auto [beforeA, unusedA] = a.resident();
        const auto [beforeB, unusedB] = b.resident();
        a.ask("reset-peak");
        b.ask("reset-peak");

        QElapsedTimer pairing;
        pairing.start();
        pair(a, b);
        if (!waitFor(
                [&] {
                    return a.count("b-") == kActivities && b.count("a-") == kActivities &&
                           (!pictures || b.pages("a-") == bench_support::kPicturePages);
                },
                std::chrono::minutes(5)))
            return state.SkipWithError("the stores never held every row");
        const double pairSeconds = double(pairing.elapsed()) / 1000.0;
        QThread::sleep(std::chrono::seconds(kSettle).count());
        const auto [afterA, peakA] = a.resident();
        const auto [afterB, peakB] = b.resident();

        std::vector<double> editMs;
        for (int i = 0; i < kEdits; ++i) {
            DeviceProcess &editor = i % 2 ? b : a;
            DeviceProcess &other = i % 2 ? a : b;
            const QByteArray row =
                editor.name.toUtf8() + "-activity-" + QByteArray::number(100 + i).rightJustified(6, '0');
            const QByteArray title = "Edited-" + QByteArray::number(i);
            QElapsedTimer crossing;
            crossing.start();
            if (editor.ask("edit " + row + ' ' + title) != "edited")
                return state.SkipWithError("edit failed");
            if (!waitFor([&] { return other.ask("title " + row) == "title " + title; },
                         std::chrono::minutes(2)))
                return state.SkipWithError("an edit never crossed");
            editMs.push_back(double(crossing.elapsed()));
            QThread::sleep(1);
        }
        QThread::sleep(5);
        const auto [editedA, unusedPeakA] = a.resident();
        const auto [editedB, unusedPeakB] = b.resident();
        std::ranges::sort(editMs);

        state.counters["a_before_MB"] = beforeA;
        state.counters["a_peak_MB"] = peakA;
        state.counters["a_after30s_MB"] = afterA;
        state.counters["a_after_edits_MB"] = editedA;
        state.counters["b_before_MB"] = beforeB;
        state.counters["b_peak_MB"] = peakB;
        state.counters["b_after30s_MB"] = afterB;
        state.counters["b_after_edits_MB"] = editedB;
        state.counters["pair_s"] = pairSeconds;
        state.counters["edit_median_ms"] = editMs[editMs.size() / 2];
        state.counters["edit_max_ms"] = editMs.back();
    }
}
BENCHMARK(BM_PairAndEditMemory)->ArgName("pictures")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

constexpr auto kBetweenConfirmations = std::chrono::seconds(5);
constexpr auto kLongRest = std::chrono::minutes(5);

// Two stores of 10,000 activities and 12 pages of a 5 MiB picture each, paired as users do: A's
// user confirms, B's some seconds later. `pair_s` runs from B's confirmation until both stores
// hold every row and page of the other, and `a_cpu_s`, `b_cpu_s` are the processor time each
// used in that span, which a loaded machine changes far less than `pair_s`; `b_received_before_MB`
// is what reached B between the two confirmations. With `release:0` both programs pair as the
// previous release did (its store sent at the first confirmation), for comparison; `release:1`
// also follows memory for five minutes and then starts a fresh program on a copy of each merged
// store, which reads it once as a program does that sent it whole, for what that store costs at
// rest (MB).
void BM_PairPictureStores(benchmark::State &state) {
    const bool current = state.range(0) == 1;
    for (auto _ : state) {
        QTemporaryDir copies;
        const QString copyA = copies.filePath(QStringLiteral("a.sqlite"));
        const QString copyB = copies.filePath(QStringLiteral("b.sqlite"));
        {
            DeviceProcess a(QStringLiteral("a")), b(QStringLiteral("b"));
            for (DeviceProcess *device : {&a, &b}) {
                device->ask("fill " + QByteArray::number(kActivities));
                device->ask("pictures");
                if (!current) device->ask("previous-release");
            }
            QThread::sleep(2);
            const auto [beforeA, unusedA] = a.resident();
            const auto [beforeB, unusedB] = b.resident();
            a.ask("reset-peak");
            b.ask("reset-peak");

            showCodes(a, b);
            if (a.ask("confirm") != "confirmed") return state.SkipWithError("A's confirmation failed");
            QThread::sleep(std::chrono::seconds(kBetweenConfirmations).count());
            const double receivedBefore = b.ask("received").split(' ').value(1).toDouble() / 1048576.0;
            const auto cpuOf = [](DeviceProcess &device) {
                return device.ask("cpu").split(' ').value(1).toDouble();
            };
            const double cpuBeforeA = cpuOf(a), cpuBeforeB = cpuOf(b);
            QElapsedTimer pairing;
            pairing.start();
            if (b.ask("confirm") != "confirmed") return state.SkipWithError("B's confirmation failed");
            if (!waitFor(
                    [&] {
                        return a.count("b-") == kActivities && b.count("a-") == kActivities &&
                               a.pages("b-") == bench_support::kPicturePages &&
                               b.pages("a-") == bench_support::kPicturePages;
                    },
                    std::chrono::minutes(5)))
                return state.SkipWithError("the stores never held every row");
            const double pairSeconds = double(pairing.elapsed()) / 1000.0;
            state.counters["a_cpu_s"] = cpuOf(a) - cpuBeforeA;
            state.counters["b_cpu_s"] = cpuOf(b) - cpuBeforeB;
            const auto [pairedA, peakA] = a.resident();
            const auto [pairedB, peakB] = b.resident();
            state.counters["a_before_MB"] = beforeA;
            state.counters["b_before_MB"] = beforeB;
            state.counters["a_peak_MB"] = peakA;
            state.counters["b_peak_MB"] = peakB;
            state.counters["a_paired_MB"] = pairedA;
            state.counters["b_paired_MB"] = pairedB;
            state.counters["pair_s"] = pairSeconds;
            state.counters["b_received_before_MB"] = receivedBefore;
            if (!current) continue;

            QThread::sleep(std::chrono::seconds(kSettle).count());
            state.counters["a_after30s_MB"] = a.resident().first;
            state.counters["b_after30s_MB"] = b.resident().first;
            QThread::sleep(std::chrono::seconds(kLongRest - kSettle).count());
            state.counters["a_after5min_MB"] = a.resident().first;
            state.counters["b_after5min_MB"] = b.resident().first;
            std::fprintf(stderr, "heap (in use, free in heaps, mapped; MB): a %s, b %s\n",
                         a.ask("heap").constData(), b.ask("heap").constData());
            if (a.ask("save " + copyA.toUtf8()) != "saved" || b.ask("save " + copyB.toUtf8()) != "saved")
                return state.SkipWithError("the stores could not be copied");
        }
        if (!current) continue;
        // Each merged store in a program of its own, started anew, as the program at rest after
        // a pairing: LAN sync running, every row read once.
        for (const auto &[name, copy] : {std::pair("a", copyA), std::pair("b", copyB)}) {
            DeviceProcess fresh(QString::fromLatin1(name), copy);
            fresh.ask("start");
            if (!fresh.ask("load").startsWith("loaded ")) return state.SkipWithError("the copy did not load");
            QThread::sleep(2);
            state.counters[std::string(name) + "_fresh_MB"] = fresh.resident().first;
        }
    }
}
BENCHMARK(BM_PairPictureStores)->ArgName("release")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv) {
    // As the program does, before any thread starts.
    returnLargeBlocksToTheSystem();
    QCoreApplication application(argc, argv);
    if (argc >= 3 && std::string_view(argv[1]) == "--lan-device")
        return runDevice(QString::fromUtf8(argv[2]), argc >= 4 ? QString::fromUtf8(argv[3]) : QString());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
