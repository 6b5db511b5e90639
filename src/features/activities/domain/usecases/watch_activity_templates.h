/*
 * Hands out the repository's stream of templates, where an item is a list rather than a single
 * change.
 */
#pragma once

#include "features/activities/domain/repositories/activity_templates_repository.h"

class WatchActivityTemplates {
public:
    explicit WatchActivityTemplates(ActivityTemplatesRepository &repository) : m_repository(repository) {}

    Stream<QList<ActivityTemplate>> call() { return m_repository.watchTemplates(); }

private:
    ActivityTemplatesRepository &m_repository;
};
