#pragma once

#include "core/database/sql/sql_connection.h"

// Brings a file's schema to the current version when it is opened: creates a new file's tables,
// or upgrades an older file step by step, then sets the connection's journal mode, busy time-out
// and synchronisation level.
//
// A file of a newer version is refused before anything is written to it.
//
// An upgrade is all or nothing: its steps and the new user version commit together, so a failed
// step leaves the file as it was and the next open starts again from the same version.
class SchemaMigration {
public:
    // The whole open sequence.
    DbResult<void> run(SqlConnection &sql) const;

    DbResult<void> create(SqlConnection &sql) const;
    DbResult<void> upgrade(SqlConnection &sql, int fromVersion) const;
    DbResult<void> openTime(SqlConnection &sql) const;
};

SchemaMigration buildSchemaMigration();
