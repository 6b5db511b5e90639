/*
 * Hands the wanted order of tag ids to the repository, which must outlive this object.
 */
#pragma once

#include "core/tags/domain/repositories/tags_repository.h"

#include <utility>

class ReorderTags {
public:
    explicit ReorderTags(TagsRepository &repository) : m_repository(repository) {}

    ResultTask<void> call(QStringList ids) { return m_repository.reorderTags(std::move(ids)); }

private:
    TagsRepository &m_repository;
};
