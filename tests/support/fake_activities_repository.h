#pragma once

#include "core/async/stream_controller.h"
#include "features/activities/domain/repositories/activities_repository.h"
#include "support/fake_repository_base.h"

// In-memory activities and exceptions store. Activities are kept as given (no stamping), so a
// test sees exactly what a use case handed over.
class FakeActivitiesRepository final : public ActivitiesRepository, public FakeRepositoryBase {
public:
    explicit FakeActivitiesRepository(QList<Activity> activities = {},
                                      QList<ActivityException> exceptions = {});

    ResultTask<QList<Activity>> getActivities() override;
    ResultTask<QList<Activity>> getActivitiesWithReminders() override;
    Stream<QList<Activity>> watchActivities() override;
    ResultTask<void> addActivity(Activity activity) override;
    ResultTask<void> updateActivity(Activity activity) override;
    // Applies the edit to the stored copy; the copy written takes the edit's `updatedAt`.
    ResultTask<void> changeActivity(ActivityEdit edit) override;
    ResultTask<void> deleteActivity(QString id) override;
    ResultTask<void> reorderActivities(QList<Activity> activities) override;
    ResultTask<QList<ActivityException>> getExceptions() override;
    Stream<QList<ActivityException>> watchExceptions() override;
    // Applies the edit to the stored exception, or makes it; the copy written takes the edit's
    // `updatedAt` and the stored version raised by one.
    ResultTask<void> changeException(ActivityExceptionEdit edit) override;
    ResultTask<void> deleteException(QString id) override;

    // Every stored activity, soft-deleted ones included.
    const QList<Activity> &storedActivities() const { return m_activities; }
    const QList<ActivityException> &storedExceptions() const { return m_exceptions; }
    void emitActivitiesWatchError(Failure failure) { m_activitiesWatch.addError(std::move(failure)); }
    void emitExceptionsWatchError(Failure failure) { m_exceptionsWatch.addError(std::move(failure)); }

private:
    QList<Activity> liveActivities() const;
    void publish();

    QList<Activity> m_activities;
    QList<ActivityException> m_exceptions;
    StreamController<QList<Activity>> m_activitiesWatch{StreamController<QList<Activity>>::Replay::latest};
    StreamController<QList<ActivityException>> m_exceptionsWatch{
        StreamController<QList<ActivityException>>::Replay::latest};
};
