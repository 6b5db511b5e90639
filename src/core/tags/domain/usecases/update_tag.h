/*
 * Passes a tag's id and the changes to it on to the repository, which must outlive this object.
 */
#pragma once

#include "core/tags/domain/repositories/tags_repository.h"

#include <utility>

class UpdateTag {
public:
    explicit UpdateTag(TagsRepository &repository) : m_repository(repository) {}

    ResultTask<Tag> call(QString id, Tag::Changes changes) {
        return m_repository.updateTag(std::move(id), std::move(changes));
    }

private:
    TagsRepository &m_repository;
};
