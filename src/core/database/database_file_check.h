#pragma once

#include "core/database/sql/db_error.h"

#include <QString>

// Looks at the database file before the connection opens it for writing, and writes nothing
// itself, in it or beside it: a file that is damaged, cut short, made by a newer version, or that cannot be
// written where it lies is refused with the reason (`DbError::open`). A missing or empty file passes, as the
// open makes it a new database. Runs on the database thread.
class DatabaseFileCheck {
public:
    DatabaseFileCheck() = delete;

    static DbResult<void> run(const QString &filePath, int knownVersion);
};
