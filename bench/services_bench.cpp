// Planning reminders for 10,000 activities, and exporting and importing a backup of 10,000
// activities, 5,000 occurrence exceptions and 1,000 knowledge pages.

#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/platform/file_dialogs.h"
#include "core/services/backup/backup_codec.h"
#include "core/services/backup/backup_service.h"
#include "core/services/notification/notification_plan.h"

#include "support/await_task.h"

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <optional>

namespace {

constexpr int kActivities = 10000;
constexpr int kExceptions = 5000;
constexpr int kPages = 1000;
const QDateTime kBase(QDate(2026, 3, 1), QTime(8, 0));

using bench_support::await;
using bench_support::pumpUntil;

// Zero-pads the number to twelve digits, so idOf("act", 42) gives act-5a9d-4c1e-8b6f-000000000042.
// Exceptions rebuild their activity's id with this same function, so prefix and format must stay
// equal on both sides.
QString idOf(const char *prefix, int i) {
    return QStringLiteral("%1-5a9d-4c1e-8b6f-%2").arg(QLatin1String(prefix)).arg(i, 12, 10, QLatin1Char('0'));
}

// A tenth recur (daily, weekly, monthly in turn); every other one has a reminder.
ActivityModel activityModel(int i) {
    ActivityModel m;
    m.id = idOf("act", i);
    m.title = QStringLiteral("Activity number %1").arg(i);
    m.description = i % 3 ? QString() : QStringLiteral("Some description of a planned thing to do");
    m.type = i % 3;
    m.status = i % 7 == 0 ? 2 : 0;
    // Multiplication binds before the addition: i = 0, 10, 20 and 30 give the codes 1, 3, 5 and 1
    // again, and any i that is not a multiple of ten gives 0.
    m.periodicity = i % 10 == 0 ? 1 + (i / 10) % 3 * 2 : 0;
    // Due days spread over 60 days, from 1 March to 29 April 2026.
    m.dueDate = kBase.addDays(i % 60).date().startOfDay();
    // Hours run from 6 to 19. For i = 25 the hour is 6 + 11 = 17 and the minute 175 % 60 = 55, so
    // 17:55.
    m.dueTime = QDateTime(m.dueDate->date(), QTime(6 + i % 14, (i * 7) % 60));
    // For an even i, i % 4 is 0 or 2, so the lead is 0 or 30 minutes; odd ones keep the field
    // unset.
    if (i % 2 == 0) m.notificationMinutesBefore = (i % 4) * 15;
    m.tagIds = {idOf("tag", i % 20)};
    m.createdAt = kBase;
    m.updatedAt = kBase.addSecs(i);
    m.completedDates = {kBase.addDays(1)};
    m.version = 1;
    return m;
}

ActivityExceptionModel exceptionModel(int i) {
    ActivityExceptionModel m;
    m.id = idOf("exc", i);
    // Lands on multiples of ten only, which are the recurring activities: i = 1234 gives 12340 %
    // 10000 = 2340. The 5,000 exceptions thus fall five to each of 1,000 series.
    m.seriesId = idOf("act", (i * 10) % kActivities);
    m.originalDate = kBase.addDays(i % 60).date().startOfDay();
    m.overrideTitle = QStringLiteral("Moved %1").arg(i);
    m.overrideDueTime = QDateTime(m.originalDate.date(), QTime(18, 0));
    // Every fifth exception is a deletion, and it still carries the override title and time set
    // above.
    m.isDeleted = i % 5 == 0;
    m.createdAt = kBase;
    m.updatedAt = kBase;
    return m;
}

KnowledgeItemModel pageModel(int i) {
    KnowledgeItemModel m;
    m.id = idOf("page", i);
    m.title = QStringLiteral("Page %1").arg(i);
    m.content = QStringLiteral(R"({"blocks":[{"type":"paragraph","text":"%1"}]})").arg(QString(200, u'x'));
    m.createdAt = kBase;
    m.tagIds = {idOf("tag", i % 20)};
    return m;
}

BackupContents contents() {
    BackupContents c;
    for (int i = 0; i < kActivities; ++i)
        c.activities.append(activityModel(i));
    for (int i = 0; i < kExceptions; ++i)
        c.exceptions.append(exceptionModel(i));
    for (int i = 0; i < kPages; ++i)
        c.knowledgeItems.append(pageModel(i));
    return c;
}

// Stands in for the file pickers BackupService is constructed with. Each one answers within the
// call itself, with no path, so nothing waits for a user.
class NoDialogs final : public FileDialogs {
public:
    void chooseSavePath(const QString &, const QString &,
                        PlatformCallback<std::optional<QString>> done) override {
        done(std::optional<QString>());
    }
    void chooseOpenPath(const QString &, PlatformCallback<std::optional<QString>> done) override {
        done(std::optional<QString>());
    }
    void chooseImagePath(PlatformCallback<std::optional<QString>> done) override {
        done(std::optional<QString>());
    }
};

void BM_PlanReminders10k(benchmark::State &state) {
    // Models are turned into entities before the loop, so only planning, sorting and trimming are
    // timed.
    const BackupContents c = contents();
    QList<Activity> activities;
    for (const ActivityModel &m : c.activities)
        activities.append(m.toEntity());
    QList<ActivityException> exceptions;
    for (const ActivityExceptionModel &m : c.exceptions)
        exceptions.append(*m.toEntity());
    // 21 March, 20 days into the 60-day spread, so due days lie on both sides of now.
    const QDateTime now = kBase.addDays(20);
    qsizetype planned = 0;
    for (auto _ : state) {
        QList<ScheduledNotification> plan = NotificationPlan::build(activities, exceptions, "en", now);
        // Taken before the list is cut to 64, so the counter shows how many reminders were really
        // planned.
        planned = plan.size();
        // Many activities share a fire time. A stable sort keeps such ties in the order build()
        // gave them, which also settles which of them survive the cut below.
        std::stable_sort(plan.begin(), plan.end(),
                         [](const auto &a, const auto &b) { return a.fireTime < b.fireTime; });
        // The minimum keeps a plan shorter than 64 from being padded with default entries.
        plan.resize(std::min<qsizetype>(plan.size(), 64));
        benchmark::DoNotOptimize(plan);
    }
    state.counters["planned"] = double(planned);
}

// Member order matters: the database file lies in dir, and the service refers to the three members
// before it. Destruction runs backwards, so the database object goes before its folder is removed.
struct Store {
    QTemporaryDir dir;
    AppDatabase database{dir.filePath("bench.sqlite")};
    SystemClock clock;
    NoDialogs dialogs;
    BackupService service{database, dialogs, clock};
};

void BM_ExportBackup(benchmark::State &state) {
    Store store;
    // Fills the database outside the timed loop; a failed restore aborts instead of timing an
    // export of an empty store.
    if (!await(store.service.restore(contents()))) qFatal("seeding failed");
    qsizetype bytes = 0;
    for (auto _ : state) {
        auto read = await(store.service.buildBackup());
        const QByteArray text = BackupCodec::encode(*read, store.clock.now());
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_ImportBackup(benchmark::State &state) {
    Store store;
    // Encoded once, so the loop times the import alone. The first iteration meets a fresh
    // database, later ones the database the previous import has written to.
    const QByteArray text = BackupCodec::encode(contents(), store.clock.now());
    for (auto _ : state) {
        const BackupResult result = await(store.service.importBytes(text));
        if (!result.success) qFatal("import failed");
    }
    state.counters["MB"] = double(text.size()) / 1e6;
}

void BM_DecodeBackupOnly(benchmark::State &state) {
    // Uses no database and no event loop, so comparing it with the import benchmark shows how much
    // of an import is parsing.
    const QByteArray text = BackupCodec::encode(contents(), QDateTime::currentDateTime());
    for (auto _ : state)
        benchmark::DoNotOptimize(BackupCodec::decode(text, kBase));
}

BENCHMARK(BM_PlanReminders10k)->Unit(benchmark::kMillisecond);
// Wall time is used because await() sleeps in the event loop while a task is pending, and sleep
// does not count as CPU time.
BENCHMARK(BM_ExportBackup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportBackup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeBackupOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Must come before the benchmarks build local times, whose offsets would otherwise depend on
    // the machine. This zone moves its clocks on 29 March 2026, inside the range of due days.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
