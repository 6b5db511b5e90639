#pragma once

#include "core/async/stream.h"
#include "core/tags/domain/entities/tag.h"
#include "core/usecases/usecase.h"

#include <QList>
#include <QString>
#include <QStringList>

// Storage of tags. Lists hold the live (not soft-deleted) tags in list order; the watch stream
// delivers them on listen and again after every write.
class TagsRepository {
public:
    virtual ~TagsRepository() = default;

    virtual ResultTask<QList<Tag>> getTags() = 0;
    virtual Stream<QList<Tag>> watchTags() = 0;
    // Each answers the tag as stored.
    virtual ResultTask<Tag> addTag(Tag tag) = 0;
    virtual ResultTask<Tag> updateTag(Tag tag) = 0;
    // A soft delete, so that the deletion is synchronised.
    virtual ResultTask<void> deleteTag(QString id) = 0;
    // Each tag's `sortOrder` becomes its position in `ids`.
    virtual ResultTask<void> reorderTags(QStringList ids) = 0;
};
