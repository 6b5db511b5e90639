/*
 * Builds a fixed planner in memory and runs an activities holder over it. The constructor picks an
 * empty list or a generated one, and World carries it from the repository through the use cases
 * into the bloc, with one clock standing on the sample day. The list reaches the bloc through the
 * watch stream, not through the one-shot reads. Loading therefore needs the two watch events first
 * and then some turns of the event loop, which the constructor runs itself when asked to start.
 */
#include "statistics_sample.h"

#include "core/async/stream_controller.h"
#include "core/clock/manual_clock.h"
#include "features/activities/domain/usecases/add_activity.h"
#include "features/activities/domain/usecases/delete_activity.h"
#include "features/activities/domain/usecases/delete_activity_exception.h"
#include "features/activities/domain/usecases/get_activities.h"
#include "features/activities/domain/usecases/get_activity_exceptions.h"
#include "features/activities/domain/usecases/reorder_activities.h"
#include "features/activities/domain/usecases/save_activity_exception.h"
#include "features/activities/domain/usecases/update_activity.h"
#include "features/activities/domain/usecases/watch_activities.h"
#include "features/activities/domain/usecases/watch_activity_exceptions.h"
#include "features/activities/presentation/bloc/activities_bloc.h"

#include <QApplication>

namespace {

// The generated dates count back from this day and the clock stands on it, so the sample does not
// depend on the date of the run.
const QDate kToday(2026, 3, 4);

// A store that holds what it is given and answers at once.
class SampleRepository final : public ActivitiesRepository {
public:
    // The list is added before anyone watches, so a later watcher gets it only through the
    // controller's replay of the latest value.
    explicit SampleRepository(QList<Activity> activities) { m_activities.add(std::move(activities)); }
    ResultTask<QList<Activity>> getActivities() override { co_return QList<Activity>{}; }
    Stream<QList<Activity>> watchActivities() override { return m_activities.stream(); }
    ResultTask<QList<Activity>> getActivitiesWithReminders() override { co_return QList<Activity>{}; }
    // Writes report success but neither change the list nor emit it again.
    ResultTask<void> addActivity(Activity) override { co_return {}; }
    ResultTask<void> updateActivity(Activity) override { co_return {}; }
    ResultTask<void> changeActivity(ActivityEdit) override { co_return {}; }
    ResultTask<void> deleteActivity(QString) override { co_return {}; }
    ResultTask<void> reorderActivities(QList<Activity>) override { co_return {}; }
    ResultTask<QList<ActivityException>> getExceptions() override { co_return QList<ActivityException>{}; }
    Stream<QList<ActivityException>> watchExceptions() override { return m_exceptions.stream(); }
    ResultTask<void> changeException(ActivityExceptionEdit) override { co_return {}; }
    ResultTask<void> deleteException(QString) override { co_return {}; }

private:
    StreamController<QList<Activity>> m_activities{StreamController<QList<Activity>>::Replay::latest};
    StreamController<QList<ActivityException>> m_exceptions{
        StreamController<QList<ActivityException>>::Replay::latest};
};

// Makes a daily activity with 400 days of history, ending yesterday, that misses each day whose
// distance from today divides by everyNth. With 5, the days 5, 10 and so on up to 400 are left
// out: 320 completions remain and the latest run is the four days up to yesterday. everyNth must
// not be 0, and 1 would leave no completions.
Activity habit(const QString &id, const QString &title, ActivityType type, int everyNth,
               std::optional<qint64> color) {
    Activity::Fields f;
    f.id = id;
    f.title = title;
    f.type = type;
    f.periodicity = ActivityPeriodicity::daily;
    f.createdAt = QDateTime(kToday.addDays(-400), QTime(8, 0));
    f.dueDate = kToday.addDays(-400).startOfDay();
    f.colorValue = color;
    for (int d = 400; d >= 1; --d)
        if (d % everyNth != 0) f.completedDates.append(kToday.addDays(-d).startOfDay());
    return Activity(std::move(f));
}

Activity task(const QString &id, const QString &title, QDate day, bool done) {
    Activity::Fields f;
    f.id = id;
    f.title = title;
    f.createdAt = QDateTime(day, QTime(7, 0));
    f.dueDate = day.startOfDay();
    f.status = done ? ActivityStatus::completed : ActivityStatus::notStarted;
    return Activity(std::move(f));
}

QList<Activity> sample(bool withStreaks, bool russian) {
    const auto t = [russian](const char *en, const char *ru) {
        return russian ? QString::fromUtf8(ru) : QString::fromUtf8(en);
    };
    QList<Activity> list;
    if (withStreaks) {
        list.append(
            habit("run", t("Morning run", "Утренняя пробежка"), ActivityType::habit, 5, std::nullopt));
        list.append(
            habit("read", t("Read 20 pages", "Читать 20 страниц"), ActivityType::habit, 3, 0xFF5E5CE6));
        list.append(
            habit("water", t("Water the plants", "Полить цветы"), ActivityType::task, 9, std::nullopt));
    }
    // Distances 0, 3, 6 and so on stay not started, so today's letter is open and yesterday's is
    // done. The second task falls on even distances and is open today only, which gives 60 tasks
    // in all.
    for (int d = 0; d < 40; ++d) {
        const QDate day = kToday.addDays(-d);
        list.append(
            task(QStringLiteral("t%1").arg(d), t("Answer letters", "Ответить на письма"), day, d % 3 != 0));
        if (d % 2 == 0)
            list.append(
                task(QStringLiteral("u%1").arg(d), t("Plan the week", "Спланировать неделю"), day, d > 0));
    }
    return list;
}

} // namespace

// Members are built in the order written and destroyed in reverse, so the store and the clock must
// stand above the use cases, and the bloc last.
struct StatisticsSample::World {
    explicit World(QList<Activity> activities) : repository(std::move(activities)) {}
    ManualClock clock{QDateTime(kToday, QTime(9, 30))};
    SampleRepository repository;
    AddActivity add{repository};
    DeleteActivity remove{repository};
    DeleteActivityException deleteException{repository};
    GetActivities get{repository};
    GetActivityExceptions getExceptions{repository};
    ReorderActivities reorder{repository};
    SaveActivityException saveException{repository};
    UpdateActivity update{repository, clock};
    WatchActivities watch{repository};
    WatchActivityExceptions watchExceptions{repository};
    ActivitiesBloc bloc{
        {add, remove, deleteException, get, reorder, saveException, update, watch, watchExceptions},
        getExceptions,
        clock};
};

StatisticsSample::StatisticsSample(bool withStreaks, bool russian, bool empty, bool start)
    : m(std::make_unique<World>(empty ? QList<Activity>{} : sample(withStreaks, russian))) {
    if (!start) return;
    m->bloc.add(WatchActivitiesEvent{});
    m->bloc.add(WatchActivityExceptionsEvent{});
    // Handling one event can queue another, so several turns are run before the constructor
    // returns.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

// Defined here because unique_ptr needs the complete World to delete it.
StatisticsSample::~StatisticsSample() = default;

ActivitiesBloc &StatisticsSample::bloc() {
    return m->bloc;
}

const Clock &StatisticsSample::clock() {
    return m->clock;
}
