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
    // Writes the given name, colour, icon and position onto the tag as stored now, so a field
    // changed meanwhile elsewhere stays; `id`, `createdAt` and `updatedAt` of `changes` are not
    // taken.
    virtual ResultTask<Tag> updateTag(QString id, Tag::Changes changes) = 0;
    // A soft delete, so that the deletion is synchronised.
    virtual ResultTask<void> deleteTag(QString id) = 0;
    // Each tag's `sortOrder` becomes its position in `ids`, all in one write.
    virtual ResultTask<void> reorderTags(QStringList ids) = 0;
};
