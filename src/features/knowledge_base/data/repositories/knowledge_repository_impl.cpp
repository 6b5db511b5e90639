#include "features/knowledge_base/data/repositories/knowledge_repository_impl.h"

#include "core/clock/clock.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/edit_stamp.h"
#include "core/database/sql/mapped_stream.h"
#include "core/database/store_failure.h"
#include "features/knowledge_base/domain/document/editor_block.h"
#include "features/knowledge_base/domain/document/page_references.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

QList<KnowledgeItem> livePages(const QList<KnowledgeListedPage> &pages) {
    QList<KnowledgeItem> items;
    items.reserve(pages.size());
    for (const KnowledgeListedPage &page : pages) {
        if (!page.record.isDeleted) items.append(page.toEntity());
    }
    std::sort(items.begin(), items.end(), [](const KnowledgeItem &a, const KnowledgeItem &b) {
        const qint64 left = a.sortOrder().value_or(0);
        const qint64 right = b.sortOrder().value_or(0);
        if (left != right) return left < right;
        return a.createdAt() > b.createdAt();
    });
    return items;
}

// The copies of the pages of `copies` and of those deleted along with each, and the pages still
// live that the copies replace. A page was deleted along with another when it lies below it and
// was deleted at the same moment: one deletion stamps the page and everything below it alike.
KnowledgeDao::Copies restoreCopies(const QList<KnowledgeItemModel> &records,
                                   const QHash<QString, QString> &copies, const QDateTime &now) {
    QHash<QString, qsizetype> byId;
    QHash<QString, QList<qsizetype>> childrenOf;
    for (qsizetype i = 0; i < records.size(); ++i) {
        byId.insert(records[i].id, i);
        if (records[i].parentId) childrenOf[*records[i].parentId].append(i);
    }
    KnowledgeDao::Copies plan;
    QHash<QString, QString> newIds;
    // One stamp for all, after every page written again: a deletion stamps its pages alike, which
    // is how a later restore finds them.
    QDateTime stamp = now;
    for (auto top = copies.cbegin(); top != copies.cend(); ++top) {
        const auto found = byId.constFind(top.key());
        if (found == byId.cend() || top.value().isEmpty() || byId.contains(top.value()) ||
            newIds.contains(top.key()))
            continue;
        const KnowledgeItemModel &root = records[*found];
        const auto belongs = [&root](const KnowledgeItemModel &page) {
            if (page.isDeleted != root.isDeleted) return false;
            return !root.isDeleted || page.updatedAt == root.updatedAt;
        };
        // Level by level; the set stops parent cycles.
        QList<qsizetype> tree{*found};
        newIds.insert(root.id, top.value());
        for (qsizetype next = 0; next < tree.size(); ++next) {
            for (qsizetype child : childrenOf.value(records[tree[next]].id)) {
                const KnowledgeItemModel &page = records[child];
                if (newIds.contains(page.id) || !belongs(page)) continue;
                newIds.insert(page.id, newBlockId());
                tree.append(child);
            }
        }
        for (qsizetype index : tree) {
            const KnowledgeItemModel &page = records[index];
            KnowledgeItemModel copy = page;
            copy.id = newIds.value(page.id);
            if (index != *found && page.parentId) copy.parentId = newIds.value(*page.parentId);
            copy.isDeleted = false;
            // A new row: no other device holds a version of it.
            copy.version.reset();
            plan.copies.append({.from = page.id, .row = std::move(copy)});
            if (!page.isDeleted) {
                stamp = EditStamp::after(stamp, page.updatedAt);
                plan.changed.append(page.copyWith({.isDeleted = true}));
            }
        }
    }
    for (KnowledgeDao::Copy &copy : plan.copies)
        copy.row.updatedAt = stamp;
    for (KnowledgeItemModel &page : plan.changed)
        page.updatedAt = stamp;
    plan.content = [newIds](const QString &content) {
        return PageReferences::remappedContent(content, newIds);
    };
    return plan;
}

Failure failed(const char *line, const DbError &error, const char *key) {
    qWarning("%s%s", line, qUtf8Printable(error.message));
    return storeFailure(QString::fromLatin1(key), error);
}

} // namespace

ResultTask<QList<KnowledgeItem>> KnowledgeRepositoryImpl::getItems() {
    auto pages = co_await m_dao.getAllListed();
    if (!pages)
        co_return fail(failed("Error getting knowledge items: ", pages.error(), "knowledge.db.loadFailed"));
    co_return livePages(*pages);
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
    return mapStream(m_dao.watchListed(),
                     [](const QList<KnowledgeListedPage> &pages) -> Result<QList<KnowledgeItem>> {
                         return livePages(pages);
                     });
}

ResultTask<QDateTime> KnowledgeRepositoryImpl::addItem(KnowledgeItem item) {
    const QString id = item.id();
    // A listed copy holds no content: the stored one stays.
    const auto content = item.hasContent() ? KnowledgeDao::Content::replaced : KnowledgeDao::Content::kept;
    auto make = [record = KnowledgeItemModel::fromEntity(item),
                 now = m_clock.now()](const std::optional<KnowledgeItemModel> &stored) {
        KnowledgeItemModel added = record;
        added.updatedAt = EditStamp::after(now, stored ? stored->updatedAt : std::nullopt);
        return added;
    };
    auto writing = m_dao.putOver(id, content, std::move(make));
    auto written = co_await writing;
    if (!written)
        co_return fail(failed("Error adding knowledge item: ", written.error(), "knowledge.db.addFailed"));
    co_return written->updatedAt.value_or(QDateTime());
}

ResultTask<void> KnowledgeRepositoryImpl::updateItem(KnowledgeItem item) {
    const QString id = item.id();
    // Read and written in one job: a write queued meanwhile cannot land between the two. The
    // stored content is replaced, or kept when this copy holds none, so it is not read.
    const auto content = item.hasContent() ? KnowledgeDao::Content::replaced : KnowledgeDao::Content::kept;
    auto change = [item = std::move(item), now = m_clock.now()](const KnowledgeItemModel &stored) {
        KnowledgeItemModel record = stored;
        record.title = item.title();
        if (item.content()) record.content = *item.content();
        record.tagIds = item.tagIds();
        record.iconName = item.iconName();
        record.isFavorite = item.isFavorite();
        record.isFullWidth = item.isFullWidth();
        record.hideFromGraph = item.hideFromGraph();
        if (item.sortOrder()) record.sortOrder = item.sortOrder();
        record.updatedAt = EditStamp::after(now, stored.updatedAt);
        return std::optional(std::move(record));
    };
    auto changing = m_dao.change({id}, content, std::move(change));
    auto changed = co_await changing;
    if (!changed)
        co_return fail(
            failed("Error updating knowledge item: ", changed.error(), "knowledge.db.updateFailed"));
    if (changed->found == 0) co_return fail(DatabaseFailure(QStringLiteral("knowledge.db.notFound")));
    co_return Result<void>();
}

ResultTask<std::optional<QDateTime>> KnowledgeRepositoryImpl::changeItem(QString id,
                                                                         KnowledgeItemPatch patch) {
    // The stored content is never read: a patch that sets it replaces it, any other leaves it
    // unwritten. A star on a page of pictures costs no more than on an empty one.
    const auto content = patch.content ? KnowledgeDao::Content::replaced : KnowledgeDao::Content::kept;
    auto change = [patch = std::move(patch), now = m_clock.now()](
                      const KnowledgeItemModel &stored) -> std::optional<KnowledgeItemModel> {
        KnowledgeItemModel record = stored;
        if (patch.title) record.title = *patch.title;
        if (patch.content) record.content = *patch.content;
        if (patch.iconName) record.iconName = *patch.iconName;
        if (patch.tagIds) record.tagIds = *patch.tagIds;
        if (patch.isFavorite) record.isFavorite = *patch.isFavorite;
        if (patch.isFullWidth) record.isFullWidth = *patch.isFullWidth;
        if (patch.hideFromGraph) record.hideFromGraph = *patch.hideFromGraph;
        // Nothing to stamp or to send to the other devices. A patch's content counts as a change:
        // the stored one is not read to compare.
        if (!patch.content && record == stored) return std::nullopt;
        record.updatedAt = EditStamp::after(now, stored.updatedAt);
        return record;
    };
    auto changing = m_dao.change({std::move(id)}, content, std::move(change));
    auto changed = co_await changing;
    if (!changed)
        co_return fail(
            failed("Error updating knowledge item: ", changed.error(), "knowledge.db.updateFailed"));
    if (changed->found == 0) co_return fail(DatabaseFailure(QStringLiteral("knowledge.db.notFound")));
    if (changed->written.isEmpty()) co_return std::optional<QDateTime>();
    co_return changed->written.first().updatedAt;
}

ResultTask<void> KnowledgeRepositoryImpl::deleteItem(QString id) {
    // Level by level, through pages that are deleted already; the set stops parent cycles.
    auto change = [id, now = m_clock.now()](const QList<KnowledgeItemModel> &records) {
        QList<KnowledgeItemModel> deleted;
        QHash<QString, qsizetype> byId;
        for (qsizetype i = 0; i < records.size(); ++i)
            byId.insert(records.at(i).id, i);
        if (!byId.contains(id)) return deleted;
        QStringList collected{id};
        QSet<QString> seen{id};
        QSet<QString> frontier{id};
        while (!frontier.isEmpty()) {
            QSet<QString> next;
            for (const KnowledgeItemModel &record : records) {
                if (record.parentId && frontier.contains(*record.parentId) && !seen.contains(record.id)) {
                    seen.insert(record.id);
                    collected.append(record.id);
                    next.insert(record.id);
                }
            }
            frontier = std::move(next);
        }
        // One stamp for the page and every page below it, after each of theirs: that is how a
        // restore finds what one deletion took.
        QDateTime stamp = now;
        for (const QString &pageId : collected) {
            const KnowledgeItemModel &record = records.at(byId.value(pageId));
            if (record.isDeleted) continue;
            stamp = EditStamp::after(stamp, record.updatedAt);
            deleted.append(record.copyWith({.isDeleted = true}));
        }
        for (KnowledgeItemModel &record : deleted)
            record.updatedAt = stamp;
        return deleted;
    };
    // Only the tree and the flags are looked at; no page's content is read.
    auto deleting = m_dao.changeAll(std::move(change));
    auto written = co_await deleting;
    if (!written)
        co_return fail(
            failed("Error deleting knowledge item: ", written.error(), "knowledge.db.deleteFailed"));
    co_return Result<void>();
}

ResultTask<void> KnowledgeRepositoryImpl::reorderItems(QList<KnowledgeItem> items) {
    QStringList ids;
    QHash<QString, int> positions;
    for (qsizetype i = 0; i < items.size(); ++i) {
        ids.append(items[i].id());
        positions.insert(items[i].id(), static_cast<int>(i));
    }
    // Only the order is taken from the list: the rest of each page is as stored when it is written.
    auto change = [positions = std::move(positions), now = m_clock.now()](const KnowledgeItemModel &stored) {
        return std::optional(stored.copyWith(
            {.sortOrder = positions.value(stored.id), .updatedAt = EditStamp::after(now, stored.updatedAt)}));
    };
    auto reordering = m_dao.change(std::move(ids), KnowledgeDao::Content::kept, std::move(change));
    auto reordered = co_await reordering;
    if (!reordered) {
        co_return fail(
            failed("Error reordering knowledge items: ", reordered.error(), "knowledge.db.reorderFailed"));
    }
    co_return Result<void>();
}

ResultTask<void> KnowledgeRepositoryImpl::restorePagesAsCopies(QHash<QString, QString> copies) {
    auto plan = [copies = std::move(copies), now = m_clock.now()](const QList<KnowledgeItemModel> &records) {
        return restoreCopies(records, copies, now);
    };
    auto restoring = m_dao.copy(std::move(plan));
    auto restored = co_await restoring;
    if (!restored)
        co_return fail(
            failed("Error restoring knowledge items: ", restored.error(), "knowledge.db.restoreFailed"));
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
