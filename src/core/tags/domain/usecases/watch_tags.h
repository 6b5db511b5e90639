/*
 * Opens the repository's stream of live tags; the repository must outlive this object.
 */
#pragma once

#include "core/tags/domain/repositories/tags_repository.h"

class WatchTags {
public:
    explicit WatchTags(TagsRepository &repository) : m_repository(repository) {}

    Stream<QList<Tag>> call() { return m_repository.watchTags(); }

private:
    TagsRepository &m_repository;
};
