/*
 * Keeps tags in the order they were added and sorts them only when they are handed out. Each task
 * counts its call and takes a pending failure, waits while held, then fails or works on the list
 * as it is by that time. Writes that succeed end with `publish`.
 */
#include "support/fake_tags_repository.h"

#include <algorithm>

FakeTagsRepository::FakeTagsRepository(QList<Tag> tags) : m_tags(std::move(tags)) {
    publish();
}

QList<Tag> FakeTagsRepository::tags() const {
    QList<Tag> sorted = m_tags;
    // Lower sort order comes first, a missing one counts as 0, and among equals the newer tag
    // leads. With A at 1, and B and C without an order, C created after B, the result is C, B, A.
    // Tags equal in both keep their stored order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Tag &a, const Tag &b) {
        const int orderA = a.sortOrder().value_or(0);
        const int orderB = b.sortOrder().value_or(0);
        if (orderA != orderB) return orderA < orderB;
        return a.createdAt() > b.createdAt();
    });
    return sorted;
}

void FakeTagsRepository::replaceAll(QList<Tag> tags) {
    m_tags = std::move(tags);
    publish();
}

ResultTask<QList<Tag>> FakeTagsRepository::getTags() {
    auto failure = beginCall("getTags");
    co_await waitIfHeld("getTags");
    if (failure) co_return fail(*failure);
    co_return tags();
}

Stream<QList<Tag>> FakeTagsRepository::watchTags() {
    beginCall("watchTags");
    return m_watch.stream();
}

ResultTask<Tag> FakeTagsRepository::addTag(Tag tag) {
    auto failure = beginCall("addTag");
    co_await waitIfHeld("addTag");
    if (failure) co_return fail(*failure);
    m_tags.append(tag);
    publish();
    co_return tag;
}

ResultTask<Tag> FakeTagsRepository::updateTag(QString id, Tag::Changes changes) {
    auto failure = beginCall("updateTag");
    co_await waitIfHeld("updateTag");
    if (failure) co_return fail(*failure);
    auto it = std::find_if(m_tags.begin(), m_tags.end(), [&](const Tag &t) { return t.id() == id; });
    if (it == m_tags.end()) co_return fail(CacheFailure("Failed to update tag: Tag not found"));
    // Clearing these makes the copy keep the stored id and times, whatever the caller passed.
    changes.id.reset();
    changes.createdAt.reset();
    changes.updatedAt.reset();
    *it = it->copyWith(changes);
    // A copy: `co_return` moves from what it is given.
    const Tag updated = *it;
    publish();
    co_return updated;
}

ResultTask<void> FakeTagsRepository::deleteTag(QString id) {
    auto failure = beginCall("deleteTag");
    co_await waitIfHeld("deleteTag");
    if (failure) co_return fail(*failure);
    // An unknown id removes nothing and still succeeds, while `updateTag` fails for one.
    m_tags.removeIf([&](const Tag &t) { return t.id() == id; });
    publish();
    co_return {};
}

ResultTask<void> FakeTagsRepository::reorderTags(QStringList ids) {
    auto failure = beginCall("reorderTags");
    co_await waitIfHeld("reorderTags");
    if (failure) co_return fail(*failure);
    for (Tag &tag : m_tags) {
        // The index in `ids` becomes the sort order, so B, A gives B 0 and A 1. A tag not listed
        // gets -1 here and keeps its old order, which may tie with a new one; the creation time
        // then decides.
        const auto position = ids.indexOf(tag.id());
        if (position >= 0) tag = tag.copyWith({.sortOrder = static_cast<int>(position)});
    }
    publish();
    co_return {};
}
