#pragma once

// The smallest forms of the app-wide state holders of screens not built yet (knowledge pages):
// built from the same use cases and started by the same events, they hold the watched lists and
// nothing more.

#include "core/async/lifetime.h"
#include "core/async/subscription.h"
#include "core/bloc/bloc.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <qcoro/qcorotask.h>

#include <variant>

class AddKnowledgeItem;
class DeleteKnowledgeItem;
class GetKnowledgeItems;
class ReorderKnowledgeItems;
class UpdateKnowledgeItem;
class WatchKnowledgeItems;

// Counts of the start and reload events each holder has handled, so the shell's wiring shows.
template <typename Item>
struct ListState {
    bool loaded = false;
    QList<Item> items;
    int reloads = 0;
    bool operator==(const ListState &) const = default;
};

struct WatchKnowledgeItemsEvent {};
struct KnowledgeSyncDataAppliedEvent {};
// The activities page passes on what its shells change in a linked page.
struct UpdateKnowledgeItemEvent {
    KnowledgeItem item;
};
struct DeleteKnowledgeItemEvent {
    QString id;
};
using KnowledgeEvent = std::variant<WatchKnowledgeItemsEvent, KnowledgeSyncDataAppliedEvent,
                                    UpdateKnowledgeItemEvent, DeleteKnowledgeItemEvent>;

class KnowledgeBloc final : public Bloc<KnowledgeBloc, KnowledgeEvent, ListState<KnowledgeItem>> {
public:
    struct UseCases {
        AddKnowledgeItem &add;
        DeleteKnowledgeItem &remove;
        GetKnowledgeItems &get;
        ReorderKnowledgeItems &reorder;
        UpdateKnowledgeItem &update;
        WatchKnowledgeItems &watch;
    };
    explicit KnowledgeBloc(UseCases useCases);
    ~KnowledgeBloc() override { m_lifetime.end(); }

protected:
    void onClose() override { m_watch = {}; }

private:
    friend class Bloc<KnowledgeBloc, KnowledgeEvent, ListState<KnowledgeItem>>;
    QCoro::Task<> on(WatchKnowledgeItemsEvent event);
    QCoro::Task<> on(KnowledgeSyncDataAppliedEvent event);
    QCoro::Task<> on(UpdateKnowledgeItemEvent event);
    QCoro::Task<> on(DeleteKnowledgeItemEvent event);

    UseCases m_useCases;
    Subscription m_watch;
    Lifetime m_lifetime;
};
