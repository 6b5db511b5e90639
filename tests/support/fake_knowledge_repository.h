#pragma once

#include "core/async/stream_controller.h"
#include "core/clock/clock.h"
#include "features/knowledge_base/domain/repositories/knowledge_repository.h"
#include "support/fake_repository_base.h"

#include <QSet>

// In-memory knowledge pages; a deleted page and the pages below it simply leave the store. Like
// the store, its lists hand out pages without content, with their preview line and text, and a page
// written without content keeps the stored one.
class FakeKnowledgeRepository final : public KnowledgeRepository, public FakeRepositoryBase {
public:
    explicit FakeKnowledgeRepository(QList<KnowledgeItem> items = {});

    ResultTask<QList<KnowledgeItem>> getItems() override;
    ResultTask<KnowledgeItem> getItemById(QString id) override;
    Stream<QList<KnowledgeItem>> watchItems() override;
    ResultTask<QDateTime> addItem(KnowledgeItem item) override;
    ResultTask<void> updateItem(KnowledgeItem item) override;
    // Not stamped unless told to (`stampChangesWith`), so a test sees exactly the fields the patch set.
    ResultTask<std::optional<QDateTime>> changeItem(QString id, KnowledgeItemPatch patch) override;
    ResultTask<void> deleteItem(QString id) override;
    ResultTask<void> reorderItems(QList<KnowledgeItem> items) override;
    // Copies of the pages a deletion took away, under new ids, as the store makes them.
    ResultTask<void> restorePagesAsCopies(QHash<QString, QString> copies) override;
    ResultTask<QHash<QString, PageStoreState>> getPageStoreStates(QStringList ids) override;

    // As stored, with content.
    const QList<KnowledgeItem> &items() const { return m_items; }
    // As the lists get them: without content, with their preview line and their text for search.
    QList<KnowledgeItem> listed() const;
    // The patch `changeItem` was last handed, whether it wrote or not.
    const std::optional<KnowledgeItemPatch> &lastPatch() const { return m_lastPatch; }
    // `changeItem` stamps what it writes with the clock's time, as the store does.
    void stampChangesWith(const Clock *clock) { m_stamp = clock; }
    // Another writer's change: the watch delivers it like any other.
    void replaceAll(QList<KnowledgeItem> items);
    // The watch reports `failure` to its listeners and stays open.
    void emitWatchError(Failure failure) { m_watch.addError(std::move(failure)); }
    int watchListenerCount() const { return m_watch.listenerCount(); }

private:
    void publish() { m_watch.add(listed()); }
    const KnowledgeItem *stored(const QString &id) const;
    KnowledgeItem keepingStoredContent(KnowledgeItem item) const;

    QList<KnowledgeItem> m_items;
    QSet<QString> m_deletedIds;
    // What each deletion took away, the page asked for first, under that page's id.
    QHash<QString, QList<KnowledgeItem>> m_deletions;
    const Clock *m_stamp = nullptr;
    std::optional<KnowledgeItemPatch> m_lastPatch;
    StreamController<QList<KnowledgeItem>> m_watch{StreamController<QList<KnowledgeItem>>::Replay::latest};
};
