/*
 * Keeps the pages in one list and answers the repository calls from it. Each task counts its call
 * and takes any pending failure first, then waits while its operation is held, and only then fails
 * or works on the list as it is by that time. A write that changes the list publishes a fresh
 * listing to the watch. Deleted pages move into `m_deletions`, from where `restorePagesAsCopies`
 * takes them back under new ids, while `m_deletedIds` remembers that they once existed.
 */
#include "support/fake_knowledge_repository.h"

#include "features/knowledge_base/domain/document/editor_block.h"
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"
#include "features/knowledge_base/domain/document/page_references.h"

#include <QSet>

#include <algorithm>

namespace {

// Stored pages always hold their content; a page given without one holds an empty one.
QList<KnowledgeItem> withContent(QList<KnowledgeItem> items) {
    for (KnowledgeItem &item : items) {
        if (item.hasContent()) continue;
        auto fields = item.fields();
        // Sets the optional to an empty text instead of leaving it unset, because an unset content
        // means "not loaded" to the code that reads pages.
        fields.content = QString();
        item = KnowledgeItem(std::move(fields));
    }
    return items;
}

} // namespace

FakeKnowledgeRepository::FakeKnowledgeRepository(QList<KnowledgeItem> items)
    : m_items(withContent(std::move(items))) {
    // The watch replays its latest value, so a listener that arrives before any write still gets
    // the starting pages.
    publish();
}

void FakeKnowledgeRepository::replaceAll(QList<KnowledgeItem> items) {
    m_items = withContent(std::move(items));
    publish();
}

QList<KnowledgeItem> FakeKnowledgeRepository::listed() const {
    QList<KnowledgeItem> pages;
    pages.reserve(m_items.size());
    for (const KnowledgeItem &item : m_items) {
        auto fields = item.fields();
        // Preview and search text are derived from the content, so both must be computed before
        // the content is reset below.
        fields.preview =
            KnowledgeContentUtils::getContentPreview(fields.content.value_or(QString())).value_or(QString());
        fields.searchText = KnowledgeContentUtils::getSearchText(fields.content.value_or(QString()));
        fields.content.reset();
        pages.append(KnowledgeItem(std::move(fields)));
    }
    return pages;
}

// The pointer leads into `m_items` and holds only until that list changes; null means no page has
// this id.
const KnowledgeItem *FakeKnowledgeRepository::stored(const QString &id) const {
    for (const KnowledgeItem &item : m_items)
        if (item.id() == id) return &item;
    return nullptr;
}

// A page with content passes through untouched. Otherwise the content comes from the stored page
// of the same id, or is empty for an unknown id. Preview and search text are cleared because
// `listed` works them out again from the content.
KnowledgeItem FakeKnowledgeRepository::keepingStoredContent(KnowledgeItem item) const {
    if (item.hasContent()) return item;
    auto fields = item.fields();
    const KnowledgeItem *before = stored(item.id());
    fields.content = before ? before->content() : QString();
    fields.preview.clear();
    fields.searchText.clear();
    return KnowledgeItem(std::move(fields));
}

ResultTask<QList<KnowledgeItem>> FakeKnowledgeRepository::getItems() {
    // The failure is taken before the wait, so a `failNext` set while this call is held applies to
    // a later call, not to this one.
    auto failure = beginCall("getItems");
    co_await waitIfHeld("getItems");
    if (failure) co_return fail(*failure);
    co_return listed();
}

ResultTask<KnowledgeItem> FakeKnowledgeRepository::getItemById(QString id) {
    auto failure = beginCall("getItemById");
    co_await waitIfHeld("getItemById");
    if (failure) co_return fail(*failure);
    for (const KnowledgeItem &item : m_items) {
        if (item.id() == id) co_return KnowledgeItem(item);
    }
    co_return fail(DatabaseFailure("knowledge.db.notFound"));
}

Stream<QList<KnowledgeItem>> FakeKnowledgeRepository::watchItems() {
    // Counted, but neither held nor failed: the stream comes back at once, and errors reach its
    // listeners through `emitWatchError`.
    beginCall("watchItems");
    return m_watch.stream();
}

ResultTask<QDateTime> FakeKnowledgeRepository::addItem(KnowledgeItem item) {
    auto failure = beginCall("addItem");
    co_await waitIfHeld("addItem");
    if (failure) co_return fail(*failure);
    // Must come before the removal below, which would drop the stored page whose content is to be
    // kept.
    item = keepingStoredContent(std::move(item));
    // Adding an id that is already stored replaces that page and moves it to the end of the list.
    m_items.removeIf([&](const KnowledgeItem &stored) { return stored.id() == item.id(); });
    m_items.append(item);
    m_deletedIds.remove(item.id());
    publish();
    co_return item.updatedAt().value_or(QDateTime());
}

ResultTask<void> FakeKnowledgeRepository::updateItem(KnowledgeItem item) {
    auto failure = beginCall("updateItem");
    co_await waitIfHeld("updateItem");
    if (failure) co_return fail(*failure);
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [&](const KnowledgeItem &stored) { return stored.id() == item.id(); });
    if (it == m_items.end()) co_return fail(DatabaseFailure("knowledge.db.notFound"));
    *it = keepingStoredContent(std::move(item));
    publish();
    co_return {};
}

ResultTask<std::optional<QDateTime>> FakeKnowledgeRepository::changeItem(QString id,
                                                                         KnowledgeItemPatch patch) {
    auto failure = beginCall("changeItem");
    // Recorded before the wait and the failure check, so a test can look at the patch while the
    // call is still held.
    m_lastPatch = patch;
    // A copy of its own: the store keeps no share of a text the caller may want to see go.
    if (patch.content) m_lastPatch->content = QString(patch.content->constData(), patch.content->size());
    co_await waitIfHeld("changeItem");
    if (failure) co_return fail(*failure);
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [&](const KnowledgeItem &stored) { return stored.id() == id; });
    if (it == m_items.end()) co_return fail(DatabaseFailure("knowledge.db.notFound"));
    const KnowledgeItem changed = patch.appliedTo(*it);
    // A patch that changes nothing answers with no time, and neither stamps the page nor wakes the
    // watch.
    if (changed == *it) co_return std::optional<QDateTime>();
    *it = m_stamp ? changed.copyWith({.updatedAt = m_stamp->now()}) : changed;
    // Read before publishing, while `it` is known to point into the list; a change to the list
    // would leave it dangling.
    const std::optional<QDateTime> stamped = it->updatedAt();
    publish();
    co_return stamped;
}

ResultTask<void> FakeKnowledgeRepository::deleteItem(QString id) {
    auto failure = beginCall("deleteItem");
    co_await waitIfHeld("deleteItem");
    if (failure) co_return fail(*failure);
    QSet<QString> doomed{id};
    // Repeats until a pass finds nothing new, so the list order does not matter. With C (under B)
    // stored before B (under A), deleting A adds B in the first pass and C in the second, and the
    // third ends the loop. Skipping ids already in the set also ends it for pages that are each
    // other's parent.
    for (bool grew = true; grew;) {
        grew = false;
        for (const KnowledgeItem &item : m_items) {
            if (item.parentId() && doomed.contains(*item.parentId()) && !doomed.contains(item.id())) {
                doomed.insert(item.id());
                grew = true;
            }
        }
    }
    QList<KnowledgeItem> removed;
    for (const KnowledgeItem &item : m_items) {
        // The page asked for goes to the front wherever it was stored; the pages below it follow
        // in list order.
        if (item.id() == id)
            removed.prepend(item);
        else if (doomed.contains(item.id()))
            removed.append(item);
    }
    // An unknown id leaves no record to restore, yet it still joins `m_deletedIds` below and is
    // then reported as deleted.
    if (!removed.isEmpty()) m_deletions.insert(id, removed);
    m_items.removeIf([&](const KnowledgeItem &item) { return doomed.contains(item.id()); });
    m_deletedIds.unite(doomed);
    publish();
    co_return {};
}

ResultTask<void> FakeKnowledgeRepository::reorderItems(QList<KnowledgeItem> items) {
    auto failure = beginCall("reorderItems");
    co_await waitIfHeld("reorderItems");
    if (failure) co_return fail(*failure);
    // The position in the given list becomes the sort order: B, A gives B 0 and A 1. Pages not in
    // the list keep their order value, unknown ids are passed over, and `m_items` itself is not
    // rearranged.
    for (qsizetype position = 0; position < items.size(); ++position) {
        for (KnowledgeItem &stored : m_items) {
            if (stored.id() == items[position].id())
                stored = stored.copyWith({.sortOrder = static_cast<int>(position)});
        }
    }
    publish();
    co_return {};
}

ResultTask<void> FakeKnowledgeRepository::restorePagesAsCopies(QHash<QString, QString> copies) {
    auto failure = beginCall("restorePagesAsCopies");
    co_await waitIfHeld("restorePagesAsCopies");
    if (failure) co_return fail(*failure);
    QHash<QString, QString> newIds;
    QList<KnowledgeItem> restored;
    // All new ids are settled before any copy is built, since a parent or a reference may point to
    // a page that comes later or belongs to another deletion.
    for (auto top = copies.cbegin(); top != copies.cend(); ++top) {
        // Taking the record out means one deletion can be restored only once; a key without a
        // record adds nothing.
        const QList<KnowledgeItem> removed = m_deletions.take(top.key());
        // The page asked for gets the id the caller chose, the others a fresh one. For copies {A:
        // X} and a removed B under A, A becomes X and B gets a new id with X as its parent.
        for (const KnowledgeItem &item : removed)
            newIds.insert(item.id(), item.id() == top.key() ? top.value() : newBlockId());
        restored.append(removed);
    }
    for (const KnowledgeItem &item : restored) {
        auto fields = item.fields();
        fields.id = newIds.value(item.id());
        // The page asked for keeps its parent; those below it hang under the copies.
        if (!copies.contains(item.id()) && fields.parentId)
            fields.parentId = newIds.value(*fields.parentId, *fields.parentId);
        // References among the restored pages are moved to the copies, so these do not point back
        // at the deleted originals.
        fields.content = PageReferences::remappedContent(item.content().value_or(QString()), newIds);
        m_items.append(KnowledgeItem(std::move(fields)));
    }
    if (!restored.isEmpty()) publish();
    co_return {};
}

ResultTask<QHash<QString, PageStoreState>> FakeKnowledgeRepository::getPageStoreStates(QStringList ids) {
    auto failure = beginCall("getPageStoreStates");
    co_await waitIfHeld("getPageStoreStates");
    if (failure) co_return fail(*failure);
    QHash<QString, PageStoreState> states;
    for (const auto &id : ids) {
        // Being stored wins over having been deleted: a page brought back by `replaceAll` is live
        // although its id is still in `m_deletedIds`.
        const bool live = std::any_of(m_items.begin(), m_items.end(),
                                      [&](const KnowledgeItem &item) { return item.id() == id; });
        states.insert(id, live                        ? PageStoreState::live
                          : m_deletedIds.contains(id) ? PageStoreState::deleted
                                                      : PageStoreState::notStored);
    }
    co_return states;
}
