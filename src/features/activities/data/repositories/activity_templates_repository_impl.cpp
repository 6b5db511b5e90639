#include "features/activities/data/repositories/activity_templates_repository_impl.h"

#include "core/clock/clock.h"
#include "core/database/daos/activity_templates_dao.h"
#include "core/database/sql/mapped_stream.h"

#include <algorithm>

Stream<QList<ActivityTemplate>> ActivityTemplatesRepositoryImpl::watchTemplates() {
    Clock *clock = &m_clock;
    return mapStream(m_dao.watchAll(),
                     [clock](const QList<ActivityTemplateModel> &records) -> Result<QList<ActivityTemplate>> {
                         const QDateTime readAt = clock->now();
                         QList<ActivityTemplate> templates;
                         templates.reserve(records.size());
                         for (const ActivityTemplateModel &record : records) {
                             auto entity = record.toEntity(readAt);
                             if (!entity) return fail(CacheFailure(entity.error().message));
                             templates.append(std::move(*entity));
                         }
                         std::sort(templates.begin(), templates.end(),
                                   [](const ActivityTemplate &a, const ActivityTemplate &b) {
                                       if (a.sortOrder() != b.sortOrder())
                                           return a.sortOrder() < b.sortOrder();
                                       return a.createdAt() < b.createdAt();
                                   });
                         return templates;
                     });
}

ResultTask<ActivityTemplate> ActivityTemplatesRepositoryImpl::addTemplate(ActivityTemplate activityTemplate) {
    auto written = co_await m_dao.put(ActivityTemplateModel::fromEntity(activityTemplate));
    if (!written)
        co_return fail(CacheFailure(QStringLiteral("Failed to add template: ") + written.error().message));
    co_return activityTemplate;
}

ResultTask<ActivityTemplate>
ActivityTemplatesRepositoryImpl::updateTemplate(ActivityTemplate activityTemplate) {
    ActivityTemplate stamped = activityTemplate.copyWith({.updatedAt = m_clock.now()});
    auto written = co_await m_dao.put(ActivityTemplateModel::fromEntity(stamped));
    if (!written)
        co_return fail(CacheFailure(QStringLiteral("Failed to update template: ") + written.error().message));
    co_return stamped;
}

ResultTask<void> ActivityTemplatesRepositoryImpl::deleteTemplate(QString id) {
    auto removed = co_await m_dao.deleteById(std::move(id));
    if (!removed)
        co_return fail(CacheFailure(QStringLiteral("Failed to delete template: ") + removed.error().message));
    co_return Result<void>();
}

ResultTask<void> ActivityTemplatesRepositoryImpl::reorderTemplates(QStringList ids) {
    auto reordered = co_await m_dao.reorder(std::move(ids), m_clock.now());
    if (!reordered) {
        co_return fail(
            CacheFailure(QStringLiteral("Failed to reorder templates: ") + reordered.error().message));
    }
    co_return Result<void>();
}
