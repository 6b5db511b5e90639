/*
 * Passes template ids, in the order wanted, to the repository; the templates themselves are not
 * sent, unlike in ReorderActivities.
 */
#pragma once

#include "features/activities/domain/repositories/activity_templates_repository.h"

#include <utility>

class ReorderActivityTemplates {
public:
    explicit ReorderActivityTemplates(ActivityTemplatesRepository &repository) : m_repository(repository) {}

    ResultTask<void> call(QStringList ids) { return m_repository.reorderTemplates(std::move(ids)); }

private:
    ActivityTemplatesRepository &m_repository;
};
