// The typed layer beside plain sqlite3 loops doing the same work, and the time a single update
// takes to reach a watcher of 10,000 activities.

#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "features/activities/data/repositories/activities_repository_impl.h"

#include "support/await_task.h"

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <optional>

namespace {

// Also the row count that the read benchmarks check their results against.
constexpr int kActivities = 10000;

// Every value follows from the index, so each run works on the same rows. The remainders mix
// filled and empty optional columns, so that both the null and the value paths are exercised.
QList<ActivityModel> makeActivities() {
    QList<ActivityModel> models;
    const QDateTime base(QDate(2026, 1, 1), QTime(9, 0));
    for (int i = 0; i < kActivities; ++i) {
        ActivityModel m;
        m.id = QStringLiteral("3f1c2b7e-5a9d-4c1e-8b6f-%1").arg(i, 12, 10, QLatin1Char('0'));
        m.title = QStringLiteral("Activity number %1").arg(i);
        m.description = QStringLiteral("Some description of a planned thing to do");
        m.type = i % 3;
        m.status = i % 4;
        m.priority = i % 4;
        m.periodicity = i % 8;
        m.dueDate = base.addDays(i % 365);
        // Odd rows only, 0 to 9 hours after 09:00: row 13 gets 3 hours and so 12:00.
        if (i % 2) m.dueTime = base.addSecs(3600 * (i % 10));
        m.createdAt = base.addSecs(i);
        m.updatedAt = base.addSecs(2 * i);
        m.iconName = QStringLiteral("star");
        m.tagIds = {QStringLiteral("tag-a"), QStringLiteral("tag-b")};
        if (i % 3 == 0) m.repeatDays = {1, 3, 5};
        if (i % 4 == 0) m.completedDates = {base.addDays(1), base.addDays(2), base.addDays(3)};
        m.colorValue = 0xFF336699;
        // Multiples of 7, with 0 among them, stay null: row 14 has no order, row 15 has 15.
        m.sortOrder = i % 7 ? std::optional<int>(i) : std::nullopt;
        models.append(std::move(m));
    }
    return models;
}

// Built on first use, which falls inside a benchmark and so after main has set the time zone. A
// list at namespace scope would be built before that.
const QList<ActivityModel> &activities() {
    static const QList<ActivityModel> models = makeActivities();
    return models;
}

using bench_support::await;
using bench_support::pumpUntil;

// A bare connection with the same table and settings.
class PlainFile {
public:
    // The table is created from the layer's own SQL, so both sides write to the same schema.
    explicit PlainFile(const QString &path) {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        exec(activitiesTable().createSql().constData());
        exec("PRAGMA journal_mode = WAL");
        // With a write-ahead log, NORMAL syncs at checkpoints and not at every commit.
        exec("PRAGMA synchronous = NORMAL");
    }
    // sqlite3_close refuses while statements are open, so whoever prepares one on this connection
    // must finalize it first, as plainUpsert and plainRead do.
    ~PlainFile() { sqlite3_close(m_db); }
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    // Lent, not given: the handle is valid only as long as this object.
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

void bindText(sqlite3_stmt *s, int i, const QByteArray &utf8) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers pass temporaries such
    // as m.id.toUtf8(), which are gone by the time the statement is stepped.
    sqlite3_bind_text(s, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}
void bindText(sqlite3_stmt *s, int i, const std::optional<QString> &v) {
    // Both branches of the conditional must have the same type, hence the cast to void. An empty
    // optional is bound as NULL, not as empty text.
    v ? bindText(s, i, v->toUtf8()) : (void)sqlite3_bind_null(s, i);
}
void bindDate(sqlite3_stmt *s, int i, const std::optional<QDateTime> &v) {
    v ? bindText(s, i, IsoDateTimeConverter::toSql(*v)) : (void)sqlite3_bind_null(s, i);
}
// Binds with 64 bits whatever the integer type, so a colour such as 0xFF336699, too large for a
// signed 32-bit integer, keeps its value.
template <typename T>
void bindInt(sqlite3_stmt *s, int i, const std::optional<T> &v) {
    v ? (void)sqlite3_bind_int64(s, i, *v) : (void)sqlite3_bind_null(s, i);
}

// The same upsert as the layer's, column for column.
void plainUpsert(sqlite3 *db, const QList<ActivityModel> &models) {
    sqlite3_stmt *s = nullptr;
    // Prepared once and reused for all rows, so the SQL is parsed a single time.
    sqlite3_prepare_v2(db, activitiesTable().upsertSql().constData(), -1, &s, nullptr);
    // One transaction around all rows means one commit instead of one for each row. IMMEDIATE
    // takes the write lock at the start and not at the first write.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const ActivityModel &m : models) {
        // Parameters count from 1 while result columns count from 0: dueDate is parameter 8 here
        // and column 7 in plainRead. A change in the table's column order has to be followed in
        // both.
        bindText(s, 1, m.id.toUtf8());
        bindText(s, 2, m.title.toUtf8());
        bindText(s, 3, m.description.toUtf8());
        sqlite3_bind_int64(s, 4, m.type);
        sqlite3_bind_int64(s, 5, m.status);
        sqlite3_bind_int64(s, 6, m.priority);
        sqlite3_bind_int64(s, 7, m.periodicity);
        bindDate(s, 8, m.dueDate);
        bindDate(s, 9, m.dueTime);
        bindDate(s, 10, m.endDate);
        bindDate(s, 11, m.endTime);
        bindText(s, 12, m.iconName);
        bindText(s, 13, IsoDateTimeConverter::toSql(m.createdAt));
        bindDate(s, 14, m.updatedAt);
        bindDate(s, 15, m.lastCompletedOn);
        bindInt(s, 16, m.sortOrder);
        bindText(s, 17, StringListConverter::toSql(m.knowledgeItemIds));
        bindText(s, 18, StringListConverter::toSql(m.tagIds));
        bindText(s, 19, StringListConverter::toSql(m.relatedActivityIds));
        bindText(s, 20, IntListConverter::toSql(m.repeatDays));
        bindText(s, 21, DateTimeListConverter::toSql(m.completedDates));
        bindDate(s, 22, m.repeatEndDate);
        sqlite3_bind_int64(s, 23, m.repeatInterval);
        bindInt(s, 24, m.repeatCount);
        bindInt(s, 25, m.monthlyPattern);
        bindInt(s, 26, m.weekOfMonth);
        sqlite3_bind_int64(s, 27, m.pinnedToTimeline);
        sqlite3_bind_int64(s, 28, m.showOnTimeline);
        sqlite3_bind_int64(s, 29, m.showInList);
        sqlite3_bind_int64(s, 30, m.showInCategories);
        bindInt(s, 31, m.colorValue);
        bindInt(s, 32, m.notificationMinutesBefore);
        sqlite3_bind_int64(s, 33, m.isDeleted);
        bindInt(s, 34, m.version);
        bindText(s, 35, m.rootSeriesId);
        bindDate(s, 36, m.originalDueDate);
        bindText(s, 37, m.parentActivityId);
        sqlite3_step(s);
        // A statement must be reset before it can be bound again. Reset keeps the old bindings,
        // but all 37 parameters are bound anew for each row, nulls included, so nothing carries
        // over from the row before.
        sqlite3_reset(s);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(s);
}

// The view points into SQLite's own memory and holds only until the statement is stepped, reset or
// finalized. A NULL column gives an empty view.
std::string_view textOf(sqlite3_stmt *s, int c) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
    // The length is asked for after the text, so it is the size of the UTF-8 form just fetched.
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(s, c)))
                : std::string_view();
}
QString stringOf(sqlite3_stmt *s, int c) {
    const auto text = textOf(s, c);
    // Copies the characters out, so the string stays valid when the statement moves on.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
bool isNull(sqlite3_stmt *s, int c) {
    // Ask before fetching the value: once a column has been converted, SQLite no longer defines
    // what its type reads as.
    return sqlite3_column_type(s, c) == SQLITE_NULL;
}
std::optional<QString> optionalString(sqlite3_stmt *s, int c) {
    // Without the null check a NULL would come back as an empty string and no longer differ from
    // real empty text.
    return isNull(s, c) ? std::nullopt : std::optional<QString>(stringOf(s, c));
}
std::optional<QDateTime> optionalDate(sqlite3_stmt *s, int c) {
    if (isNull(s, c)) return std::nullopt;
    // Counts on text in the form that the converter's toSql writes, as plainUpsert stores it.
    return *IsoDateTimeConverter::fromSql(textOf(s, c));
}
std::optional<int> optionalInt(sqlite3_stmt *s, int c) {
    return isNull(s, c) ? std::nullopt : std::optional<int>(sqlite3_column_int(s, c));
}

// The same select, columns decoded with the same converters into the same entities.
QList<Activity> plainRead(sqlite3 *db) {
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, activitiesTable().selectAllSql().constData(), -1, &s, nullptr);
    QList<Activity> entities;
    // One step for each row; the loop ends at the first result that is not a row.
    while (sqlite3_step(s) == SQLITE_ROW) {
        ActivityModel m;
        // Positions follow the select's column order, each one less than the parameter number in
        // plainUpsert.
        m.id = stringOf(s, 0);
        m.title = stringOf(s, 1);
        m.description = stringOf(s, 2);
        m.type = sqlite3_column_int(s, 3);
        m.status = sqlite3_column_int(s, 4);
        m.priority = sqlite3_column_int(s, 5);
        m.periodicity = sqlite3_column_int(s, 6);
        m.dueDate = optionalDate(s, 7);
        m.dueTime = optionalDate(s, 8);
        m.endDate = optionalDate(s, 9);
        m.endTime = optionalDate(s, 10);
        m.iconName = optionalString(s, 11);
        m.createdAt = *IsoDateTimeConverter::fromSql(textOf(s, 12));
        m.updatedAt = optionalDate(s, 13);
        m.lastCompletedOn = optionalDate(s, 14);
        m.sortOrder = optionalInt(s, 15);
        m.knowledgeItemIds = *StringListConverter::fromSql(textOf(s, 16));
        m.tagIds = *StringListConverter::fromSql(textOf(s, 17));
        m.relatedActivityIds = *StringListConverter::fromSql(textOf(s, 18));
        m.repeatDays = *IntListConverter::fromSql(textOf(s, 19));
        m.completedDates = *DateTimeListConverter::fromSql(textOf(s, 20));
        m.repeatEndDate = optionalDate(s, 21);
        m.repeatInterval = sqlite3_column_int(s, 22);
        m.repeatCount = optionalInt(s, 23);
        m.monthlyPattern = optionalInt(s, 24);
        m.weekOfMonth = optionalInt(s, 25);
        m.pinnedToTimeline = sqlite3_column_int(s, 26) != 0;
        m.showOnTimeline = sqlite3_column_int(s, 27) != 0;
        m.showInList = sqlite3_column_int(s, 28) != 0;
        m.showInCategories = sqlite3_column_int(s, 29) != 0;
        // Read with 64 bits: 0xFF336699 is 4,281,558,681, above the 32-bit limit of 2,147,483,647,
        // and sqlite3_column_int would return it as a negative number.
        if (!isNull(s, 30)) m.colorValue = sqlite3_column_int64(s, 30);
        m.notificationMinutesBefore = optionalInt(s, 31);
        m.isDeleted = sqlite3_column_int(s, 32) != 0;
        m.version = optionalInt(s, 33);
        m.rootSeriesId = optionalString(s, 34);
        m.originalDueDate = optionalDate(s, 35);
        m.parentActivityId = optionalString(s, 36);
        // The conversion to an entity is part of the measured work here, as it is in layerRead.
        entities.append(m.toEntity());
    }
    sqlite3_finalize(s);
    return entities;
}

// Waits for the models and then converts them one by one, so the time covers the query, the wait
// and the conversion.
QList<Activity> layerRead(AppDatabase &database) {
    const auto models = await(database.activitiesDao().getAllActivities());
    QList<Activity> entities;
    entities.reserve(models->size());
    for (const ActivityModel &model : *models)
        entities.append(model.toEntity());
    return entities;
}

void BM_BulkUpsert_Layer(benchmark::State &state) {
    // Declared before the database, so the database is destroyed first and the folder with its
    // file afterwards.
    QTemporaryDir folder;
    AppDatabase database(folder.filePath(QStringLiteral("tarnel.sqlite")));
    const auto &models = activities();
    for (auto _ : state) {
        // Emptying the table is kept out of the timing. Each timed pass therefore inserts 10,000
        // new rows; without the clearing, later passes would update existing ones.
        state.PauseTiming();
        await(database.activitiesDao().clearAllActivities());
        state.ResumeTiming();
        auto written = await(database.activitiesDao().putAllActivities(models));
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations() * kActivities);
}

// Calls the table object directly on a connection, with no AppDatabase, DAO or awaited task in
// between. The gap to the layer's figure shows what those add, and the gap to the plain loop what
// the table object itself costs.
void BM_BulkUpsert_TableOnSameThread(benchmark::State &state) {
    QTemporaryDir folder;
    auto connection = SqlConnection::open(folder.filePath(QStringLiteral("direct.sqlite")));
    (*connection)->execute(activitiesTable().createSql());
    (*connection)->execute("PRAGMA journal_mode = WAL");
    (*connection)->execute("PRAGMA synchronous = NORMAL");
    const auto &models = activities();
    for (auto _ : state) {
        state.PauseTiming();
        activitiesTable().deleteAll(**connection);
        state.ResumeTiming();
        auto written = activitiesTable().upsertAll(**connection, models);
        benchmark::DoNotOptimize(written);
    }
}

void BM_BulkUpsert_PlainLoop(benchmark::State &state) {
    QTemporaryDir folder;
    PlainFile file(folder.filePath(QStringLiteral("plain.sqlite")));
    const auto &models = activities();
    for (auto _ : state) {
        state.PauseTiming();
        // Leaves the table itself in place, so the timed part starts from an empty table as in the
        // other two upsert benchmarks.
        file.exec("DELETE FROM activities");
        state.ResumeTiming();
        plainUpsert(file.db(), models);
    }
    state.SetItemsProcessed(state.iterations() * kActivities);
}

void BM_ReadAsEntities_Layer(benchmark::State &state) {
    QTemporaryDir folder;
    AppDatabase database(folder.filePath(QStringLiteral("tarnel.sqlite")));
    // Written once before the loop; the passes only read.
    await(database.activitiesDao().putAllActivities(activities()));
    for (auto _ : state) {
        auto entities = layerRead(database);
        // Guards against timing a read that came back short or empty, which would look fast.
        if (entities.size() != kActivities) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(entities);
    }
    state.SetItemsProcessed(state.iterations() * kActivities);
}

void BM_ReadAsEntities_PlainLoop(benchmark::State &state) {
    QTemporaryDir folder;
    PlainFile file(folder.filePath(QStringLiteral("plain.sqlite")));
    // Filled by the plain loop itself, so this benchmark does not touch the layer's write path.
    plainUpsert(file.db(), activities());
    for (auto _ : state) {
        auto entities = plainRead(file.db());
        if (entities.size() != kActivities) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(entities);
    }
    state.SetItemsProcessed(state.iterations() * kActivities);
}

// From the update call to the sorted list of 10,000 entities in the watcher's hands.
void BM_UpdateReachesWatcherOf10k(benchmark::State &state) {
    QTemporaryDir folder;
    AppDatabase database(folder.filePath(QStringLiteral("tarnel.sqlite")));
    SystemClock clock;
    ActivitiesRepositoryImpl repository(database.activitiesDao(), clock);
    await(database.activitiesDao().putAllActivities(activities()));
    // The listener's context object and the variables its lambda captures by reference are
    // declared before the subscription, so they are destroyed after it.
    QObject context;
    int received = 0;
    QString lastTitle;
    auto subscription = repository.watchActivities().listen(&context, [&](const QList<Activity> &list) {
        ++received;
        lastTitle = list.isEmpty() ? QString() : list.back().title();
    });
    // The first delivery is the list as it stands, before any update. It is awaited here so that
    // it cannot be taken for the answer to the first update.
    pumpUntil([&] { return received == 1; });
    Activity target = activities().first().toEntity();
    int round = 0;
    for (auto _ : state) {
        // Noted before the update is sent, so that a delivery at any time afterwards ends the
        // wait.
        const int before = received;
        // Every round has a title of its own, "Renamed 1", "Renamed 2" and so on, so the row
        // really changes each time. The copy starts from the same unchanged target.
        const Activity changed = target.copyWith(
            {.title = QStringLiteral("Renamed %1").arg(++round), .updatedAt = QDateTime::currentDateTime()});
        QElapsedTimer timer;
        timer.start();
        // The task is kept in a variable until the round ends. The clock stops when the watcher
        // has its list, whether or not the task has finished.
        auto task = repository.updateActivity(changed);
        pumpUntil([&] { return received > before; });
        // Nanoseconds to seconds, the unit manual time is given in.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["rows"] = kActivities;
}

// Wall time is used because it includes work that the calling thread only waits for, which its own
// CPU time would leave out. At least two seconds of running steadies the figure.
BENCHMARK(BM_BulkUpsert_Layer)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BulkUpsert_TableOnSameThread)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BulkUpsert_PlainLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ReadAsEntities_Layer)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ReadAsEntities_PlainLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// The count is fixed at 50 updates, and the time is the one each round sets itself.
BENCHMARK(BM_UpdateReachesWatcherOf10k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

} // namespace

int main(int argc, char **argv) {
    // A fixed zone gives the same local dates on every machine. Both calls come before the first
    // QDateTime is made; tzset makes the C library take up the new value.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // The benchmarks wait by running an event loop, which needs an application object.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
