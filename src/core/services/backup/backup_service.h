#pragma once

#include "core/async/lifetime.h"
#include "core/services/backup/backup_codec.h"
#include "core/services/backup/backup_result.h"

#include <qcoro/qcorotask.h>

#include <expected>

class AppDatabase;
class Clock;
class FileDialogs;

// Writes all user data (activities, occurrence exceptions, templates, tags, knowledge pages,
// soft-deleted rows included) to one JSON file and restores such a file in place of everything
// stored. Settings, the sync queue, the key-value table and the secure store are not part of it.
// Every failure is logged to "BackupService" and answered, never thrown.
class BackupService {
public:
    BackupService(AppDatabase &database, FileDialogs &dialogs, Clock &clock)
        : m_database(database), m_dialogs(dialogs), m_clock(clock) {}
    ~BackupService() { m_lifetime.end(); }

    // Asks where to save "tarnel_backup_<yyyy-MM-dd_HH-mm>.json" and writes it there.
    QCoro::Task<BackupResult> exportBackup();
    // Asks for one file and restores it.
    QCoro::Task<BackupResult> importBackup();
    // Restores a backup file's bytes. The whole file is read and checked before anything
    // changes; the tables are then replaced in one transaction, so a bad file changes nothing.
    QCoro::Task<BackupResult> importBytes(QByteArray bytes);
    // Deletes every occurrence exception, activity, template, tag and knowledge page, all or none.
    QCoro::Task<std::expected<void, QString>> clearAllData();

    // Every row of the five tables, read in one transaction.
    QCoro::Task<std::expected<BackupContents, QString>> buildBackup();
    // Replaces all five tables by `contents` in one transaction, then announces each restored
    // row (templates excepted) as a local write, so that synchronisation queues it.
    QCoro::Task<std::expected<void, QString>> restore(BackupContents contents);

    QString suggestedFileName() const;

private:
    AppDatabase &m_database;
    FileDialogs &m_dialogs;
    Clock &m_clock;
    Lifetime m_lifetime;
};
