/*
 * Drives the test program as a user's session would: it starts this same executable again as a
 * child process over a folder that plays the user's home, then reads the SQLite database the child
 * left there. Both `start` and `importBackup` end in `runStart`, which picks one scene by test
 * filter and demands a marker file as well as a clean exit. The large data set is made by such an
 * import in a shared home, guarded by a lock and a dated marker, and then copied into a journey's
 * own folder. Reading goes through `readRows`, which opens and closes its own connection per
 * query.
 */
#include "journey_home.h"

#include "journey_backup.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

// One start may load the large data set and walk several screens on a loaded machine; the limit
// only guards against a hang.
constexpr int kStartLimitMs = 150'000;

// Must stay under the folder that `environmentOf` hands out as XDG_DATA_HOME, or copies and
// queries look beside the place the started program is pointed to.
QString databaseFolderOf(const QString &home) {
    return home + QStringLiteral("/.local/share/Tarnel");
}

// In write-ahead mode, committed rows may still sit in the `-wal` file, so copying the main file
// alone could lose them.
QStringList databaseFiles() {
    return {QStringLiteral("tarnel.sqlite"), QStringLiteral("tarnel.sqlite-wal"),
            QStringLiteral("tarnel.sqlite-shm")};
}

// A side file that does not exist is skipped, but the main file must be there at the end.
// QFile::copy does not overwrite, so a target home that already has one of these files makes the
// copy fail.
bool copyDatabase(const QString &fromHome, const QString &toHome) {
    const QString from = databaseFolderOf(fromHome);
    const QString to = databaseFolderOf(toHome);
    if (!QDir().mkpath(to)) return false;
    for (const QString &name : databaseFiles()) {
        if (!QFile::exists(from + u'/' + name)) continue;
        if (!QFile::copy(from + u'/' + name, to + u'/' + name)) return false;
    }
    return QFile::exists(to + QStringLiteral("/tarnel.sqlite"));
}

// Starts from this process's own environment so that the display and session bus settings reach
// the child; only the home's folders are replaced.
QProcessEnvironment environmentOf(const QString &home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARNEL_JOURNEY_HOME"), home);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    return env;
}

// Entries have the form NAME=value and are split at the first `=`, so a value may itself contain
// one. They are inserted after the home's variables and so can override those, but not the marker
// path, which is set last.
bool runStart(const QString &home, const QString &scene, const QStringList &environment) {
    QProcess process;
    QProcessEnvironment env = environmentOf(home);
    for (const QString &entry : environment) {
        const qsizetype equals = entry.indexOf(u'=');
        env.insert(entry.left(equals), entry.mid(equals + 1));
    }
    // The scene leaves this behind once it has run, so that a name matching no scene fails.
    const QString ran = home + QStringLiteral("/.journey-ran");
    // Starts share the home, so a marker left by an earlier scene would otherwise count for this
    // one.
    QFile::remove(ran);
    env.insert(QStringLiteral("TARNEL_JOURNEY_RAN"), ran);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // For "ImportBackup" the filter reads `*.ImportBackup:-Journeys.*:JourneyData.*`. What follows
    // the minus is excluded, so the child cannot run a journey that in turn starts more children.
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=*.%1:-Journeys.*:JourneyData.*").arg(scene)});
    if (!process.waitForStarted()) {
        std::fprintf(stderr, "journey: cannot start %s\n", qPrintable(scene));
        return false;
    }
    if (!process.waitForFinished(kStartLimitMs)) {
        std::fprintf(stderr, "journey: %s did not end within %d s\n", qPrintable(scene),
                     kStartLimitMs / 1000);
        process.kill();
        // Waits for the killed child to be gone, so that it no longer writes into the home once
        // the caller goes on.
        process.waitForFinished();
        return false;
    }
    if (process.exitStatus() == QProcess::CrashExit)
        std::fprintf(stderr, "journey: %s crashed\n", qPrintable(scene));
    // GoogleTest can exit with 0 when the filter matches nothing, so the exit code alone would let
    // a misspelt scene name pass.
    if (!QFile::exists(ran)) {
        std::fprintf(stderr, "journey: no scene named %s ran\n", qPrintable(scene));
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

QList<QVariantMap> readRows(const QString &databaseFile, const QString &sql) {
    QList<QVariantMap> result;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "journey: cannot open %s\n", qPrintable(databaseFile));
        // SQLite usually hands out a handle even when opening fails, and it still has to be
        // closed; closing null does nothing.
        sqlite3_close(db);
        return result;
    }
    // The program writes while a journey reads.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QVariantMap row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // Rows are keyed by column name, so of two columns with the same name the later
                // one wins; an alias keeps both.
                const QString name = QString::fromUtf8(sqlite3_column_name(statement, column));
                switch (sqlite3_column_type(statement, column)) {
                case SQLITE_INTEGER:
                    row.insert(name, qint64(sqlite3_column_int64(statement, column)));
                    break;
                case SQLITE_FLOAT:
                    row.insert(name, sqlite3_column_double(statement, column));
                    break;
                case SQLITE_NULL:
                    // The key stays in the row with an invalid value, so a NULL column can be told
                    // from one that was not selected.
                    row.insert(name, QVariant());
                    break;
                default:
                    // Blobs arrive here too and are decoded as UTF-8. The explicit byte count
                    // keeps text after an embedded zero.
                    row.insert(name, QString::fromUtf8(reinterpret_cast<const char *>(
                                                           sqlite3_column_text(statement, column)),
                                                       sqlite3_column_bytes(statement, column)));
                }
            }
            result.append(row);
        }
    } else {
        std::fprintf(stderr, "journey: %s\n", sqlite3_errmsg(db));
    }
    // The statement goes first, because sqlite3_close refuses a connection that still has one.
    // After a failed prepare it is null, which finalize accepts.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// Meant for queries of one column: QVariantMap orders by key, so `SELECT title, id` would give
// `id`. No row and a NULL both come back as an invalid QVariant.
QVariant readValue(const QString &databaseFile, const QString &sql) {
    const auto found = readRows(databaseFile, sql);
    return found.isEmpty() || found.first().isEmpty() ? QVariant() : found.first().first();
}

// A failure to get the large data is printed but does not stop construction; the journey then goes
// on without that data.
JourneyHome::JourneyHome(Data data) {
    // TARNEL_JOURNEY_KEEP keeps the homes, to start the program in one again by hand.
    if (qEnvironmentVariableIsSet("TARNEL_JOURNEY_KEEP")) {
        m_folder.setAutoRemove(false);
        std::fprintf(stderr, "journey: home %s\n", qPrintable(m_folder.path()));
    }
    QDir().mkpath(m_folder.path() + QStringLiteral("/.config"));
    if (data == Data::large) {
        // The journey works on a copy, so what it changes does not reach the shared set.
        if (!prepareLargeData() ||
            !copyDatabase(largeDataFolder() + QStringLiteral("/home"), m_folder.path()))
            std::fprintf(stderr, "journey: the large data set is missing\n");
    }
}

QProcessEnvironment JourneyHome::environment() const {
    return environmentOf(m_folder.path());
}

QString JourneyHome::databasePath() const {
    return databaseFolderOf(m_folder.path()) + QStringLiteral("/tarnel.sqlite");
}

bool JourneyHome::start(const QString &scene, const QStringList &environment) const {
    return runStart(m_folder.path(), scene, environment);
}

// The bytes go to a file in the home, whose path reaches the `ImportBackup` scene through an
// environment variable. False covers a failed write as well as a failed scene.
bool JourneyHome::importBackup(const QByteArray &backup) const {
    const QString file = m_folder.filePath(QStringLiteral("backup.json"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(backup) != backup.size()) return false;
    // Flushes QFile's buffer before the child opens the file.
    out.close();
    return start(QStringLiteral("ImportBackup"), {QStringLiteral("TARNEL_JOURNEY_BACKUP=") + file});
}

QList<QVariantMap> JourneyHome::rows(const QString &sql) const {
    return readRows(databasePath(), sql);
}

QVariant JourneyHome::value(const QString &sql) const {
    return readValue(databasePath(), sql);
}

// The environment variable wins when it is set and not empty; otherwise the folder fixed at build
// time is used.
QString JourneyHome::largeDataFolder() {
    const QString folder = qEnvironmentVariable("TARNEL_JOURNEY_DATA");
    return folder.isEmpty() ? QStringLiteral(TARNEL_JOURNEY_DATA_DEFAULT) : folder;
}

// Returns at once when the `ready` marker holds today's date; otherwise builds the set anew. The
// lock is held until return, so a waiting process finds the finished marker and reuses the set.
bool JourneyHome::prepareLargeData() {
    const QString folder = largeDataFolder();
    const QString home = folder + QStringLiteral("/home");
    const QString ready = folder + QStringLiteral("/ready");
    QDir().mkpath(folder);
    // Journeys started by hand while another makes the set wait for it instead of racing.
    QLockFile lock(folder + QStringLiteral("/lock"));
    // Zero means a lock is not taken for abandoned because of its age; an import may run up to
    // `kStartLimitMs`, well beyond QLockFile's default of 30 seconds.
    lock.setStaleLockTime(0);
    if (!lock.lock()) return false;
    // Made around today: a set from another day would show other days.
    const QByteArray today = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    QFile marker(ready);
    if (!qEnvironmentVariableIsSet("TARNEL_JOURNEY_REMAKE_DATA") && marker.open(QIODevice::ReadOnly) &&
        marker.readAll() == today)
        return true;
    marker.close();

    // The marker goes before anything else is touched, so a build that breaks off halfway leaves
    // none and the next call starts over.
    QFile::remove(ready);
    // The import has to begin on an empty home, not on top of the previous day's database.
    QDir(home).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/.config"));
    const QString backup = folder + QStringLiteral("/backup.json");
    QFile file(backup);
    if (!file.open(QIODevice::WriteOnly) || file.write(journey_backup::largeBackup(QDate::currentDate())) < 0)
        return false;
    file.close();
    if (!runStart(home, QStringLiteral("ImportBackup"), {QStringLiteral("TARNEL_JOURNEY_BACKUP=") + backup}))
        return false;
    // Written last, only after the import scene has passed: its presence with today's date is what
    // declares the set complete.
    QFile done(ready);
    return done.open(QIODevice::WriteOnly) && done.write(today) == today.size();
}
