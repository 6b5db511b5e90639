#pragma once

#include "core/database/models/activity_exception/activity_exception_model.h"
#include "core/database/sql/sql_table.h"

// "activity_exceptions": changed or removed occurrences of recurring series.
const SqlTable<ActivityExceptionModel> &activityExceptionsTable();
