/*
 * Sends the whole template to the repository and answers the one it returns; there is no before
 * and after pair here, unlike in UpdateActivity.
 */
#pragma once

#include "features/activities/domain/repositories/activity_templates_repository.h"

#include <utility>

class UpdateActivityTemplate {
public:
    explicit UpdateActivityTemplate(ActivityTemplatesRepository &repository) : m_repository(repository) {}

    ResultTask<ActivityTemplate> call(ActivityTemplate activityTemplate) {
        return m_repository.updateTemplate(std::move(activityTemplate));
    }

private:
    ActivityTemplatesRepository &m_repository;
};
