#pragma once

#include "features/activities/domain/entities/activity_template.h"

#include <QString>
#include <QStringList>

#include <variant>

struct WatchActivityTemplatesEvent {
    bool operator==(const WatchActivityTemplatesEvent &) const = default;
};
// An empty id is given a new one; the template lands at the end.
struct ActivityTemplateAdded {
    ActivityTemplate activityTemplate;
    bool operator==(const ActivityTemplateAdded &) const = default;
};
struct ActivityTemplateUpdated {
    ActivityTemplate activityTemplate;
    bool operator==(const ActivityTemplateUpdated &) const = default;
};
struct ActivityTemplateDeleted {
    QString templateId;
    bool operator==(const ActivityTemplateDeleted &) const = default;
};
struct ActivityTemplatesReordered {
    QStringList orderedIds;
    bool operator==(const ActivityTemplatesReordered &) const = default;
};

// In the order the handlers are registered.
using ActivityTemplatesEvent =
    std::variant<WatchActivityTemplatesEvent, ActivityTemplateAdded, ActivityTemplateUpdated,
                 ActivityTemplateDeleted, ActivityTemplatesReordered>;
