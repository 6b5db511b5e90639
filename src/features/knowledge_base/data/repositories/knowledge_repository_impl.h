#pragma once

#include "features/knowledge_base/domain/repositories/knowledge_repository.h"

class Clock;
class KnowledgeDao;

// Knowledge pages over `KnowledgeDao`, listed by position (none counts as 0) and then newest
// first. Failures are `DatabaseFailure`s whose message is a localisation key.
class KnowledgeRepositoryImpl final : public KnowledgeRepository {
public:
    KnowledgeRepositoryImpl(KnowledgeDao &dao, Clock &clock) : m_dao(dao), m_clock(clock) {}

    ResultTask<QList<KnowledgeItem>> getItems() override;
    // A soft-deleted page is found too: pages reopened from a tab may have been deleted since.
    ResultTask<KnowledgeItem> getItemById(QString id) override;
    Stream<QList<KnowledgeItem>> watchItems() override;
    // Replaces a stored page of the same id whole (but for the content when the page holds none),
    // and makes a deleted one live again.
    ResultTask<QDateTime> addItem(KnowledgeItem item) override;
    // Parent, creation time, category, legacy tags, version and deletion stay as stored.
    ResultTask<void> updateItem(KnowledgeItem item) override;
    // A soft-deleted page is changed too and stays deleted, as with `updateItem`.
    ResultTask<std::optional<QDateTime>> changeItem(QString id, KnowledgeItemPatch patch) override;
    ResultTask<void> deleteItem(QString id) override;
    ResultTask<void> reorderItems(QList<KnowledgeItem> items) override;
    // Read and written in one job: only the tree and the copied pages' content are read.
    ResultTask<void> restorePagesAsCopies(QHash<QString, QString> copies) override;
    ResultTask<QHash<QString, PageStoreState>> getPageStoreStates(QStringList ids) override;

private:
    KnowledgeDao &m_dao;
    Clock &m_clock;
};
