/*
 * Passes a new tag on to the repository, which is held by reference and must outlive this object.
 */
#pragma once

#include "core/tags/domain/repositories/tags_repository.h"

#include <utility>

class AddTag {
public:
    explicit AddTag(TagsRepository &repository) : m_repository(repository) {}

    ResultTask<Tag> call(Tag tag) { return m_repository.addTag(std::move(tag)); }

private:
    TagsRepository &m_repository;
};
