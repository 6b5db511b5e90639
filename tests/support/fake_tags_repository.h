#pragma once

#include "core/async/stream_controller.h"
#include "core/tags/domain/repositories/tags_repository.h"
#include "support/fake_repository_base.h"

// In-memory tags store: lists by sort order (absent as 0), newest first among equals.
class FakeTagsRepository final : public TagsRepository, public FakeRepositoryBase {
public:
    explicit FakeTagsRepository(QList<Tag> tags = {});

    ResultTask<QList<Tag>> getTags() override;
    Stream<QList<Tag>> watchTags() override;
    ResultTask<Tag> addTag(Tag tag) override;
    ResultTask<Tag> updateTag(QString id, Tag::Changes changes) override;
    ResultTask<void> deleteTag(QString id) override;
    ResultTask<void> reorderTags(QStringList ids) override;

    // The stored tags in list order, as a reader would get them.
    QList<Tag> tags() const;
    // Replaces the store as another device would, announcing it to watchers.
    void replaceAll(QList<Tag> tags);
    void emitWatchError(Failure failure) { m_watch.addError(std::move(failure)); }
    int watchListenerCount() const { return m_watch.listenerCount(); }

private:
    void publish() { m_watch.add(tags()); }

    QList<Tag> m_tags;
    StreamController<QList<Tag>> m_watch{StreamController<QList<Tag>>::Replay::latest};
};
