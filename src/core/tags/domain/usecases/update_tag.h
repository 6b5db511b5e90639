#pragma once

#include "core/tags/domain/repositories/tags_repository.h"

#include <utility>

class UpdateTag {
public:
    explicit UpdateTag(TagsRepository &repository) : m_repository(repository) {}

    ResultTask<Tag> call(Tag tag) { return m_repository.updateTag(std::move(tag)); }

private:
    TagsRepository &m_repository;
};
