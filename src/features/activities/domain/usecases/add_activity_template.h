/*
 * Passes a new template straight to the repository, without checks of its own, and answers the
 * template the repository gives back.
 */
#pragma once

#include "features/activities/domain/repositories/activity_templates_repository.h"

#include <utility>

class AddActivityTemplate {
public:
    explicit AddActivityTemplate(ActivityTemplatesRepository &repository) : m_repository(repository) {}

    ResultTask<ActivityTemplate> call(ActivityTemplate activityTemplate) {
        return m_repository.addTemplate(std::move(activityTemplate));
    }

private:
    ActivityTemplatesRepository &m_repository;
};
