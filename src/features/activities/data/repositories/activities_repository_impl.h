#pragma once

#include "features/activities/domain/repositories/activities_repository.h"

class ActivitiesDao;
class Clock;

// Activities and occurrence exceptions over `ActivitiesDao`. Lists hold live activities only:
// undated ones without a manual position first (newest first), then by position. Every failure
// is a `DatabaseFailure` with a fixed message; the database's own error is not shown.
class ActivitiesRepositoryImpl final : public ActivitiesRepository {
public:
    ActivitiesRepositoryImpl(ActivitiesDao &dao, Clock &clock) : m_dao(dao), m_clock(clock) {}

    ResultTask<QList<Activity>> getActivities() override;
    ResultTask<QList<Activity>> getActivitiesWithReminders() override;
    Stream<QList<Activity>> watchActivities() override;
    ResultTask<void> addActivity(Activity activity) override;
    // `createdAt`, `isDeleted` and `version` stay as stored.
    ResultTask<void> updateActivity(Activity activity) override;
    // A soft-deleted activity is changed too and stays deleted, as with `updateActivity`.
    ResultTask<void> changeActivity(ActivityEdit edit) override;
    ResultTask<void> deleteActivity(QString id) override;
    ResultTask<void> reorderActivities(QList<Activity> activities) override;

    ResultTask<QList<ActivityException>> getExceptions() override;
    Stream<QList<ActivityException>> watchExceptions() override;
    ResultTask<void> changeException(ActivityExceptionEdit edit) override;
    ResultTask<void> deleteException(QString id) override;

private:
    ActivitiesDao &m_dao;
    Clock &m_clock;
};
