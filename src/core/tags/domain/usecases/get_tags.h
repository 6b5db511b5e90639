/*
 * Fetches the live tags once from the repository, which must outlive this object.
 */
#pragma once

#include "core/tags/domain/repositories/tags_repository.h"

class GetTags {
public:
    explicit GetTags(TagsRepository &repository) : m_repository(repository) {}

    ResultTask<QList<Tag>> call() { return m_repository.getTags(); }

private:
    TagsRepository &m_repository;
};
