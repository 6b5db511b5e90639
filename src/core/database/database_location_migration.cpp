/*
 * Moves the database and its companion files from the documents folder to the data folder and
 * reports which file to open. The files go together because the "-wal" file can hold committed
 * changes that the main file lacks, and SQLite finds it by the main file's name. The work runs in
 * three passes, copy, rename, then delete, so the old files stay whole until the new set is in
 * place.
 */
#include "core/database/database_location_migration.h"

#include "core/database/database_location.h"

#include <qcoro/qcorothread.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <memory>

namespace {

// The main file has to stay first: the rename pass walks the list backwards to place it last.
const char *const kSuffixes[] = {"", "-wal", "-shm"};
const QString kCopySuffix = QStringLiteral(".moving");

void removeAll(const QStringList &paths) {
    for (const QString &path : paths)
        QFile::remove(path);
}

} // namespace

// databaseFolder must exist already, as the copies are written straight into it.
DatabaseLocation moveDatabaseFiles(const QString &documentsFolder, const QString &databaseFolder) {
    const QString fileName = QLatin1StringView(kDatabaseFileName);
    const QString newFile = databaseFolder + u'/' + fileName;
    if (QDir::cleanPath(documentsFolder) == QDir::cleanPath(databaseFolder)) return {newFile, {}};
    const QString oldFile = documentsFolder + u'/' + fileName;
    // An existing new file wins and is never overwritten, even if an old one is still there.
    if (!QFileInfo::exists(oldFile) || QFileInfo::exists(newFile)) return {newFile, {}};

    QStringList sources;
    for (const char *suffix : kSuffixes) {
        if (QFileInfo::exists(oldFile + QLatin1StringView(suffix)))
            sources.append(oldFile + QLatin1StringView(suffix));
    }

    // Copies land under temporary names and are renamed into place with the main file last, so
    // a new main file only ever exists next to its complete companions.
    QStringList written;
    const auto failed = [&](const QString &why) {
        removeAll(written);
        return DatabaseLocation{oldFile, QStringLiteral("Database left at ") + documentsFolder +
                                             QStringLiteral(": ") + why};
    };
    QStringList targets;
    for (const QString &source : sources) {
        const QString target = databaseFolder + u'/' + QFileInfo(source).fileName();
        const QString copy = target + kCopySuffix;
        // QFile::copy does not overwrite, so a copy left by an interrupted run would block this
        // one.
        QFile::remove(copy);
        // Noted before the copy starts, so that a failed attempt is cleaned up as well.
        written.append(copy);
        if (!QFile::copy(source, copy)) return failed(QStringLiteral("cannot copy ") + source);
        targets.append(target);
    }
    // With all three files the order is "-shm", "-wal", main. If the program stops before the last
    // rename, the next start finds no new main file and begins again.
    for (qsizetype i = targets.size() - 1; i >= 0; --i) {
        // QFile::rename does not replace a file either, so a stray companion must go first.
        QFile::remove(targets[i]);
        written.append(targets[i]);
        if (!QFile::rename(targets[i] + kCopySuffix, targets[i])) {
            return failed(QStringLiteral("cannot rename into ") + targets[i]);
        }
    }

    QStringList leftOver;
    for (const QString &source : sources) {
        if (!QFile::remove(source)) leftOver.append(source);
    }
    // The new set is complete, so it is used despite the warning. Later starts see the new file
    // and do not try this removal again.
    if (!leftOver.isEmpty())
        return {newFile, QStringLiteral("Cannot remove the old database files ") + leftOver.join(u", ")};
    qDebug("Relocated database to %s", qUtf8Printable(databaseFolder));
    return {newFile, {}};
}

QCoro::Task<DatabaseLocation> runDatabaseLocationMigration() {
    // Shared by the thread and the coroutine; it is read only after the thread has finished, so it
    // needs no lock.
    auto result = std::make_shared<DatabaseLocation>();
    auto move = [result] {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        auto folder = resolveDatabaseDirectory();
        if (!folder) {
            // Without the new folder the old file, if any, is still the user's data.
            const QString oldFile = documents + u'/' + QLatin1StringView(kDatabaseFileName);
            *result = {!documents.isEmpty() && QFileInfo::exists(oldFile) ? oldFile : QString(),
                       folder.error().message};
            return;
        }
        *result = documents.isEmpty()
                      ? DatabaseLocation{*folder + u'/' + QLatin1StringView(kDatabaseFileName), {}}
                      : moveDatabaseFiles(documents, *folder);
    };
    std::unique_ptr<QThread> thread(QThread::create(std::move(move)));
    thread->start();
    co_await qCoro(thread.get()).waitForFinished();
    co_return *result;
}
