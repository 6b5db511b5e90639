#pragma once

#include "core/tags/domain/repositories/tags_repository.h"

class Clock;
class TagsDao;

// Tags over `TagsDao`, listed by position (none counts as 0) and then newest first. Failures
// are `CacheFailure`s carrying the error's text.
class TagsRepositoryImpl final : public TagsRepository {
public:
    TagsRepositoryImpl(TagsDao &dao, Clock &clock) : m_dao(dao), m_clock(clock) {}

    ResultTask<QList<Tag>> getTags() override;
    Stream<QList<Tag>> watchTags() override;
    // Replaces a stored tag of the same id whole, and makes a deleted one live again.
    ResultTask<Tag> addTag(Tag tag) override;
    ResultTask<Tag> updateTag(QString id, Tag::Changes changes) override;
    ResultTask<void> deleteTag(QString id) override;
    // One transaction: a failure leaves every position as it was, and a watcher sees the new
    // order once, not a tag at a time.
    ResultTask<void> reorderTags(QStringList ids) override;

private:
    TagsDao &m_dao;
    Clock &m_clock;
};
