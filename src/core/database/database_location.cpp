#include "core/database/database_location.h"

#include <QDir>
#include <QStandardPaths>

DbResult<QString> resolveDatabaseDirectory() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) return dbFail(QStringLiteral("No per-user data folder"));
    const QString folder = base + QStringLiteral("/Tarnel");
    if (!QDir().mkpath(folder)) return dbFail(QStringLiteral("Cannot create the folder ") + folder);
    return folder;
}

DbResult<QString> resolveDatabaseFilePath() {
    auto folder = resolveDatabaseDirectory();
    if (!folder) return folder;
    return *folder + u'/' + QLatin1StringView(kDatabaseFileName);
}
