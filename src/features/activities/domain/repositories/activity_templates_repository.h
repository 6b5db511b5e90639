#pragma once

#include "core/async/stream.h"
#include "core/usecases/usecase.h"
#include "features/activities/domain/entities/activity_template.h"

#include <QList>
#include <QString>
#include <QStringList>

// Storage of activity templates. The watch stream delivers the templates in panel order on
// listen and again after every write.
class ActivityTemplatesRepository {
public:
    virtual ~ActivityTemplatesRepository() = default;

    virtual Stream<QList<ActivityTemplate>> watchTemplates() = 0;
    // Each answers the template as stored.
    virtual ResultTask<ActivityTemplate> addTemplate(ActivityTemplate activityTemplate) = 0;
    virtual ResultTask<ActivityTemplate> updateTemplate(ActivityTemplate activityTemplate) = 0;
    virtual ResultTask<void> deleteTemplate(QString id) = 0;
    // Each template's `sortOrder` becomes its position in `ids`.
    virtual ResultTask<void> reorderTemplates(QStringList ids) = 0;
};
