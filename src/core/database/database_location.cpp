/*
 * Works out where the database lives below the user's data folder and creates that folder on the
 * way. The file lookup builds on the folder lookup and turns its plain failure into an open
 * failure with a reason.
 */
#include "core/database/database_location.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Empty when the platform names no per-user data folder.
QString databaseFolderPath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without the check an empty base would yield a folder at the root of the file system.
    return base.isEmpty() ? QString() : base + QStringLiteral("/Tarnel");
}

} // namespace

DbResult<QString> resolveDatabaseDirectory() {
    const QString folder = databaseFolderPath();
    if (folder.isEmpty()) return dbFail(QStringLiteral("No per-user data folder"));
    if (!QDir().mkpath(folder)) return dbFail(QStringLiteral("Cannot create the folder ") + folder);
    return folder;
}

DbResult<QString> resolveDatabaseFilePath() {
    auto folder = resolveDatabaseDirectory();
    if (!folder) {
        // Asked again to tell the two failures apart: no place at all, or a known folder that
        // could not be created.
        const QString place = databaseFolderPath();
        if (place.isEmpty()) return dbOpenFail(folder.error().message, DbOpenProblem::unreadable, {});
        return dbOpenFail(folder.error().message, DbOpenProblem::folderNotWritable,
                          place + u'/' + QLatin1StringView(kDatabaseFileName));
    }
    return *folder + u'/' + QLatin1StringView(kDatabaseFileName);
}
