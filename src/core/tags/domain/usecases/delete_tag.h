/*
 * Passes a tag's id to the repository for soft deletion; the repository must outlive this object.
 */
#pragma once

#include "core/tags/domain/repositories/tags_repository.h"

#include <utility>

class DeleteTag {
public:
    explicit DeleteTag(TagsRepository &repository) : m_repository(repository) {}

    ResultTask<void> call(QString id) { return m_repository.deleteTag(std::move(id)); }

private:
    TagsRepository &m_repository;
};
