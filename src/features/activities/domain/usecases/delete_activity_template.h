/*
 * Moves the template's id into the repository's delete and returns that task as it is, leaving an
 * empty id to the repository.
 */
#pragma once

#include "features/activities/domain/repositories/activity_templates_repository.h"

#include <utility>

class DeleteActivityTemplate {
public:
    explicit DeleteActivityTemplate(ActivityTemplatesRepository &repository) : m_repository(repository) {}

    ResultTask<void> call(QString id) { return m_repository.deleteTemplate(std::move(id)); }

private:
    ActivityTemplatesRepository &m_repository;
};
