#include "features/knowledge_base/data/repositories/knowledge_repository_impl.h"

#include "core/clock/clock.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/sql/mapped_stream.h"
#include "core/database/store_failure.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

QList<KnowledgeItem> livePages(const QList<KnowledgeItemModel> &records) {
    QList<KnowledgeItem> items;
    items.reserve(records.size());
    for (const KnowledgeItemModel &record : records) {
        if (!record.isDeleted) items.append(record.toEntity());
    }
    std::sort(items.begin(), items.end(), [](const KnowledgeItem &a, const KnowledgeItem &b) {
        const qint64 left = a.sortOrder().value_or(0);
        const qint64 right = b.sortOrder().value_or(0);
        if (left != right) return left < right;
        return a.createdAt() > b.createdAt();
    });
    return items;
}

Failure failed(const char *line, const DbError &error, const char *key) {
    qWarning("%s%s", line, qUtf8Printable(error.message));
    return storeFailure(QString::fromLatin1(key), error);
}

} // namespace

ResultTask<QList<KnowledgeItem>> KnowledgeRepositoryImpl::getItems() {
    auto records = co_await m_dao.getAll();
    if (!records)
        co_return fail(failed("Error getting knowledge items: ", records.error(), "knowledge.db.loadFailed"));
    co_return livePages(*records);
}

ResultTask<KnowledgeItem> KnowledgeRepositoryImpl::getItemById(QString id) {
    auto record = co_await m_dao.getById(std::move(id));
    if (!record) {
        co_return fail(
            failed("Error getting knowledge item by id: ", record.error(), "knowledge.db.loadFailed"));
    }
    if (!*record) co_return fail(DatabaseFailure(QStringLiteral("knowledge.db.notFound")));
    co_return (*record)->toEntity();
}

Stream<QList<KnowledgeItem>> KnowledgeRepositoryImpl::watchItems() {
    return mapStream(m_dao.watchAll(),
                     [](const QList<KnowledgeItemModel> &records) -> Result<QList<KnowledgeItem>> {
                         return livePages(records);
                     });
}

ResultTask<void> KnowledgeRepositoryImpl::addItem(KnowledgeItem item) {
    auto written =
        co_await m_dao.put(KnowledgeItemModel::fromEntity(item.copyWith({.updatedAt = m_clock.now()})));
    if (!written)
        co_return fail(failed("Error adding knowledge item: ", written.error(), "knowledge.db.addFailed"));
    co_return Result<void>();
}

ResultTask<void> KnowledgeRepositoryImpl::updateItem(KnowledgeItem item) {
    // The stored content is replaced: only the rest of the row is read.
    auto stored = co_await m_dao.getByIdWithoutContent(item.id());
    if (!stored)
        co_return fail(
            failed("Error updating knowledge item: ", stored.error(), "knowledge.db.updateFailed"));
    if (!*stored) co_return fail(DatabaseFailure(QStringLiteral("knowledge.db.notFound")));
    KnowledgeItemModel record = **stored;
    record.title = item.title();
    record.content = item.content();
    record.tagIds = item.tagIds();
    record.iconName = item.iconName();
    record.isFavorite = item.isFavorite();
    record.isFullWidth = item.isFullWidth();
    record.hideFromGraph = item.hideFromGraph();
    if (item.sortOrder()) record.sortOrder = item.sortOrder();
    record.updatedAt = m_clock.now();
    auto written = co_await m_dao.put(std::move(record));
    if (!written)
        co_return fail(
            failed("Error updating knowledge item: ", written.error(), "knowledge.db.updateFailed"));
    co_return Result<void>();
}

ResultTask<void> KnowledgeRepositoryImpl::deleteItem(QString id) {
    auto records = co_await m_dao.getAll();
    if (!records)
        co_return fail(
            failed("Error deleting knowledge item: ", records.error(), "knowledge.db.deleteFailed"));
    QHash<QString, qsizetype> byId;
    for (qsizetype i = 0; i < records->size(); ++i)
        byId.insert(records->at(i).id, i);
    if (!byId.contains(id)) co_return Result<void>();

    // Level by level, through pages that are deleted already; the set stops parent cycles.
    const QDateTime now = m_clock.now();
    QStringList collected{id};
    QSet<QString> seen{id};
    QSet<QString> frontier{id};
    while (!frontier.isEmpty()) {
        QSet<QString> next;
        for (const KnowledgeItemModel &record : *records) {
            if (record.parentId && frontier.contains(*record.parentId) && !seen.contains(record.id)) {
                seen.insert(record.id);
                collected.append(record.id);
                next.insert(record.id);
            }
        }
        frontier = std::move(next);
    }
    QList<KnowledgeItemModel> deleted;
    for (const QString &pageId : collected) {
        const KnowledgeItemModel &record = records->at(byId.value(pageId));
        if (record.isDeleted) continue;
        deleted.append(record.copyWith({.isDeleted = true, .updatedAt = now}));
    }
    if (deleted.isEmpty()) co_return Result<void>();
    auto written = co_await m_dao.putAll(std::move(deleted));
    if (!written)
        co_return fail(
            failed("Error deleting knowledge item: ", written.error(), "knowledge.db.deleteFailed"));
    co_return Result<void>();
}

ResultTask<void> KnowledgeRepositoryImpl::reorderItems(QList<KnowledgeItem> items) {
    QList<KnowledgeItemModel> reordered;
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto stored = co_await m_dao.getById(items[i].id());
        if (!stored) {
            co_return fail(
                failed("Error reordering knowledge items: ", stored.error(), "knowledge.db.reorderFailed"));
        }
        if (!*stored) continue;
        reordered.append((*stored)->copyWith({.sortOrder = static_cast<int>(i), .updatedAt = m_clock.now()}));
    }
    if (reordered.isEmpty()) co_return Result<void>();
    auto written = co_await m_dao.putAll(std::move(reordered));
    if (!written) {
        co_return fail(
            failed("Error reordering knowledge items: ", written.error(), "knowledge.db.reorderFailed"));
    }
    co_return Result<void>();
}

ResultTask<QHash<QString, PageStoreState>> KnowledgeRepositoryImpl::getPageStoreStates(QStringList ids) {
    QHash<QString, PageStoreState> states;
    for (const auto &id : ids) {
        // Whether a page is stored says nothing of its content, which may be megabytes.
        auto stored = co_await m_dao.getByIdWithoutContent(id);
        if (!stored) {
            co_return fail(
                failed("Error getting knowledge item by id: ", stored.error(), "knowledge.db.loadFailed"));
        }
        states.insert(id, !*stored               ? PageStoreState::notStored
                          : (*stored)->isDeleted ? PageStoreState::deleted
                                                 : PageStoreState::live);
    }
    co_return states;
}
