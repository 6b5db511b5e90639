/*
 * Gives access to the one shared description of the "app_meta" table.
 */
#pragma once

#include "core/database/models/app_meta/app_meta_row.h"
#include "core/database/sql/sql_table.h"

const SqlTable<AppMetaRow> &appMetaTable();
