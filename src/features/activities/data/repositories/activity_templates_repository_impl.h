#pragma once

#include "core/database/sql/db_error.h"
#include "features/activities/domain/repositories/activity_templates_repository.h"

class ActivityTemplatesDao;
class Clock;

// Activity templates over `ActivityTemplatesDao`, listed by position and then oldest first.
// Failures are `CacheFailure`s carrying the error's text, or `ValidationFailure`s for a date the
// store cannot hold; nothing here is announced.
class ActivityTemplatesRepositoryImpl final : public ActivityTemplatesRepository {
public:
    ActivityTemplatesRepositoryImpl(ActivityTemplatesDao &dao, Clock &clock) : m_dao(dao), m_clock(clock) {}

    Stream<QList<ActivityTemplate>> watchTemplates() override;
    // Stored exactly as given, times included.
    ResultTask<ActivityTemplate> addTemplate(ActivityTemplate activityTemplate) override;
    ResultTask<ActivityTemplate> updateTemplate(ActivityTemplate activityTemplate) override;
    ResultTask<void> deleteTemplate(QString id) override;
    ResultTask<void> reorderTemplates(QStringList ids) override;

private:
    QCoro::Task<DbResult<void>> put(const ActivityTemplate &activityTemplate);

    ActivityTemplatesDao &m_dao;
    Clock &m_clock;
};
