// Building the change set of a queue of 10,000 activities and applying a server change set of
// 10,000 rows, each beside the plain work on the same rows: a JSON parse and one batch upsert.
#include "core/api/data_transformer.h"
#include "core/api/server_data_applier.h"
#include "core/api/server_write_registry.h"
#include "core/api/sync_queue_manager.h"
#include "core/api/wire_json_codec.h"
#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "core/database/daos/tags_dao.h"

#include "support/await_task.h"
#include "support/picture_pages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>

namespace {

constexpr int kRows = 10'000;

using bench_support::await;
using bench_support::pumpUntil;

// Each field is fixed or follows from the index, so every call gives equal rows. Row 1234 has id
// activity-001234, periodicity 2 and tag-14; it is due 64 days after the base, created 34 days
// before it and updated 1,234 seconds after it. The zero-padded ids sort as text in the order of
// their numbers.
QList<ActivityModel> activities() {
    QList<ActivityModel> models;
    models.reserve(kRows);
    const QDateTime base(QDate(2026, 3, 1), QTime(10, 0));
    for (int i = 0; i < kRows; ++i) {
        ActivityModel model;
        model.id = QStringLiteral("activity-%1").arg(i, 6, 10, QChar(u'0'));
        model.title = QStringLiteral("Activity number %1").arg(i);
        model.description = QStringLiteral("Something to do, with a few words of description.");
        model.periodicity = i % 8;
        // addDays keeps the local hour: in the zone that main sets, 10:00 is 09:00 UTC up to 28
        // March and 08:00 UTC from the 29th, when summer time starts.
        model.dueDate = base.addDays(i % 90);
        model.createdAt = base.addDays(-(i % 400));
        model.updatedAt = base.addSecs(i);
        model.tagIds = {QStringLiteral("tag-%1").arg(i % 20)};
        model.repeatDays = {1, 3, 5};
        model.completedDates = {base.addDays(-1), base.addDays(-2)};
        model.colorValue = 0xFF336699;
        model.version = 1;
        models.append(std::move(model));
    }
    return models;
}

std::string serverChangeSet() {
    WireJson list = WireJson::array();
    for (const ActivityModel &model : activities())
        list.push_back(DataTransformer::activityToJson(model));
    return WireJson{{"activities", std::move(list)}}.dump();
}

// A new device's first sync, as the store applies it.
std::string firstSyncAnswer() {
    return WireJson{{"knowledge", bench_support::pagesWithPictures()}}.dump();
}

// Fills the queue once, untimed, then times gathering the change set and writing the request body
// as text. The manager is given the write notifier before the rows are stored, since those writes
// are what must fill the queue.
void BM_BuildChangeSetOf10kQueued(benchmark::State &state) {
    QTemporaryDir folder;
    AppDatabase database(folder.filePath(QStringLiteral("bench.sqlite")));
    ManualClock clock;
    ServerWriteRegistry registry(clock);
    SyncQueueManager queue(database.activitiesDao(), database.knowledgeDao(), database.syncQueueDao(),
                           database.tagsDao(), database.writeNotifier(), registry, clock);
    if (!await(database.activitiesDao().putAllActivities(activities()))) qFatal("setup failed");
    QCoreApplication::processEvents();
    // The batch delay passes on the manual clock, with no real wait. The wait below then lasts
    // until the queue holds as many entries as there are activities; a failed count reads as 0 and
    // does not end it.
    clock.advance(SyncQueueManager::kBatchDelay);
    pumpUntil([&] { return await(database.syncQueueDao().count()).value_or(0) == kRows; });
    for (auto _ : state) {
        auto gathered = await(queue.prepareLocalChanges());
        WireJson body{
            {"lastSyncAt", nullptr}, {"deviceId", "bench"}, {"changes", std::move(gathered->changes)}};
        benchmark::DoNotOptimize(body.dump());
    }
}

// The yardstick for the change set: the same rows are read straight from their table and written
// as JSON with no queue manager, so the gap between the two figures is what the queue's work
// costs.
void BM_PlainReadAndWriteJsonOf10k(benchmark::State &state) {
    QTemporaryDir folder;
    AppDatabase database(folder.filePath(QStringLiteral("bench.sqlite")));
    if (!await(database.activitiesDao().putAllActivities(activities()))) qFatal("setup failed");
    for (auto _ : state) {
        const auto rows = await(database.activitiesDao().getAllActivities());
        WireJson list = WireJson::array();
        for (const ActivityModel &model : *rows)
            list.push_back(DataTransformer::activityToJson(model));
        benchmark::DoNotOptimize(list.dump());
    }
}

// Each round applies what `read` gives into a new store; only the reading and the applying count.
template <typename Read>
void applyIntoNewStores(benchmark::State &state, Read read) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        auto database = std::make_unique<AppDatabase>(folder.filePath(QStringLiteral("bench.sqlite")));
        ManualClock clock;
        ServerWriteRegistry registry(clock);
        ServerDataApplier applier(*database, registry, clock);
        // One write before timing resumes keeps the cost of a new store's first use out of the
        // figure.
        await(database->setMeta(QStringLiteral("warm"), QStringLiteral("1")));
        state.ResumeTiming();
        // `read` runs here, inside the timed part, and makes a fresh value for each round.
        auto applied = await(applier.applyServerData(read()));
        if (!applied) qFatal("apply failed");
        state.PauseTiming();
        // Closed by hand while the timer is stopped; left to the end of the scope, the store would
        // close after timing had resumed.
        database.reset();
        state.ResumeTiming();
    }
}

void BM_ApplyServerChangeSetOf10k(benchmark::State &state) {
    const std::string text = serverChangeSet();
    applyIntoNewStores(state, [&] { return WireJson::parse(text); });
}

// The yardstick for the applier: the same text and the same untimed opening of a store, but the
// timed part only parses, turns the elements into models and stores them in one batch, with no
// registry or applier.
void BM_PlainParseAndBatchUpsertOf10k(benchmark::State &state) {
    const std::string text = serverChangeSet();
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        auto database = std::make_unique<AppDatabase>(folder.filePath(QStringLiteral("bench.sqlite")));
        await(database->setMeta(QStringLiteral("warm"), QStringLiteral("1")));
        state.ResumeTiming();
        const WireJson json = WireJson::parse(text);
        QList<ActivityModel> models;
        models.reserve(kRows);
        for (const WireJson &element : json["activities"])
            models.append(*DataTransformer::activityFromJson(element, now));
        if (!await(database->activitiesDao().putAllActivities(std::move(models)))) qFatal("upsert failed");
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
}

// Read from the wire and written into a fresh store, as the new device does with the answer.
void BM_DecodeAndApplyFirstSyncOf12Pictures(benchmark::State &state) {
    const std::string text = firstSyncAnswer();
    applyIntoNewStores(state, [&] { return WireJsonCodec::decode(text); });
    // Adds a bytes-per-second figure. A round counts the whole answer, whose pictures alone come
    // to 83,886,096 base64 characters, 12 times 6,990,508.
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
}

// Wall time is reported because the library's CPU time covers the main thread by default and would
// miss work done on other threads. The fixed count stops the library from adding rounds to reach
// its minimum time.
BENCHMARK(BM_BuildChangeSetOf10kQueued)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainReadAndWriteJsonOf10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ApplyServerChangeSetOf10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainParseAndBatchUpsertOf10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DecodeAndApplyFirstSyncOf12Pictures)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    // The dates above are built in local time, so a fixed zone gives the same instants on every
    // machine. It is set before Qt starts or any date is made, and tzset makes the C library read
    // it.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
