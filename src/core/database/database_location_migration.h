#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

// Where this run opens the database, and what went wrong on the way there, if anything.
struct DatabaseLocation {
    // Empty when there is no place to open it at all.
    QString filePath;
    // Empty when nothing failed; otherwise a text for the start-up's warning.
    QString warning;
};

// Moves "tarnel.sqlite" with its "-wal" and "-shm" files from `documentsFolder` into
// `databaseFolder`, all of them or none: every file is copied first and only then are the old
// ones removed. When a copy fails, the copies are removed and the database is opened at its old
// place for this run; the move is tried again at the next start. Blocking: run it off the UI
// thread.
DatabaseLocation moveDatabaseFiles(const QString &documentsFolder, const QString &databaseFolder);

// The move between the standard folders, run on a thread of its own.
QCoro::Task<DatabaseLocation> runDatabaseLocationMigration();
