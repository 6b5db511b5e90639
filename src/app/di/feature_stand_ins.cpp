#include "app/di/feature_stand_ins.h"

#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"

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

QCoro::Task<> KnowledgeBloc::on(UpdateKnowledgeItemEvent event) {
    auto writing = m_useCases.update.call(UpdateKnowledgeItemParams{std::move(event.item)});
    co_await std::move(writing);
}

QCoro::Task<> KnowledgeBloc::on(DeleteKnowledgeItemEvent event) {
    auto writing = m_useCases.remove.call(DeleteKnowledgeItemParams{std::move(event.id)});
    co_await std::move(writing);
}
