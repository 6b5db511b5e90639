// What a LAN pairing with pictures leaves in each program, as the program ships: two whole
// applications offscreen, each over a store of 10,000 activities and 12 pages of a 5 MiB picture,
// pair over loopback, A's user confirming first and B's 5 s later. Reported per program, in MB of
// resident memory: at rest before the pairing, at the peak, when both stores are complete, 30 s
// and 5 min later; then a fresh program is started on a copy of each merged store and measured at
// rest, for what that store costs the program by itself. `pair_s` runs from B's confirmation until
// both stores hold every row and page of the other.
//
// The parent only orchestrates; each program is a child process driven by one command a line on
// stdin and answering one line on stdout, so that each program's figures are its own.
#include "app/bootstrap/app_bootstrap.h"
#include "app/di/service_locator.h"
#include "app/shell/main_page.h"
#include "app/tarnel_app.h"
#include "core/api/auth_service.h"
#include "core/async/detached.h"
#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/platform/platform_call.h"
#include "platform/large_blocks_returned.h"
#include "platform/local_time_zone.h"
#include "support/await_task.h"
#include "support/commanded_process.h"
#include "support/fake_platform.h"
#include "support/observed_lan_store.h"
#include "support/picture_pages.h"
#include "support/store_environment.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <malloc.h>

namespace {

using bench_support::residentKb;
using bench_support::say;
using bench_support::storedWithPrefix;

// Filled into each store and also awaited: the benchmark compares each program's count of the
// other's rows with exactly this number.
constexpr int kActivities = 10'000;
constexpr auto kBetweenConfirmations = std::chrono::seconds(5);
constexpr auto kSettle = std::chrono::seconds(30);
// Counted from the end of the pairing, so it includes kSettle: the second sleep is 300 s − 30 s =
// 270 s.
constexpr auto kLongRest = std::chrono::minutes(5);

// --- The stores --------------------------------------------------------------------------------

// 10,000 activities and 12 pages of a 5 MiB picture, whose ids start with `device`.
void fill(const QString &path, const QString &device) {
    // Local, so that the database object is gone when the function returns, before a program is
    // started on the same file.
    AppDatabase database(path);
    bench_support::await(database.activitiesDao().putAllActivities(plannerActivitiesOf(device, kActivities)));
    // Fixed seeds give the same bytes on every run, and one seed per device keeps the two stores'
    // pictures different.
    QRandomGenerator random(device == u"a" ? 7 : 11);
    for (int i = 0; i < bench_support::kPicturePages; ++i) {
        // May start uninitialized because the next line overwrites it whole. The fill counts in
        // 4-byte words, so kPictureBytes has to be a multiple of 4: 5 MiB is 5,242,880 bytes, or
        // 1,310,720 words.
        QByteArray picture(bench_support::kPictureBytes, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(picture.data()), bench_support::kPictureBytes / 4);
        KnowledgeItemModel page;
        // The prefix before the dash is what the `pages a-` and `pages b-` commands count by, so a
        // changed id format has to be followed there.
        page.id = device + QStringLiteral("-page-%1").arg(i);
        page.title = QStringLiteral("Page %1 of %2").arg(i).arg(device);
        // Base64 makes 6,990,508 characters of a 5 MiB picture, about 14 MB while it is a UTF-16
        // QString. It contains no percent sign, so the inserted data cannot be taken for a
        // placeholder.
        page.content = QStringLiteral(R"({"version":1,"blocks":[{"type":"image","id":"p%1","data":"%2"}]})")
                           .arg(i)
                           .arg(QString::fromLatin1(picture.toBase64()));
        page.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
        page.updatedAt = page.createdAt;
        page.version = 1;
        // A page that is not stored ends the process here, since the later wait for exact counts
        // could not succeed.
        if (!bench_support::await(database.knowledgeDao().put(std::move(page))))
            qFatal("could not fill the store");
    }
}

// --- One program, in its own process ------------------------------------------------------------

struct Program {
    // Members are destroyed in reverse order, so the platform and the clock, which the environment
    // is built from, outlive the locator and the window.
    FakePlatform platform;
    SystemClock clock;
    ServiceLocator locator;
    QMainWindow window;
    // Carries the result of `pair` over to the later `confirm` command, which dereferences it;
    // `confirm` is therefore valid only after a `pair` that answered with a code.
    std::optional<LanPairing> pairing;
    // Set as the last step of startProgram. Commands can arrive while the start is still
    // suspended, and `ready` polls this flag to find out.
    bool started = false;
};

// The path is taken by value because the coroutine outlives the call that starts it; `program` is
// a reference and has to live until the coroutine is done.
QCoro::Task<> startProgram(Program &program, QString databasePath) {
    BootstrapEnvironment environment =
        bench_support::storeEnvironment(program.platform, program.clock, databasePath);
    // Named first: this compiler destroys temporaries of a co_await expression twice.
    auto run = AppBootstrap::run(program.locator, std::move(environment));
    // The widgets are built only after this, because TarnelApp is handed the locator that the
    // bootstrap works on.
    co_await run;
    program.window.setCentralWidget(new TarnelApp(program.locator, *program.platform.services()));
    program.window.show();
    program.started = true;
}

// Waits by a timer wrapped as an awaitable call, so the event loop keeps running and the program's
// own work goes on meanwhile; a blocking sleep would stop the very loading and syncing that is
// waited for.
QCoro::Task<> pause(int milliseconds) {
    auto waiting = platformCall<void>([milliseconds](PlatformCallback<void> done) {
        QTimer::singleShot(milliseconds, [done] { done({}); });
    });
    co_await waiting;
}

// Carries out one command line: the first word picks the branch, the rest are its arguments, split
// at single spaces. The line is taken by value because most branches suspend. `exit-now` and
// `quit` answer nothing; the other commands each answer one line through say().
QCoro::Task<> obey(Program &program, QByteArray line) {
    const QList<QByteArray> words = line.trimmed().split(' ');
    const QByteArray command = words.value(0);
    const auto arg = [&](int i) { return QString::fromUtf8(words.value(i)); };
    ServiceLocator &l = program.locator;
    if (command == "ready") {
        // At rest: the main page shown (which watches the activities and the pages), LAN sync
        // listening, and some quiet seconds for the watches to load.
        const auto mainShown = [&] {
            const auto pages = program.window.findChildren<MainPage *>();
            return std::ranges::any_of(pages, [](const MainPage *page) { return page->isVisible(); });
        };
        // `started` is tested first, so no service is asked of the locator before the bootstrap is
        // through. The port is tested too because the answer below dereferences it.
        while (!program.started || !mainShown() || !l.get<LanSyncService>().isRunning() ||
               !l.get<TcpTransportService>().port()) {
            auto waiting = pause(100);
            co_await waiting;
        }
        auto settling = pause(10000);
        co_await settling;
        auto identifying = l.get<AuthService>().getDeviceId();
        const QString id = co_await identifying;
        // Answers `ready <device id> <port>`; the parent passes words 1 and 2 on to the other
        // program's `see`.
        say("ready " + id.toUtf8() + ' ' + QByteArray::number(*l.get<TcpTransportService>().port()));
    } else if (command == "see") {
        // Takes the place of network discovery: `see <id> <port>` makes up the service record of
        // the other program at the loopback address, with its id both as the name and as the `did`
        // attribute.
        MdnsService found{.name = arg(1),
                          .type = PeerDiscoveryService::kServiceType,
                          .port = quint16(arg(2).toUInt()),
                          .addresses = {QStringLiteral("127.0.0.1")}};
        found.attributes.insert(QStringLiteral("did"), arg(1));
        LanSyncService &lan = l.get<LanSyncService>();
        // The event is played again every 100 ms until the service lists the peer, so `seen` means
        // that startPairing can be given this id. A peer already listed gets no event.
        while (!std::ranges::any_of(lan.discoveredPeers(),
                                    [&](const DiscoveredPeer &peer) { return peer.deviceId == arg(1); })) {
            program.platform.mdns.play(MdnsFacility::EventKind::resolved, found);
            auto waiting = pause(100);
            co_await waiting;
        }
        say("seen");
    } else if (command == "pair") {
        auto pairing = l.get<LanSyncService>().startPairing(arg(1));
        program.pairing = co_await pairing;
        say(program.pairing ? "code " + program.pairing->sas.toUtf8() : QByteArray("code none"));
    } else if (command == "confirm") {
        auto confirming = l.get<LanSyncService>().confirmPairing(*program.pairing);
        const bool confirmed = co_await confirming;
        say(confirmed ? "confirmed" : "refused");
    } else if (command == "count" || command == "pages") {
        // Counts by id prefix: asked of A, `count b-` gives the activities that came from B and
        // leaves out A's own.
        auto counting = storedWithPrefix(l.get<AppDatabase>(),
                                         command == "count" ? "activities" : "knowledge_items", arg(1));
        const qint64 rows = co_await counting;
        say(command + ' ' + QByteArray::number(rows));
    } else if (command == "rss") {
        const auto [now, peak] = residentKb();
        say("rss " + QByteArray::number(now) + ' ' + QByteArray::number(peak));
    } else if (command == "reset-peak") {
        // On Linux, writing 5 here sets the process's peak resident size back to its present one,
        // so that the peak read later leaves out the start-up.
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        const bool reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
        say(reset ? "reset" : "reset failed");
    } else if (command == "heap") {
        // What the allocator holds: in use, free in its heaps, and mapped on its own (MB).
        const struct mallinfo2 info = mallinfo2();
        const auto mb = [](size_t bytes) { return QByteArray::number(double(bytes) / 1048576.0, 'f', 1); };
        // uordblks leaves out the blocks mapped on their own, so hblkhd is added to get all that
        // is in use, and the third figure is part of the first: 40 MB in the heaps and 60 MB
        // mapped are reported as 100.0 in use and 60.0 mapped.
        say("heap " + mb(info.uordblks + info.hblkhd) + ' ' + mb(info.fordblks) + ' ' + mb(info.hblkhd));
    } else if (command == "save") {
        // SQLite writes a consistent, compacted copy as one file while the program still has the
        // store open; copying the file itself could miss changes still in a write-ahead log. The
        // target must not already hold a database. The closure owns the path, so it does not
        // depend on this frame.
        auto saving = l.get<AppDatabase>().run([path = arg(1)](DbSession &session) -> DbResult<bool> {
            auto statement = session.sql().prepare("VACUUM INTO ?");
            if (!statement) return std::unexpected(statement.error());
            statement->bindText(1, path);
            if (auto ran = statement->run(); !ran) return std::unexpected(ran.error());
            return true;
        });
        auto saved = co_await saving;
        say(saved ? "saved" : "save failed");
    } else if (command == "exit-now") {
        // Ends here, holding everything it holds: a heap profiler reports that as not freed.
        std::fflush(stdout);
        std::exit(0);
    } else if (command == "quit") {
        QApplication::quit();
    }
}

int runProgram(int argc, char **argv, const QString &databasePath) {
    readLocalTimeZoneOnce();
    returnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    // Declared after the QApplication, because its window is a widget: it can only exist once the
    // application does and has to go before it.
    Program program;
    program.window.resize(1280, 800);
    // These entries are set before startProgram is called, so that the start-up already finds
    // them; `ready` waits for the main page and for LAN sync to run.
    program.platform.preferences.values.insert(QStringLiteral("has_run_before"), true);
    program.platform.secureStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
    program.platform.secureStore.entries.insert(QStringLiteral("sync_mode"), QStringLiteral("lan"));
    // Runs up to its first suspension here and goes on in the event loop below. Nobody awaits it;
    // its end shows only in `started`.
    auto starting = startProgram(program, databasePath);

    const int status = bench_support::obeyLinesFromStdin(
        [&program](QByteArray line) { return obey(program, std::move(line)); }, QStringLiteral("Program"));
    // The widgets go before the services they were built over. Left to Program's destructor, the
    // central widget would be deleted only after the locator had been cleared.
    delete program.window.takeCentralWidget();
    program.locator.clear();
    return status;
}

// --- The parent: programs and what they say ------------------------------------------------------

// A program offscreen over the given store.
class ProgramProcess : public bench_support::CommandedProcess {
public:
    // The arguments lead the child's main() into its `--program` branch, with the store's path as
    // argv[2].
    ProgramProcess(const QString &name, const QString &store)
        : CommandedProcess(name, {QStringLiteral("--program"), store}, offscreen(), 30'000) {}
    void endNow() { endWith("exit-now"); }

private:
    // Static because it is called for the base class's constructor, before this object exists. It
    // adds to the inherited environment, so other variables still reach the child.
    static QProcessEnvironment offscreen() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }
};

// Everything is inside the timed loop, the filling and the long sleeps too, so the time the
// library reports is that of the whole run; the pairing is timed apart as `pair_s`. An early
// return destroys the processes and then the folder, in reverse order of declaration.
void BM_PairPictureStoresInThePrograms(benchmark::State &state) {
    // With TARNEL_BENCH_END_AT_REST set, the programs end at once 30 s after the pairing, holding
    // what they hold, for a heap profiler's report.
    const bool endAtRest = qEnvironmentVariableIsSet("TARNEL_BENCH_END_AT_REST");
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString storeA = folder.filePath(QStringLiteral("a.sqlite"));
        const QString storeB = folder.filePath(QStringLiteral("b.sqlite"));
        fill(storeA, QStringLiteral("a"));
        fill(storeB, QStringLiteral("b"));
        const QString copyA = folder.filePath(QStringLiteral("a-merged.sqlite"));
        const QString copyB = folder.filePath(QStringLiteral("b-merged.sqlite"));
        {
            // The enclosing block ends both programs before the fresh ones start, so they do not
            // compete for memory or processor time.
            ProgramProcess a(QStringLiteral("a"), storeA), b(QStringLiteral("b"), storeB);
            const QList<QByteArray> readyA = a.ask("ready").split(' '), readyB = b.ask("ready").split(' ');
            const auto [beforeA, unusedA] = a.resident();
            const auto [beforeB, unusedB] = b.resident();
            // Done after the figures at rest are read and before anything of the pairing, so the
            // peak covers the pairing alone.
            a.ask("reset-peak");
            b.ask("reset-peak");
            a.ask("see " + readyB.value(1) + ' ' + readyB.value(2));
            b.ask("see " + readyA.value(1) + ' ' + readyA.value(2));
            // The pairing is begun in both programs before either confirms. The codes are only
            // checked for being there, not compared with each other.
            if (b.ask("pair " + readyA.value(1)) == "code none" ||
                a.ask("pair " + readyB.value(1)) == "code none")
                return state.SkipWithError("no pairing code");
            // ask() waits for the answer, so A's confirmation has to return while B's is still
            // outstanding.
            if (a.ask("confirm") != "confirmed") return state.SkipWithError("A's confirmation failed");
            QThread::sleep(std::chrono::seconds(kBetweenConfirmations).count());
            QElapsedTimer pairing;
            // Started just before B confirms, so the 5 s between the confirmations are not counted
            // but B's confirmation itself is.
            pairing.start();
            if (b.ask("confirm") != "confirmed") return state.SkipWithError("B's confirmation failed");
            if (!bench_support::waitFor(
                    [&] {
                        // The counts run inside the measured programs, and the first that falls
                        // short ends the round: with A at 9,999 of B's activities, B is not asked
                        // at all. Polling every 50 ms can make `pair_s` longer by about one such
                        // interval and the queries.
                        return a.word("count b-", 1).toInt() == kActivities &&
                               b.word("count a-", 1).toInt() == kActivities &&
                               a.word("pages b-", 1).toInt() == bench_support::kPicturePages &&
                               b.word("pages a-", 1).toInt() == bench_support::kPicturePages;
                    },
                    std::chrono::minutes(5), std::chrono::milliseconds(50)))
                return state.SkipWithError("the stores never held every row");
            state.counters["pair_s"] = double(pairing.elapsed()) / 1000.0;
            // The peak is read here, so what happens during the later rests does not enter it.
            const auto [pairedA, peakA] = a.resident();
            const auto [pairedB, peakB] = b.resident();
            state.counters["a_before_MB"] = beforeA;
            state.counters["b_before_MB"] = beforeB;
            state.counters["a_peak_MB"] = peakA;
            state.counters["b_peak_MB"] = peakB;
            state.counters["a_paired_MB"] = pairedA;
            state.counters["b_paired_MB"] = pairedB;
            QThread::sleep(std::chrono::seconds(kSettle).count());
            state.counters["a_after30s_MB"] = a.resident().first;
            state.counters["b_after30s_MB"] = b.resident().first;
            // Skipped when the programs are to end at rest; the 5 min counters then hold figures
            // taken right after the 30 s ones.
            if (!endAtRest) QThread::sleep(std::chrono::seconds(kLongRest - kSettle).count());
            state.counters["a_after5min_MB"] = a.resident().first;
            state.counters["b_after5min_MB"] = b.resident().first;
            // Asked before `save`, whose own allocations would otherwise show in these figures.
            std::fprintf(stderr, "heap (in use, free in heaps, mapped; MB): a %s, b %s\n",
                         a.ask("heap").constData(), b.ask("heap").constData());
            if (a.ask("save " + copyA.toUtf8()) != "saved" || b.ask("save " + copyB.toUtf8()) != "saved")
                return state.SkipWithError("the stores could not be copied");
            // Comes last because a program told to end can answer no further command.
            if (endAtRest) {
                a.endNow();
                b.endNow();
            }
        }
        // One fresh program at a time, each ended before the next starts. Its figure is the
        // baseline: `a_after5min_MB` less `a_fresh_MB` is what A holds beyond the cost of the
        // merged store.
        for (const auto &[name, copy] : {std::pair("a", copyA), std::pair("b", copyB)}) {
            ProgramProcess fresh(QString::fromLatin1(name) + QStringLiteral("-fresh"), copy);
            // Goes through the same waiting and 10 quiet seconds as before the pairing, so the
            // figures at rest are comparable.
            fresh.ask("ready");
            state.counters[std::string(name) + "_fresh_MB"] = fresh.resident().first;
            std::fprintf(stderr, "fresh %s heap: %s\n", name, fresh.ask("heap").constData());
            if (endAtRest) fresh.endNow();
        }
    }
}
// Fixed at one iteration, as a single one already rests for over five minutes.
BENCHMARK(BM_PairPictureStoresInThePrograms)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv) {
    // The same executable is parent and child. This comes first so that a child creates its own
    // QApplication in runProgram and never reaches the benchmark library.
    if (argc > 2 && QByteArray(argv[1]) == "--program")
        return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]));
    // Has to be set before the QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
