/*
 * Reads and writes tags through the DAO, turning stored records into tags and database errors into
 * failures. Each write hands the DAO a callback that receives a record as stored and answers the
 * one to write; updates and deletions answer none when there is no record. The callbacks own what
 * they capture, including a clock reading taken before the DAO is called, and pass that reading
 * through EditStamp with the stored update time.
 */
#include "core/tags/data/repositories/tags_repository_impl.h"

#include "core/clock/clock.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/edit_stamp.h"
#include "core/database/sql/mapped_stream.h"
#include "core/database/store_failure.h"

#include <QHash>

#include <algorithm>

namespace {

// Positions 2, none and 0 list as the last two, newest first, followed by the 2.
QList<Tag> liveTags(const QList<TagModel> &records) {
    QList<Tag> tags;
    tags.reserve(records.size());
    for (const TagModel &record : records) {
        if (!record.isDeleted) tags.append(record.toEntity());
    }
    // std::sort is not stable, so tags equal in both position and creation time can come out in
    // either order.
    std::sort(tags.begin(), tags.end(), [](const Tag &a, const Tag &b) {
        const qint64 left = a.sortOrder().value_or(0);
        const qint64 right = b.sortOrder().value_or(0);
        if (left != right) return left < right;
        return a.createdAt() > b.createdAt();
    });
    return tags;
}

Failure failed(const QString &prefix, const DbError &error) {
    return unlessRefused(CacheFailure(prefix + error.message), error);
}

} // namespace

ResultTask<QList<Tag>> TagsRepositoryImpl::getTags() {
    auto records = co_await m_dao.getAll();
    if (!records) co_return fail(failed(QStringLiteral("Failed to get tags: "), records.error()));
    co_return liveTags(*records);
}

Stream<QList<Tag>> TagsRepositoryImpl::watchTags() {
    // The filter and order of getTags run again on each list the DAO emits.
    return mapStream(m_dao.watchAll(),
                     [](const QList<TagModel> &records) -> Result<QList<Tag>> { return liveTags(records); });
}

ResultTask<Tag> TagsRepositoryImpl::addTag(Tag tag) {
    const QString id = tag.id();
    auto add = [record = TagModel::fromEntity(tag), now = m_clock.now()](
                   const std::optional<TagModel> &stored) -> DbResult<std::optional<TagModel>> {
        TagModel added = record;
        // The update time carried by the given tag is discarded for a new stamp, which also takes
        // the stored time into account when the id already has a record.
        added.updatedAt = EditStamp::after(now, stored ? stored->updatedAt : std::nullopt);
        return std::optional(std::move(added));
    };
    auto adding = m_dao.change(id, std::move(add));
    auto written = co_await adding;
    if (!written) co_return fail(failed(QStringLiteral("Failed to add tag: "), written.error()));
    // Only the outer result is checked: unlike in updateTag, the callback above never answers with
    // an empty record.
    co_return (*written)->toEntity();
}

ResultTask<Tag> TagsRepositoryImpl::updateTag(QString id, Tag::Changes changes) {
    const QString prefix = QStringLiteral("Failed to update tag: ");
    auto update = [changes = std::move(changes), now = m_clock.now()](
                      const std::optional<TagModel> &stored) -> DbResult<std::optional<TagModel>> {
        if (!stored) return std::nullopt;
        TagModel record = stored->copyWith({.updatedAt = EditStamp::after(now, stored->updatedAt),
                                            .name = changes.name,
                                            .color = changes.color,
                                            .iconName = changes.iconName,
                                            .sortOrder = changes.sortOrder});
        // copyWith takes an empty icon as "keep", so clearing needs its own step. It comes last so
        // that a reset wins over an icon given in the same changes.
        if (changes.resetIconName) record.iconName.reset();
        return std::optional(std::move(record));
    };
    auto updating = m_dao.change(std::move(id), std::move(update));
    auto written = co_await updating;
    if (!written) co_return fail(failed(prefix, written.error()));
    if (!*written) co_return fail(CacheFailure(QStringLiteral("Tag not found")));
    co_return (*written)->toEntity();
}

ResultTask<void> TagsRepositoryImpl::deleteTag(QString id) {
    auto remove =
        [now = m_clock.now()](const std::optional<TagModel> &stored) -> DbResult<std::optional<TagModel>> {
        // Nothing below looks at whether a record came back, so deleting an unknown id succeeds
        // unless the DAO reports an error.
        if (!stored) return std::nullopt;
        return std::optional(
            stored->copyWith({.updatedAt = EditStamp::after(now, stored->updatedAt), .isDeleted = true}));
    };
    auto removing = m_dao.change(std::move(id), std::move(remove));
    auto written = co_await removing;
    if (!written) co_return fail(failed(QStringLiteral("Failed to delete tag: "), written.error()));
    co_return Result<void>();
}

ResultTask<void> TagsRepositoryImpl::reorderTags(QStringList ids) {
    // A tag named twice takes its last place, as if written in turn.
    QHash<QString, qint64> positions;
    // For the ids a, b, a the map ends with b at 1 and a at 2, leaving position 0 unused.
    for (qsizetype i = 0; i < ids.size(); ++i)
        positions.insert(ids[i], i);
    auto place = [positions = std::move(positions), now = m_clock.now()](const TagModel &stored) {
        return std::optional(stored.copyWith(
            {.updatedAt = EditStamp::after(now, stored.updatedAt), .sortOrder = positions.value(stored.id)}));
    };
    // The ids may be moved only here, after the map has been built from them.
    auto placing = m_dao.changeTags(std::move(ids), std::move(place));
    auto placed = co_await placing;
    if (!placed) co_return fail(failed(QStringLiteral("Failed to reorder tags: "), placed.error()));
    co_return Result<void>();
}
