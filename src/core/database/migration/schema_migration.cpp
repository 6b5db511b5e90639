/*
 * Brings an opened database file to the current schema and then sets up the connection. The stored
 * user_version decides the path: 0 creates all tables, a lower version is upgraded step by step, a
 * higher one is refused, and an equal one needs no schema work. Creating and upgrading each run in
 * one transaction that also writes the new version, so tables and version change together. The
 * connection settings follow on every path that succeeded.
 */
#include "core/database/migration/schema_migration.h"

#include "core/database/app_database.h"

#include <QSet>
#include <QtGlobal>

namespace {

// SQLite reports 0 for a file whose version was never set, which run() takes as a new database.
DbResult<int> userVersion(SqlConnection &sql) {
    auto statement = sql.prepare("PRAGMA user_version");
    if (!statement) return std::unexpected(statement.error());
    int version = 0;
    if (statement->next()) version = static_cast<int>(statement->intAt(0));
    // next() is also false when the step fails, so the error has to be checked before the result
    // is believed.
    if (statement->hasError()) return std::unexpected(statement->error());
    return version;
}

DbResult<bool> tableExists(SqlConnection &sql, const char *table) {
    auto statement = sql.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?");
    if (!statement) return std::unexpected(statement.error());
    statement->bindUtf8(1, QByteArray(table));
    const bool found = statement->next();
    if (statement->hasError()) return std::unexpected(statement->error());
    return found;
}

// The names of the columns the table has in the file.
template <typename Record>
DbResult<QSet<QString>> columnsInFile(SqlConnection &sql, const SqlTable<Record> &table) {
    auto statement = sql.prepare("PRAGMA table_info(" + QByteArray(table.name()) + ")");
    if (!statement) return std::unexpected(statement.error());
    QSet<QString> names;
    while (statement->next())
        names.insert(statement->textAt(1));
    if (statement->hasError()) return std::unexpected(statement->error());
    return names;
}

template <typename Record>
DbResult<void> createTable(SqlConnection &sql, const SqlTable<Record> &table) {
    return sql.execute(table.createSql());
}

// A table that the file lacks altogether is created whole, which gives it the column too.
template <typename Record>
DbResult<void> addColumnIfMissing(SqlConnection &sql, const SqlTable<Record> &table, const char *columnName) {
    auto columns = columnsInFile(sql, table);
    if (!columns) return std::unexpected(columns.error());
    if (columns->isEmpty()) return createTable(sql, table);
    if (columns->contains(QLatin1StringView(columnName))) return {};
    // The name must be one the current declaration has, since the column's definition is taken
    // from there.
    const auto *column = table.column(columnName);
    Q_ASSERT(column);
    // SQLite adds a NOT NULL column to an existing table only if its definition gives a default
    // other than null.
    return sql.execute("ALTER TABLE " + SqlTable<Record>::quoted(table.name()) + " ADD COLUMN " +
                       column->definition());
}

template <typename Record>
DbResult<void> createTableIfMissing(SqlConnection &sql, const SqlTable<Record> &table) {
    auto exists = tableExists(sql, table.name());
    if (!exists) return std::unexpected(exists.error());
    if (*exists) return {};
    return createTable(sql, table);
}

// Recreates "settings" from its current declaration and carries every row over. Only the
// declared columns that the old table has are copied; the others take their defaults.
DbResult<void> rebuildSettings(SqlConnection &sql) {
    const auto &table = settingsTable();
    // Called inside the transaction of upgrade(), so this one is nested in it.
    return sql.transaction([&]() -> DbResult<void> {
        auto columns = columnsInFile(sql, table);
        if (!columns) return std::unexpected(columns.error());
        // No old table means no rows to carry over.
        if (columns->isEmpty()) return createTable(sql, table);
        QByteArray copied;
        // The same list serves INSERT and SELECT, so values are matched by name whatever the
        // column order. If the old table has theme_mode but no dark_variant, only theme_mode is
        // listed and dark_variant gets its default. Old columns that are no longer declared are
        // lost with the old table.
        for (const auto &column : table.columns()) {
            if (!columns->contains(QLatin1StringView(column.name))) continue;
            if (!copied.isEmpty()) copied += ", ";
            copied += SqlTable<SettingsModel>::quoted(column.name);
        }
        const char *temporary = "tmp_for_copy_settings";
        const QByteArray quotedTemporary = SqlTable<SettingsModel>::quoted(temporary);
        for (const QByteArray &statement : {
                 "DROP TABLE IF EXISTS " + quotedTemporary,
                 table.createSql(temporary),
                 "INSERT INTO " + quotedTemporary + " (" + copied + ") SELECT " + copied +
                     " FROM \"settings\"",
                 QByteArray("DROP TABLE \"settings\""),
                 "ALTER TABLE " + quotedTemporary + " RENAME TO \"settings\"",
             }) {
            // The order matters: the rows must be in the temporary table before "settings" is
            // dropped, and the name must be free before the rename. Stopping at the first error
            // keeps the drop from running after a failed copy.
            if (auto done = sql.execute(statement); !done) return done;
        }
        return {};
    });
}

// Carries the theme from the old preferences table into "settings" and drops that table. Numbers
// become names, so 3 turns into 'black' and an unknown number into 'system'. With no preferences
// row the settings keep their theme, and without a settings table the old value is dropped.
DbResult<void> convertUserPreferences(SqlConnection &sql) {
    auto preferences = tableExists(sql, "user_preferences");
    if (!preferences) return std::unexpected(preferences.error());
    if (!*preferences) return {};
    auto settings = tableExists(sql, "settings");
    if (!settings) return std::unexpected(settings.error());
    if (*settings) {
        auto updated = sql.execute(
            "UPDATE settings SET theme_mode = (SELECT CASE theme_mode WHEN 0 THEN 'system' WHEN 1 THEN "
            "'light' "
            "WHEN 2 THEN 'dark' WHEN 3 THEN 'black' ELSE 'system' END FROM user_preferences LIMIT 1) "
            "WHERE EXISTS (SELECT 1 FROM user_preferences)");
        if (!updated) return updated;
    }
    return sql.execute("DROP TABLE IF EXISTS user_preferences");
}

DbResult<void> setCurrentVersion(SqlConnection &sql) {
    return sql.execute("PRAGMA user_version = " + QByteArray::number(AppDatabase::kSchemaVersion));
}

// Also runs at the end of an upgrade, when many of the tables exist, so each statement has to
// accept a table that is already there.
DbResult<void> createAllTables(SqlConnection &sql) {
    for (const QByteArray &statement : {
             activitiesTable().createSql(),
             activityExceptionsTable().createSql(),
             activityTemplatesTable().createSql(),
             tagsTable().createSql(),
             knowledgeItemsTable().createSql(),
             settingsTable().createSql(),
             syncQueueTable().createSql(),
             appMetaTable().createSql(),
         }) {
        if (auto done = sql.execute(statement); !done) return done;
    }
    return {};
}

} // namespace

SchemaMigration buildSchemaMigration() {
    return SchemaMigration();
}

// The error for a newer file carries no path, as only the connection is known here.
DbResult<void> SchemaMigration::run(SqlConnection &sql) const {
    auto version = userVersion(sql);
    if (!version) return std::unexpected(version.error());
    if (*version == 0) {
        if (auto created = create(sql); !created) return created;
    } else if (*version > AppDatabase::kSchemaVersion) {
        // A newer program wrote this file: rows in this version's layout would damage it.
        return std::unexpected(
            DbError{QStringLiteral("The file has schema version %1; this version knows up to %2")
                        .arg(*version)
                        .arg(AppDatabase::kSchemaVersion),
                    0, DbOpenFailure{DbOpenProblem::newerVersion, QString()}});
    } else if (*version < AppDatabase::kSchemaVersion) {
        if (auto upgraded = upgrade(sql, *version); !upgraded) return upgraded;
    }
    return openTime(sql);
}

DbResult<void> SchemaMigration::create(SqlConnection &sql) const {
    return sql.transaction([&]() -> DbResult<void> {
        if (auto created = createAllTables(sql); !created) return created;
        return setCurrentVersion(sql);
    });
}

// Runs each step whose number is above the file's version, so a file at version 7 gets only the
// steps for 8 and 9. The rebuilds and the table creation use today's declarations, not those of
// the step's own time. A later step may thus find its column or table already made and has to
// check first.
DbResult<void> SchemaMigration::upgrade(SqlConnection &sql, int from) const {
    return sql.transaction([&]() -> DbResult<void> {
        if (from < 2) {
            if (auto done = addColumnIfMissing(sql, activityExceptionsTable(), "override_status"); !done)
                return done;
        }
        if (from < 3) {
            if (auto done = convertUserPreferences(sql); !done) return done;
        }
        // Placed before the step for 4: a version 3 file gains time_format first, and the rebuild
        // then carries it over.
        if (from < 5) {
            if (auto done = addColumnIfMissing(sql, settingsTable(), "time_format"); !done) return done;
        }
        if (from < 4) {
            if (auto done = rebuildSettings(sql); !done) return done;
        }
        if (from < 6) {
            if (auto done = createTableIfMissing(sql, activityTemplatesTable()); !done) return done;
        }
        if (from < 7) {
            if (auto done = rebuildSettings(sql); !done) return done;
        }
        // Splits the old 'black' theme into 'dark' plus a variant. This includes a 'black' that
        // the step for 3 has just written, so preference 3 ends as 'dark' with variant 'black'.
        // For files below version 7 the rebuild above has already added the column.
        if (from < 8) {
            if (auto done = addColumnIfMissing(sql, settingsTable(), "dark_variant"); !done) return done;
            auto converted = sql.execute(
                "UPDATE settings SET dark_variant = 'black', theme_mode = 'dark' WHERE theme_mode = 'black'");
            if (!converted) return converted;
        }
        if (from < 9) {
            if (auto done = rebuildSettings(sql); !done) return done;
        }
        // Tables that an older file never had are made here, so that no later statement meets a
        // missing table.
        if (auto created = createAllTables(sql); !created) return created;
        // Comes last, so the new number is only set once every step has succeeded.
        return setCurrentVersion(sql);
    });
}

// Must run outside a transaction, as SQLite cannot switch to WAL within one. The journal mode
// stays with the file, but the timeout and the synchronous level belong to the connection and are
// needed again at each open.
DbResult<void> SchemaMigration::openTime(SqlConnection &sql) const {
    for (const char *statement :
         {"PRAGMA journal_mode = WAL", "PRAGMA busy_timeout = 5000", "PRAGMA synchronous = NORMAL"}) {
        if (auto done = sql.execute(statement); !done) return done;
    }
    return {};
}
