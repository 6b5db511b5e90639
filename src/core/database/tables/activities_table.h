#pragma once

#include "core/database/models/activity/activity_model.h"
#include "core/database/sql/sql_table.h"

// "activities": one row per activity or recurring series, soft-deleted ones included.
const SqlTable<ActivityModel> &activitiesTable();
