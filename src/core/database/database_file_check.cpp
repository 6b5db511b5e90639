#include "core/database/database_file_check.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

namespace {

constexpr qsizetype kHeaderSize = 100;
constexpr char kMagic[] = "SQLite format 3";

// Whether this process may write there, by its effective user, as SQLite's own opens are judged.
bool isWritable(const QString &path) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

quint32 bigEndianAt(const QByteArray &bytes, qsizetype offset, int width) {
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

// What SQLite's header says of the file's size, checked against the file itself. The header's
// page count is only trusted where SQLite trusts it (its change counter matches), and only with
// no write-ahead log beside the file, whose replay may still complete a file left short.
std::optional<DbOpenProblem> headerProblem(const QByteArray &header, qint64 fileSize, bool hasLog) {
    const QByteArrayView magic(kMagic, sizeof kMagic); // the terminating zero is part of it
    if (header.size() < kHeaderSize) {
        return header.startsWith(magic.first(std::min<qsizetype>(header.size(), magic.size())))
                   ? DbOpenProblem::truncated
                   : DbOpenProblem::damaged;
    }
    if (!header.startsWith(magic)) return DbOpenProblem::damaged;
    quint32 pageSize = bigEndianAt(header, 16, 2);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return DbOpenProblem::damaged;
    // A database is whole pages.
    if (fileSize % pageSize != 0) return DbOpenProblem::truncated;
    const quint32 pages = bigEndianAt(header, 28, 4);
    const bool countIsValid = pages > 0 && bigEndianAt(header, 24, 4) == bigEndianAt(header, 92, 4);
    if (countIsValid && !hasLog && fileSize < qint64(pages) * pageSize) return DbOpenProblem::truncated;
    return std::nullopt;
}

struct ReadOnlyConnection {
    sqlite3 *db = nullptr;
    ~ReadOnlyConnection() { sqlite3_close(db); }
};

// What the read-only connection opens. Even read-only, SQLite makes the log and its shared-memory
// index beside a write-ahead file when they are missing. So: the file as it lies ("immutable")
// while no log holds anything, the pair as it is when both are there, and a private copy of file
// and log when only the log is.
struct ReadTarget {
    QByteArray uri;
    std::optional<QTemporaryDir> copy;
};

QByteArray uriOf(const QString &path, bool immutable) {
    QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    if (immutable) uri += "?immutable=1";
    return uri;
}

ReadTarget readTarget(const QString &filePath, bool hasLog) {
    const QString log = filePath + QStringLiteral("-wal");
    ReadTarget target;
    // A journal left by an unfinished write must be seen, so the file is not read as it lies.
    const bool inUse = QFileInfo::exists(filePath + QStringLiteral("-journal")) ||
                       (QFileInfo::exists(log) && QFileInfo::exists(filePath + QStringLiteral("-shm")));
    if (inUse || !hasLog) {
        target.uri = uriOf(filePath, !inUse);
        return target;
    }
    target.copy.emplace();
    const QString copied = target.copy->filePath(QStringLiteral("check.sqlite"));
    if (target.copy->isValid() && QFile::copy(filePath, copied) &&
        QFile::copy(log, copied + QStringLiteral("-wal"))) {
        target.uri = uriOf(copied, false);
        return target;
    }
    // No room for a copy: reading the file where it lies beats refusing a sound one.
    target.copy.reset();
    target.uri = uriOf(filePath, false);
    return target;
}

std::optional<qint64> firstInteger(sqlite3 *db, const char *sql) {
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
    std::optional<qint64> value;
    if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
    // Finalising keeps the step's error for sqlite3_errcode.
    if (sqlite3_finalize(statement) != SQLITE_OK) return std::nullopt;
    return value;
}

} // namespace

DbResult<void> DatabaseFileCheck::run(const QString &filePath, int knownVersion) {
    const QFileInfo file(filePath);
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir())
        return dbOpenFail(QStringLiteral("The folder does not exist"), DbOpenProblem::unreadable, filePath);
    // SQLite writes its log and lock files beside the database, so the folder must take them.
    if (!isWritable(folder))
        return dbOpenFail(QStringLiteral("The folder is not writable"), DbOpenProblem::folderNotWritable,
                          filePath);
    if (!file.exists()) return {};
    if (!file.isFile())
        return dbOpenFail(QStringLiteral("The path is not a file"), DbOpenProblem::unreadable, filePath);
    if (!isWritable(filePath))
        return dbOpenFail(QStringLiteral("The file is not writable"), DbOpenProblem::fileNotWritable,
                          filePath);

    QFile reader(filePath);
    if (!reader.open(QIODevice::ReadOnly))
        return dbOpenFail(reader.errorString(), DbOpenProblem::unreadable, filePath);
    const qint64 size = reader.size();
    // SQLite makes an empty file a new database.
    if (size == 0) return {};
    const QByteArray header = reader.read(kHeaderSize);
    reader.close();
    const bool hasLog = QFileInfo(filePath + QStringLiteral("-wal")).size() > 0;
    if (const auto problem = headerProblem(header, size, hasLog)) {
        return dbOpenFail(*problem == DbOpenProblem::truncated
                              ? QStringLiteral("The file is shorter than its header says")
                              : QStringLiteral("The file is not an SQLite database"),
                          *problem, filePath);
    }

    // SQLite reads the version (from the log too) and the schema; a read-only connection writes
    // nothing on its way out, where a writing one would fold the log into the file.
    const ReadTarget target = readTarget(filePath, hasLog);
    ReadOnlyConnection connection;
    if (sqlite3_open_v2(target.uri.constData(), &connection.db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        return dbOpenFail(QString::fromUtf8(connection.db ? sqlite3_errmsg(connection.db) : "out of memory"),
                          DbOpenProblem::unreadable, filePath);
    }
    sqlite3_busy_timeout(connection.db, 5000);
    const auto version = firstInteger(connection.db, "PRAGMA user_version");
    const bool schemaRead = version && firstInteger(connection.db, "SELECT count(*) FROM sqlite_master");
    if (!schemaRead) {
        const int code = sqlite3_errcode(connection.db) & 0xff;
        // A journal left by a write that never finished needs a writing connection to roll it
        // back; the open that follows does so.
        if (code == SQLITE_READONLY) return {};
        const QString message = QString::fromUtf8(sqlite3_errmsg(connection.db));
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            return dbOpenFail(message, DbOpenProblem::damaged, filePath);
        return dbOpenFail(message, DbOpenProblem::unreadable, filePath);
    }
    if (*version > knownVersion) {
        return dbOpenFail(QStringLiteral("The file has schema version %1; this version knows up to %2")
                              .arg(*version)
                              .arg(knownVersion),
                          DbOpenProblem::newerVersion, filePath);
    }
    return {};
}
