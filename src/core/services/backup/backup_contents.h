#pragma once

#include "core/database/models/activity/activity_model.h"
#include "core/database/models/activity_exception/activity_exception_model.h"
#include "core/tags/data/models/tag_model.h"
#include "features/activities/data/models/activity_template_model.h"
#include "features/knowledge_base/data/models/knowledge_item_model.h"

#include <QList>

// Every row a backup carries, in the order the tables are read and restored.
struct BackupContents {
    QList<ActivityModel> activities;
    QList<ActivityExceptionModel> exceptions;
    QList<ActivityTemplateModel> templates;
    QList<TagModel> tags;
    QList<KnowledgeItemModel> knowledgeItems;
};
