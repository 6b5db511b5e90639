/*
 * Gives access to the one shared description of the "activity_templates" table.
 */
#pragma once

#include "core/database/sql/sql_table.h"
#include "features/activities/data/models/activity_template_model.h"

const SqlTable<ActivityTemplateModel> &activityTemplatesTable();
