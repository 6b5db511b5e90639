/*
 * Streams activity templates in display order and writes additions, updates, deletions and new
 * orders through `ActivityTemplatesDao`. Adding and updating share `put`, which converts the
 * template to its stored form first, so a template that cannot be converted does not reach the
 * DAO. Errors from either step become failures with a prefix naming the operation.
 */
#include "features/activities/data/repositories/activity_templates_repository_impl.h"

#include "core/clock/clock.h"
#include "core/database/daos/activity_templates_dao.h"
#include "core/database/sql/mapped_stream.h"
#include "core/database/store_failure.h"

#include <algorithm>

namespace {

// The `CacheFailure` is the ordinary outcome; the raw error goes along so that `unlessRefused` can
// tell a refusal from other errors.
Failure failed(const QString &prefix, const DbError &error) {
    return unlessRefused(CacheFailure(prefix + error.message), error);
}

} // namespace

Stream<QList<ActivityTemplate>> ActivityTemplatesRepositoryImpl::watchTemplates() {
    // The closure holds a pointer to the clock rather than `this`, so the stream needs the clock,
    // not this repository, to stay alive.
    Clock *clock = &m_clock;
    return mapStream(m_dao.watchAll(),
                     [clock](const QList<ActivityTemplateModel> &records) -> Result<QList<ActivityTemplate>> {
                         // Read once per set of rows, so all blueprints in one list are made at
                         // the same moment.
                         const QDateTime readAt = clock->now();
                         QList<ActivityTemplate> templates;
                         templates.reserve(records.size());
                         for (const ActivityTemplateModel &record : records) {
                             auto entity = record.toEntity(readAt);
                             // One unreadable template fails the whole list rather than silently
                             // going missing from it.
                             if (!entity) return fail(CacheFailure(entity.error().message));
                             templates.append(std::move(*entity));
                         }
                         std::sort(templates.begin(), templates.end(),
                                   [](const ActivityTemplate &a, const ActivityTemplate &b) {
                                       if (a.sortOrder() != b.sortOrder())
                                           return a.sortOrder() < b.sortOrder();
                                       // Breaks ties between equal positions: of two templates at
                                       // 2, the one created first comes first.
                                       return a.createdAt() < b.createdAt();
                                   });
                         return templates;
                     });
}

// Takes a reference across a suspension, so the caller must keep the template alive until the task
// ends. Both callers do, by awaiting it at once with an object in their own frame.
QCoro::Task<DbResult<void>> ActivityTemplatesRepositoryImpl::put(const ActivityTemplate &activityTemplate) {
    auto model = ActivityTemplateModel::fromEntity(activityTemplate);
    if (!model) co_return std::unexpected(model.error());
    co_return co_await m_dao.put(std::move(*model));
}

ResultTask<ActivityTemplate> ActivityTemplatesRepositoryImpl::addTemplate(ActivityTemplate activityTemplate) {
    auto written = co_await put(activityTemplate);
    if (!written) co_return fail(failed(QStringLiteral("Failed to add template: "), written.error()));
    co_return activityTemplate;
}

ResultTask<ActivityTemplate>
ActivityTemplatesRepositoryImpl::updateTemplate(ActivityTemplate activityTemplate) {
    // The stamped copy is both stored and returned, so the caller holds the same `updatedAt` as
    // the store.
    ActivityTemplate stamped = activityTemplate.copyWith({.updatedAt = m_clock.now()});
    auto written = co_await put(stamped);
    if (!written) co_return fail(failed(QStringLiteral("Failed to update template: "), written.error()));
    co_return stamped;
}

ResultTask<void> ActivityTemplatesRepositoryImpl::deleteTemplate(QString id) {
    auto removed = co_await m_dao.deleteById(std::move(id));
    if (!removed)
        co_return fail(CacheFailure(QStringLiteral("Failed to delete template: ") + removed.error().message));
    co_return Result<void>();
}

ResultTask<void> ActivityTemplatesRepositoryImpl::reorderTemplates(QStringList ids) {
    // The DAO gets the ids in their new order together with the current time; no template is
    // loaded or converted here.
    auto reordered = co_await m_dao.reorder(std::move(ids), m_clock.now());
    if (!reordered) {
        co_return fail(failed(QStringLiteral("Failed to reorder templates: "), reordered.error()));
    }
    co_return Result<void>();
}
