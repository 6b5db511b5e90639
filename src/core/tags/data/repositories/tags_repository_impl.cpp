#include "core/tags/data/repositories/tags_repository_impl.h"

#include "core/clock/clock.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/sql/mapped_stream.h"

#include <algorithm>

namespace {

QList<Tag> liveTags(const QList<TagModel> &records) {
    QList<Tag> tags;
    tags.reserve(records.size());
    for (const TagModel &record : records) {
        if (!record.isDeleted) tags.append(record.toEntity());
    }
    std::sort(tags.begin(), tags.end(), [](const Tag &a, const Tag &b) {
        const qint64 left = a.sortOrder().value_or(0);
        const qint64 right = b.sortOrder().value_or(0);
        if (left != right) return left < right;
        return a.createdAt() > b.createdAt();
    });
    return tags;
}

Failure failed(const QString &prefix, const DbError &error) {
    return CacheFailure(prefix + error.message);
}

} // namespace

ResultTask<QList<Tag>> TagsRepositoryImpl::getTags() {
    auto records = co_await m_dao.getAll();
    if (!records) co_return fail(failed(QStringLiteral("Failed to get tags: "), records.error()));
    co_return liveTags(*records);
}

Stream<QList<Tag>> TagsRepositoryImpl::watchTags() {
    return mapStream(m_dao.watchAll(),
                     [](const QList<TagModel> &records) -> Result<QList<Tag>> { return liveTags(records); });
}

ResultTask<Tag> TagsRepositoryImpl::addTag(Tag tag) {
    Tag stamped = tag.copyWith({.updatedAt = m_clock.now()});
    auto written = co_await m_dao.put(TagModel::fromEntity(stamped));
    if (!written) co_return fail(failed(QStringLiteral("Failed to add tag: "), written.error()));
    co_return stamped;
}

ResultTask<Tag> TagsRepositoryImpl::updateTag(Tag tag) {
    const QString prefix = QStringLiteral("Failed to update tag: ");
    auto stored = co_await m_dao.getById(tag.id());
    if (!stored) co_return fail(failed(prefix, stored.error()));
    if (!*stored) co_return fail(CacheFailure(QStringLiteral("Tag not found")));
    TagModel record =
        (*stored)->copyWith({.updatedAt = m_clock.now(), .name = tag.name(), .color = tag.color()});
    record.iconName = tag.iconName();
    if (tag.sortOrder()) record.sortOrder = tag.sortOrder();
    auto written = co_await m_dao.put(std::move(record));
    if (!written) co_return fail(failed(prefix, written.error()));
    co_return tag.copyWith({.updatedAt = m_clock.now()});
}

ResultTask<void> TagsRepositoryImpl::deleteTag(QString id) {
    const QString prefix = QStringLiteral("Failed to delete tag: ");
    auto stored = co_await m_dao.getById(std::move(id));
    if (!stored) co_return fail(failed(prefix, stored.error()));
    if (!*stored) co_return Result<void>();
    TagModel deleted = (*stored)->copyWith({.updatedAt = m_clock.now(), .isDeleted = true});
    auto written = co_await m_dao.put(std::move(deleted));
    if (!written) co_return fail(failed(prefix, written.error()));
    co_return Result<void>();
}

ResultTask<void> TagsRepositoryImpl::reorderTags(QStringList ids) {
    const QString prefix = QStringLiteral("Failed to reorder tags: ");
    for (qsizetype i = 0; i < ids.size(); ++i) {
        auto stored = co_await m_dao.getById(ids[i]);
        if (!stored) co_return fail(failed(prefix, stored.error()));
        if (!*stored) continue;
        TagModel moved = (*stored)->copyWith({.updatedAt = m_clock.now(), .sortOrder = static_cast<int>(i)});
        auto written = co_await m_dao.put(std::move(moved));
        if (!written) co_return fail(failed(prefix, written.error()));
    }
    co_return Result<void>();
}
