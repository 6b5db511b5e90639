#pragma once

#include "core/async/lifetime.h"
#include "core/async/pending_writes.h"
#include "core/async/subscription.h"
#include "core/bloc/bloc.h"
#include "features/knowledge_base/presentation/bloc/knowledge_event.h"
#include "features/knowledge_base/presentation/bloc/knowledge_state.h"

#include <qcoro/qcorotask.h>

#include <QHash>

#include <unordered_map>

class AddKnowledgeItem;
class DeleteKnowledgeItem;
class Failure;
class GetKnowledgeItem;
class GetKnowledgeItems;
class ReorderKnowledgeItems;
class RestoreKnowledgePages;
class UpdateKnowledgeItem;
class WatchKnowledgeItems;

// The app-wide list of knowledge pages. Successful writes emit nothing: the watch delivers the
// whole list again. A failure is reported once on the state and never empties a loaded list.
// Every write it was handed runs to its end, also when the screen that sent it has gone, and
// counts in `pendingWrites` until then. Lives on the UI thread; the use cases must outlive it.
class KnowledgeBloc final : public Bloc<KnowledgeBloc, KnowledgeEvent, KnowledgeState> {
public:
    struct UseCases {
        AddKnowledgeItem &add;
        DeleteKnowledgeItem &remove;
        GetKnowledgeItems &get;
        ReorderKnowledgeItems &reorder;
        UpdateKnowledgeItem &update;
        WatchKnowledgeItems &watch;
        GetKnowledgeItem &getOne;
        // Without it, restores are refused.
        RestoreKnowledgePages *restore = nullptr;
    };
    explicit KnowledgeBloc(UseCases useCases, QObject *parent = nullptr);
    ~KnowledgeBloc() override { m_lifetime.end(); }

    PendingWrites &pendingWrites() { return m_writes; }

    // The page with its content as stored, once every write handed here has landed: a page
    // reopened at once opens with what its last editor saved. The listed pages hold no content.
    QCoro::Task<Result<KnowledgeItem>> readPage(QString id);

protected:
    void onClose() override;

private:
    friend class Bloc<KnowledgeBloc, KnowledgeEvent, KnowledgeState>;

    QCoro::Task<> on(WatchKnowledgeItemsEvent event);
    QCoro::Task<> on(AddKnowledgeItemEvent event);
    QCoro::Task<> on(UpdateKnowledgeItemEvent event);
    QCoro::Task<> on(SaveKnowledgePageEvent event);
    QCoro::Task<> on(DeleteKnowledgeItemEvent event);
    QCoro::Task<> on(ReorderKnowledgeItemsEvent event);
    QCoro::Task<> on(KnowledgeSyncDataAppliedEvent event);
    QCoro::Task<> on(KnowledgeItemsUpdatedEvent event);
    QCoro::Task<> on(KnowledgeWatchFailedEvent event);
    QCoro::Task<> on(RestoreKnowledgePagesEvent event);

    // The page with a place before every loaded page, unless it has one already or keeps the
    // one it is stored with.
    KnowledgeItem withFrontOrder(const KnowledgeItem &item) const;
    void surfaceError(const QString &message);
    QCoro::Task<> storePage(SaveKnowledgePageEvent event);

    // The save of a page waiting for the one before it to finish.
    struct WaitingSave {
        SaveKnowledgePageEvent event;
        PendingWrites::Ticket ticket;
    };
    struct PageSaves {
        bool running = false;
        std::optional<WaitingSave> waiting;
    };

    UseCases m_useCases;
    Subscription m_watch;
    PendingWrites m_writes;
    // Move-only entries, which QHash cannot hold.
    std::unordered_map<QString, PageSaves> m_pageSaves;
    Lifetime m_lifetime;
};
