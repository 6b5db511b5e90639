#pragma once

#include "core/database/sql/db_error.h"

#include <QString>

inline constexpr auto kDatabaseFileName = "tarnel.sqlite";

// The folder of the database file ("Tarnel" in the per-user data folder), created with its
// parents on every call.
DbResult<QString> resolveDatabaseDirectory();

// The database file in that folder.
DbResult<QString> resolveDatabaseFilePath();
