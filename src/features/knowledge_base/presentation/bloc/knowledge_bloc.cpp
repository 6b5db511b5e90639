/*
 * Turns events into use case calls and their results into list states. Lists reach the state
 * through the watch or through the reload after a sync, while the write handlers emit only
 * failures. Each write takes a ticket before it first suspends and holds it to its end, and
 * readPage waits on those tickets. Code that suspends takes a lifetime watch beforehand and checks
 * it before touching members again, because the holder may be gone by then. Saves of one page run
 * one at a time through m_pageSaves, and storePage carries out each of them.
 */
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"

#include "core/async/worker.h"
#include "core/usecases/usecase.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/restore_knowledge_pages.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"

#include <algorithm>
#include <limits>

KnowledgeBloc::KnowledgeBloc(UseCases useCases, QObject *parent)
    : Bloc(KnowledgeInitial{}, parent), m_useCases(useCases) {}

void KnowledgeBloc::onClose() {
    m_watch.cancel();
}

// The search for the smallest order starts at 0, so the result is always negative: stored orders 5
// and 7 give -1, while 3, 0 and -2 give -3. Without a loaded list there is nothing to compare
// with, and -1 is used.
KnowledgeItem KnowledgeBloc::withFrontOrder(const KnowledgeItem &item) const {
    if (item.sortOrder()) return item;
    const auto *loaded = std::get_if<KnowledgeLoaded>(&state());
    if (!loaded) return item.copyWith({.sortOrder = -1});
    qint64 smallest = 0;
    for (const KnowledgeItem &stored : loaded->items) {
        // An editor saving the page it created again keeps it where it stands.
        if (stored.id() == item.id() && stored.sortOrder())
            return item.copyWith({.sortOrder = stored.sortOrder()});
        smallest = std::min(smallest, stored.sortOrder().value_or(0));
    }
    // There is nothing before the smallest order; sharing it leaves the newer page first.
    const qint64 front = smallest == std::numeric_limits<qint64>::min() ? smallest : smallest - 1;
    return item.copyWith({.sortOrder = front});
}

// With a loaded list the message is attached to a new state holding the same pages; in any other
// state, loading included, the error replaces the state.
void KnowledgeBloc::surfaceError(const QString &message) {
    if (const auto *loaded = std::get_if<KnowledgeLoaded>(&state())) {
        emitState(KnowledgeLoaded::of(loaded->items, message));
        return;
    }
    emitState(KnowledgeError{message});
}

QCoro::Task<Result<KnowledgeItem>> KnowledgeBloc::readPage(QString id) {
    const auto self = m_lifetime.watch();
    // Reading before the pending writes finish could return the content from before them. The wait
    // suspends, so the holder is checked again before its use cases are touched.
    if (m_writes.count() > 0) {
        auto settling = m_writes.finished();
        co_await settling;
        if (!self) co_return fail(DatabaseFailure(QStringLiteral("knowledge.db.loadFailed")));
    }
    auto reading = m_useCases.getOne.call(std::move(id));
    co_return co_await reading;
}

QCoro::Task<> KnowledgeBloc::on(WatchKnowledgeItemsEvent) {
    // The old subscription is ended before the loading state is emitted, so that it does not go on
    // delivering beside the new one.
    m_watch.cancel();
    emitState(KnowledgeLoading{});
    // The callbacks only queue events; the state changes later, in the handlers of those events.
    m_watch = m_useCases.watch.call().listen(
        this, [this](const QList<KnowledgeItem> &items) { add(KnowledgeItemsUpdatedEvent{items}); },
        [this](const Failure &failure) { add(KnowledgeWatchFailedEvent{failure.message()}); });
    co_return;
}

QCoro::Task<> KnowledgeBloc::on(AddKnowledgeItemEvent event) {
    // The ticket is a local of the coroutine, so the write counts as pending until the handler
    // returns, on whichever path.
    const auto ticket = m_writes.begin();
    // The order is taken from the state as it is now: two new pages added before the watch
    // delivers share it, and the store puts the newer one first.
    KnowledgeItem item = withFrontOrder(event.item);
    const auto self = m_lifetime.watch();
    auto adding = m_useCases.add.call(AddKnowledgeItemParams{std::move(item)});
    auto added = co_await adding;
    if (!self) co_return;
    if (!added) surfaceError(added.error().message());
}

QCoro::Task<> KnowledgeBloc::on(UpdateKnowledgeItemEvent event) {
    const auto ticket = m_writes.begin();
    const auto self = m_lifetime.watch();
    auto updating =
        m_useCases.update.call(UpdateKnowledgeItemParams{std::move(event.id), std::move(event.patch)});
    auto updated = co_await updating;
    if (!self) co_return;
    if (!updated) surfaceError(updated.error().message());
}

QCoro::Task<> KnowledgeBloc::on(SaveKnowledgePageEvent event) {
    auto ticket = m_writes.begin();
    const QString id = event.page.id();
    PageSaves &saves = m_pageSaves[id];
    // If A is being stored when B and then C arrive for the same page, C replaces B in the single
    // waiting slot, and the store sees A, then C. The ticket moves along with its save, so a
    // waiting save counts as pending too.
    if (saves.running) {
        // An older save still waiting is dropped: this one carries everything it had.
        saves.waiting = WaitingSave{std::move(event), std::move(ticket)};
        co_return;
    }
    saves.running = true;
    const auto self = m_lifetime.watch();
    std::optional<WaitingSave> next = WaitingSave{std::move(event), std::move(ticket)};
    while (next) {
        WaitingSave current = std::move(*next);
        next.reset();
        auto storing = storePage(std::move(current.event));
        co_await storing;
        if (!self) co_return;
        PageSaves &after = m_pageSaves[id];
        // Taking the waiting save empties the slot while `running` stays true, so a save arriving
        // during the next round waits in its turn.
        next = std::exchange(after.waiting, std::nullopt);
    }
    // Nothing suspends between finding the slot empty and erasing the entry, so no save can slip
    // in and be lost.
    m_pageSaves.erase(id);
}

// Stores one save in three steps: write the document out if asked, write to the store unless the
// content is unchanged, then give the outcome to the editor.
QCoro::Task<> KnowledgeBloc::storePage(SaveKnowledgePageEvent event) {
    const auto self = m_lifetime.watch();
    KnowledgeItem page = std::move(event.page);
    if (event.writeOut) {
        auto writing = runInWorker(std::move(event.writeOut));
        const SaveKnowledgePageEvent::Text text = co_await writing;
        if (!self) co_return;
        auto fields = page.fields();
        fields.title = text.name;
        fields.content = text.content;
        page = KnowledgeItem(std::move(fields));
    }
    KnowledgeSaveOutcome outcome{.page = page};
    // Without `unchangedContent` the page is always written. When the content matches it, the
    // outcome keeps `written` false and no failure, and the editor is still answered.
    if (!event.unchangedContent || *event.unchangedContent != page.content()) {
        Result<std::optional<QDateTime>> stored;
        if (event.isNew) {
            // The front order is worked out only now, after the worker has finished, from the list
            // as loaded at this moment. It goes to the store only; the page in the outcome does
            // not carry it.
            auto adding = m_useCases.add.call(AddKnowledgeItemParams{withFrontOrder(page)});
            auto added = co_await adding;
            stored = added ? Result<std::optional<QDateTime>>(*added) : fail(added.error());
        } else {
            KnowledgeItemPatch patch = std::move(event.settings);
            // The name and content are set over the settings patch, so they win over a title or
            // content it might already hold.
            if (event.withText) {
                patch.title = page.title();
                patch.content = page.content();
            }
            auto updating = m_useCases.update.call(UpdateKnowledgeItemParams{page.id(), std::move(patch)});
            stored = co_await updating;
        }
        if (!self) co_return;
        outcome.written = bool(stored);
        if (stored) outcome.storedAt = *stored;
        if (!stored) outcome.failure = stored.error();
    }
    // A missing `answer` counts as not taken, so a failure then goes to the state; a success
    // nobody took is dropped silently.
    const bool taken = event.answer && event.answer(outcome);
    if (outcome.failure && !taken) surfaceError(outcome.failure->message());
}

QCoro::Task<> KnowledgeBloc::on(DeleteKnowledgeItemEvent event) {
    const auto ticket = m_writes.begin();
    const auto self = m_lifetime.watch();
    auto deleting = m_useCases.remove.call(DeleteKnowledgeItemParams{std::move(event.id)});
    auto deleted = co_await deleting;
    if (!self) co_return;
    if (!deleted) surfaceError(deleted.error().message());
}

QCoro::Task<> KnowledgeBloc::on(ReorderKnowledgeItemsEvent event) {
    // A list built from anything but loaded pages would give positions to pages it lacks.
    if (!std::holds_alternative<KnowledgeLoaded>(state())) co_return;
    const auto ticket = m_writes.begin();
    const auto self = m_lifetime.watch();
    auto reordering = m_useCases.reorder.call(std::move(event.items));
    auto reordered = co_await reordering;
    if (!self) co_return;
    // The shown order is the stored one until the watch delivers; a failure leaves both as they were.
    if (!reordered) surfaceError(reordered.error().message());
}

QCoro::Task<> KnowledgeBloc::on(KnowledgeSyncDataAppliedEvent) {
    const auto self = m_lifetime.watch();
    auto getting = m_useCases.get.call(NoParams{});
    auto items = co_await getting;
    // A failed reload is not reported: the state stays as it was.
    if (!self || !items) co_return;
    emitState(KnowledgeLoaded::of(std::move(*items)));
}

QCoro::Task<> KnowledgeBloc::on(KnowledgeItemsUpdatedEvent event) {
    // The new state carries no message, so a delivery also clears an error reported earlier.
    emitState(KnowledgeLoaded::of(std::move(event.items)));
    co_return;
}

QCoro::Task<> KnowledgeBloc::on(KnowledgeWatchFailedEvent event) {
    surfaceError(event.message);
    co_return;
}

QCoro::Task<> KnowledgeBloc::on(RestoreKnowledgePagesEvent event) {
    if (!m_useCases.restore) {
        surfaceError(QStringLiteral("knowledge.db.restoreFailed"));
        co_return;
    }
    const auto ticket = m_writes.begin();
    const auto self = m_lifetime.watch();
    auto restoring = m_useCases.restore->call(RestoreKnowledgePagesParams{std::move(event.copies)});
    auto restored = co_await restoring;
    if (!self) co_return;
    if (!restored) surfaceError(restored.error().message());
}
