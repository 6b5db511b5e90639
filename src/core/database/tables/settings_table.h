/*
 * Gives access to the one shared description of the "settings" table.
 */
#pragma once

#include "core/database/sql/sql_table.h"
#include "core/settings/data/models/settings_model.h"

const SqlTable<SettingsModel> &settingsTable();
