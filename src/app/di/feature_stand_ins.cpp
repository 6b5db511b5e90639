#include "app/di/feature_stand_ins.h"

#include "features/activities/domain/usecases/get_activities.h"
#include "features/activities/domain/usecases/get_activity_exceptions.h"
#include "features/activities/domain/usecases/watch_activities.h"
#include "features/activities/domain/usecases/watch_activity_exceptions.h"
#include "features/activities/domain/usecases/watch_activity_templates.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"

ActivitiesBloc::ActivitiesBloc(UseCases useCases, GetActivityExceptions &getExceptions)
    : Bloc(ActivitiesState{}), m_useCases(useCases), m_getExceptions(getExceptions) {}

void ActivitiesBloc::onClose() {
    m_watch = {};
    m_watchExceptions = {};
}

QCoro::Task<> ActivitiesBloc::on(WatchActivitiesEvent) {
    m_watch = m_useCases.watch.call().listen(this, [this](const QList<Activity> &activities) {
        ActivitiesState next = state();
        next.activities.loaded = true;
        next.activities.items = activities;
        emitState(std::move(next));
    });
    co_return;
}

QCoro::Task<> ActivitiesBloc::on(WatchActivityExceptionsEvent) {
    ActivitiesState watching = state();
    watching.watchingExceptions = true;
    emitState(std::move(watching));
    m_watchExceptions =
        m_useCases.watchExceptions.call().listen(this, [this](const QList<ActivityException> &list) {
            ActivitiesState next = state();
            next.exceptions = list;
            emitState(std::move(next));
        });
    co_return;
}

QCoro::Task<> ActivitiesBloc::on(ActivitiesSyncDataAppliedEvent) {
    const auto self = m_lifetime.watch();
    auto reading = m_useCases.get.call(NoParams{});
    auto activities = co_await reading;
    if (!self) co_return;
    auto readingExceptions = m_getExceptions.call(NoParams{});
    auto exceptions = co_await readingExceptions;
    if (!self || !activities) co_return;
    ActivitiesState next = state();
    next.activities.loaded = true;
    next.activities.items = *activities;
    ++next.activities.reloads;
    if (exceptions) next.exceptions = *exceptions;
    emitState(std::move(next));
}

ActivityTemplatesBloc::ActivityTemplatesBloc(UseCases useCases)
    : Bloc(ListState<ActivityTemplate>{}), m_useCases(useCases) {}

QCoro::Task<> ActivityTemplatesBloc::on(WatchActivityTemplatesEvent) {
    m_watch = m_useCases.watch.call().listen(this, [this](const QList<ActivityTemplate> &templates) {
        ListState<ActivityTemplate> next = state();
        next.loaded = true;
        next.items = templates;
        emitState(std::move(next));
    });
    co_return;
}

KnowledgeBloc::KnowledgeBloc(UseCases useCases) : Bloc(ListState<KnowledgeItem>{}), m_useCases(useCases) {}

QCoro::Task<> KnowledgeBloc::on(WatchKnowledgeItemsEvent) {
    m_watch = m_useCases.watch.call().listen(this, [this](const QList<KnowledgeItem> &items) {
        ListState<KnowledgeItem> next = state();
        next.loaded = true;
        next.items = items;
        emitState(std::move(next));
    });
    co_return;
}

QCoro::Task<> KnowledgeBloc::on(KnowledgeSyncDataAppliedEvent) {
    const auto self = m_lifetime.watch();
    auto reading = m_useCases.get.call(NoParams{});
    auto items = co_await reading;
    if (!self || !items) co_return;
    ListState<KnowledgeItem> next = state();
    next.loaded = true;
    next.items = *items;
    ++next.reloads;
    emitState(std::move(next));
}
