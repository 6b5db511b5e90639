// A LAN link that dies and comes back, between two paired devices that hold 10,000 activities
// each in SQLite files: how soon each side notices, and how soon edits made meanwhile cross once
// the link is back. The link is a proxy on loopback that stops passing bytes without closing.
#include "support/await_task.h"
#include "support/linked_lan_device.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>

namespace {

using bench_support::await;
using bench_support::pumpUntil;

constexpr int kStoredActivities = 10'000;

// Iteration time: real time from the first dial across the link that is back until both edits
// made while it was down are in the other device's store (both snapshots built, sealed, sent,
// opened and applied). Counters, in seconds of the services' clock: `noticed_a`/`noticed_b`, from
// the link stalling until each side showed the other as not connected; `redial`, from the link's
// return until the dialling side dialled across it.
void BM_ReconnectAfterADeadLink(benchmark::State &state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        ManualClock clock;
        LinkedLanDevice a(QStringLiteral("a"), QStringLiteral("a"), clock, dir);
        LinkedLanDevice b(QStringLiteral("b"), QStringLiteral("b"), clock, dir);
        for (LinkedLanDevice *device : {&a, &b})
            if (!await(device->database.activitiesDao().putAllActivities(
                    device->madeActivities(kStoredActivities))))
                return state.SkipWithError("fill failed");
        await(a.start());
        await(b.start());
        if (!await(a.trusts(b)) || !await(b.trusts(a))) return state.SkipWithError("trust failed");
        StallingLink link(*b.transport.port());
        clock.advance(LanSyncService::kBrowseDelay);
        a.sees(b, link.port());
        if (!pumpUntil([&] { return a.holdsAllOf(b) && b.holdsAllOf(a); }))
            return state.SkipWithError("the first exchange never ended");
        // A session some seconds old: each side has had a keep-alive from the other.
        for (int round = 0; round < 2; ++round) {
            const int onA = a.sealedHandled(), onB = b.sealedHandled();
            clock.advance(LanSyncService::kKeepAliveInterval);
            if (!pumpUntil([&] { return a.sealedHandled() > onA && b.sealedHandled() > onB; }))
                return state.SkipWithError("no keep-alive crossed");
        }

        link.stall();
        const QDateTime stalled = clock.now();
        const QString onA = QStringLiteral("Edited on a while the link was down");
        const QString onB = QStringLiteral("Edited on b while the link was down");
        if (!await(a.edit(a.activityId(7), onA))) return state.SkipWithError("edit failed");
        std::optional<qint64> aNoticed, bNoticed;
        while ((!aNoticed || !bNoticed) && stalled.secsTo(clock.now()) < 60) {
            passSecond(clock);
            if (!aNoticed && a.service.peerCount() == 0) aNoticed = stalled.secsTo(clock.now());
            if (!bNoticed && b.service.peerCount() == 0) bNoticed = stalled.secsTo(clock.now());
        }
        if (!aNoticed || !bNoticed) return state.SkipWithError("the dead link was never noticed");
        if (!await(b.edit(b.activityId(11), onB))) return state.SkipWithError("edit failed");
        while (stalled.secsTo(clock.now()) < 60)
            passSecond(clock);

        link.resume();
        const QDateTime resumed = clock.now();
        const int dials = link.dials();
        while (link.dials() == dials && resumed.secsTo(clock.now()) < 30)
            passSecond(clock);
        if (link.dials() == dials) return state.SkipWithError("no dial once the link was back");
        QElapsedTimer elapsed;
        elapsed.start();
        int appliesOnA = -1, appliesOnB = -1;
        bool crossed = false;
        pumpUntil([&] {
            // Looked up only after a snapshot was applied.
            if (a.data.applies == appliesOnA && b.data.applies == appliesOnB) return false;
            appliesOnA = a.data.applies;
            appliesOnB = b.data.applies;
            crossed = await(a.titleOf(b.activityId(11))) == onB && await(b.titleOf(a.activityId(7))) == onA;
            return crossed;
        });
        if (!crossed) return state.SkipWithError("the edits never crossed");
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
        state.counters["noticed_a"] = double(*aNoticed);
        state.counters["noticed_b"] = double(*bNoticed);
        state.counters["redial"] = double(resumed.secsTo(clock.now()));

        await(a.service.stop());
        await(b.service.stop());
        pumpUntil([&] {
            return a.data.busy == 0 && b.data.busy == 0 &&
                   QThreadPool::globalInstance()->activeThreadCount() == 0;
        });
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ReconnectAfterADeadLink)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
