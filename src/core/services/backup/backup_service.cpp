/*
 * Exports the database to a JSON file, restores it from one and clears it. An export reads the
 * five tables in one database job, asks for a path and lets a worker encode and write. An import
 * goes the other way: choose, read and decode in workers, then replace all rows in one
 * transaction. The steps are coroutines that pass failures on as values, which become a
 * BackupResult with a text for the user. After a restore, table watchers are told first and the
 * single rows are announced afterwards in slices.
 */
#include "core/services/backup/backup_service.h"

#include "core/async/worker.h"

#include "core/clock/clock.h"
#include "core/database/app_database.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/platform_call.h"
#include "shared/utils/logger.h"

#include <qcoro/qcorotimer.h>

#include <QFile>
#include <QSaveFile>

using namespace std::chrono_literals;

namespace {

// A static inside the function is created at the first call, so no logger is built while the
// program is still loading.
const Logger &backupLog() {
    static const Logger logger(QStringLiteral("BackupService"));
    return logger;
}

// Given to both dialogs. suggestedFileName spells out its own ".json", so a change of extension
// has to be made in both places.
const QString kExtension = QStringLiteral("json");

// Logs the failure and builds the result in one step, so the two carry the same reason. The user
// reads "Import failed: The file is not JSON", for example.
BackupResult failed(const QString &logged, const QString &error) {
    backupLog().error(logged, error);
    return BackupResult{.success = false, .failure = logged + QStringLiteral(": ") + error};
}

// Exceptions first, then activities, templates, tags and knowledge pages. Not announced.
DbResult<void> clearTables(AppDatabase &database, SqlConnection &sql) {
    // The unary plus turns each lambda into a plain function pointer. Without it every lambda
    // would have its own type and the braces could not form one list to loop over.
    for (auto clear : {+[](AppDatabase &d, SqlConnection &s) { return d.activityExceptions().deleteAll(s); },
                       +[](AppDatabase &d, SqlConnection &s) { return d.activities().deleteAll(s); },
                       +[](AppDatabase &d, SqlConnection &s) { return d.activityTemplates().deleteAll(s); },
                       +[](AppDatabase &d, SqlConnection &s) { return d.tags().deleteAll(s); },
                       +[](AppDatabase &d, SqlConnection &s) { return d.knowledgeItems().deleteAll(s); }}) {
        // Stops at the first table that fails, with earlier ones already emptied; both callers
        // therefore run this inside a transaction.
        if (auto removed = clear(database, sql); !removed) return std::unexpected(removed.error());
    }
    return {};
}

// Rows announced per turn of the event loop after a restore.
constexpr qsizetype kAnnouncementSlice = 500;

// Every restored row as its write announcement (templates are not synchronised).
QList<DbWriteEvent> announcementsOf(const BackupContents &contents) {
    const QString activity = QStringLiteral("activity"), exception = QStringLiteral("activity_exception"),
                  tag = QStringLiteral("tag"), knowledge = QStringLiteral("knowledge");
    QList<DbWriteEvent> announcements;
    // Sized for exactly the four lists appended below; templates are left out of both.
    announcements.reserve(contents.activities.size() + contents.exceptions.size() + contents.tags.size() +
                          contents.knowledgeItems.size());
    for (const ActivityModel &m : contents.activities)
        announcements.append({activity, m.id, m.updatedAt});
    for (const ActivityExceptionModel &m : contents.exceptions)
        announcements.append({exception, m.id, m.updatedAt});
    for (const TagModel &m : contents.tags)
        announcements.append({tag, m.id, m.updatedAt});
    for (const KnowledgeItemModel &m : contents.knowledgeItems)
        announcements.append({knowledge, m.id, m.updatedAt});
    return announcements;
}

// Watchers of the five tables read them again.
void markChanged(AppDatabase &database, DbSession &session) {
    for (const char *table :
         {database.activityExceptions().name(), database.activities().name(),
          database.activityTemplates().name(), database.tags().name(), database.knowledgeItems().name()})
        session.changedAll(table);
}

} // namespace

QString BackupService::suggestedFileName() const {
    // The clock is read once, so date and time belong to the same moment even around midnight. The
    // name is precise to the minute: 9:05 gives "09-05", and two exports within that minute
    // suggest the same name.
    const QDateTime now = m_clock.now();
    const QDate day = now.date();
    const QTime time = now.time();
    return QStringLiteral("tarnel_backup_") +
           QString::asprintf("%04d-%02d-%02d_%02d-%02d", day.year(), day.month(), day.day(), time.hour(),
                             time.minute()) +
           QStringLiteral(".json");
}

QCoro::Task<std::expected<BackupContents, QString>> BackupService::buildBackup() {
    AppDatabase &database = m_database;
    auto job = [&database](DbSession &session) -> DbResult<BackupContents> {
        SqlConnection &sql = session.sql();
        // One transaction spans the five reads, so the lists belong to one state of the database
        // and an exception is not exported without the activity written along with it.
        return sql.transaction([&]() -> DbResult<BackupContents> {
            BackupContents contents;
            auto activities = database.activities().selectAll(sql);
            if (!activities) return std::unexpected(activities.error());
            auto exceptions = database.activityExceptions().selectAll(sql);
            if (!exceptions) return std::unexpected(exceptions.error());
            auto templates = database.activityTemplates().selectAll(sql);
            if (!templates) return std::unexpected(templates.error());
            auto tags = database.tags().selectAll(sql);
            if (!tags) return std::unexpected(tags.error());
            auto knowledgeItems = database.knowledgeItems().selectAll(sql);
            if (!knowledgeItems) return std::unexpected(knowledgeItems.error());
            contents.activities = std::move(*activities);
            contents.exceptions = std::move(*exceptions);
            contents.templates = std::move(*templates);
            contents.tags = std::move(*tags);
            contents.knowledgeItems = std::move(*knowledgeItems);
            return contents;
        });
    };
    auto read = co_await m_database.run(std::move(job));
    if (!read) co_return std::unexpected(read.error().message);
    co_return std::move(*read);
}

// The rows are read before the dialog opens, so a failed read ends the export without asking for a
// path.
QCoro::Task<BackupResult> BackupService::exportBackup() {
    auto contents = co_await buildBackup();
    if (!contents) co_return failed(QStringLiteral("Export failed"), contents.error());

    const QString name = suggestedFileName();
    auto choosing =
        platformCall<std::optional<QString>>([this, name](PlatformCallback<std::optional<QString>> done) {
            m_dialogs.chooseSavePath(name, kExtension, std::move(done));
        });
    auto chosen = co_await choosing;
    // The answer has two layers: the outer one says whether the dialog worked, the inner one is
    // empty when the user cancelled. A cancel returns the default result, which carries no
    // failure.
    if (!chosen) co_return failed(QStringLiteral("Export failed"), chosen.error());
    if (!*chosen) co_return BackupResult{};

    // Encoding and writing tens of megabytes would hold the screen still for a second.
    const QString path = **chosen;
    // The worker answers with the reason of a failed write, or nothing.
    auto writing = runInWorker(
        [contents = std::move(*contents), exportedAt = m_clock.now(), path]() -> std::optional<QString> {
            // The contents were moved into the job, and the export time was taken when the job was
            // created, so the worker does not touch the service or its clock.
            const QByteArray bytes = BackupCodec::encode(contents, exportedAt);
            // QSaveFile writes to a temporary file and replaces the target on commit. If a step
            // fails, it is discarded without a commit and a file already at that path stays as it
            // was.
            QSaveFile file(path);
            // The order matters: each step runs only if the one before it succeeded, and a short
            // write counts as a failure, so incomplete bytes are not committed.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                return file.errorString();
            return std::nullopt;
        });
    const std::optional<QString> writeFailure = co_await std::move(writing);
    if (writeFailure) co_return failed(QStringLiteral("Export failed"), *writeFailure);
    co_return BackupResult{.success = true, .filePath = path};
}

QCoro::Task<BackupResult> BackupService::importBackup() {
    auto choosing =
        platformCall<std::optional<QString>>([this](PlatformCallback<std::optional<QString>> done) {
            m_dialogs.chooseOpenPath(kExtension, std::move(done));
        });
    auto chosen = co_await choosing;
    if (!chosen) co_return failed(QStringLiteral("Import failed"), chosen.error());
    if (!*chosen) co_return BackupResult{};

    // Either failure is set and bytes is empty, or failure is none and bytes holds what was read.
    struct FileRead {
        QByteArray bytes;
        std::optional<QString> failure;
    };
    auto reading = runInWorker([path = **chosen]() -> FileRead {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {{}, file.errorString()};
        // Checked before readAll, so that an oversized file is not loaded into memory. decode
        // checks again, for bytes that reach importBytes by another way.
        if (file.size() > BackupCodec::kMaxFileBytes) return {{}, QStringLiteral("The file is too large")};
        return {file.readAll(), std::nullopt};
    });
    FileRead read = co_await std::move(reading);
    if (read.failure) co_return failed(QStringLiteral("Import failed"), *read.failure);
    auto importing = importBytes(std::move(read.bytes));
    co_return co_await std::move(importing);
}

// Takes the bytes by value, so they belong to the coroutine and can be moved into the worker. The
// database is not touched until decoding has succeeded, so a rejected file leaves the current data
// in place.
QCoro::Task<BackupResult> BackupService::importBytes(QByteArray bytes) {
    struct Decoded {
        std::expected<BackupContents, BackupCodec::Error> value;
    };
    auto decoding = runInWorker([bytes = std::move(bytes), readAt = m_clock.now()] {
        return Decoded{BackupCodec::decode(bytes, readAt)};
    });
    auto decoded = (co_await std::move(decoding)).value;
    if (!decoded) {
        const BackupCodec::Error &error = decoded.error();
        // This message already tells the user what is wrong, so it is shown without the "Import
        // failed" prefix that the other decoding errors get.
        if (error.kind == BackupCodec::Error::Kind::unsupportedVersion) {
            backupLog().error(error.message);
            co_return BackupResult{.success = false, .failure = error.message};
        }
        co_return failed(QStringLiteral("Import failed"), error.message);
    }
    auto restored = co_await restore(std::move(*decoded));
    if (!restored) co_return failed(QStringLiteral("Import failed"), restored.error());
    co_return BackupResult{.success = true};
}

QCoro::Task<std::expected<void, QString>> BackupService::restore(BackupContents contents) {
    // Taken before the first suspension, because the service may be gone when the coroutine
    // resumes. It has to be tested after each co_await before a member is used again.
    const auto self = m_lifetime.watch();
    AppDatabase &database = m_database;
    // Captures contents by reference; the list stays in this coroutine's frame, and it may be
    // moved away only after the job has been awaited.
    auto job = [&database, &contents](DbSession &session) -> DbResult<void> {
        SqlConnection &sql = session.sql();
        auto replaced = sql.transaction([&]() -> DbResult<void> {
            // Clearing and filling share one transaction, so a failed insert is returned as the
            // failure of the whole replacement. Activities go in before exceptions, the reverse of
            // the order in which clearTables removes them.
            if (auto cleared = clearTables(database, sql); !cleared) return cleared;
            if (auto w = database.activities().upsertAll(sql, contents.activities); !w) return w;
            if (auto w = database.activityExceptions().upsertAll(sql, contents.exceptions); !w) return w;
            if (auto w = database.activityTemplates().upsertAll(sql, contents.templates); !w) return w;
            if (auto w = database.tags().upsertAll(sql, contents.tags); !w) return w;
            return database.knowledgeItems().upsertAll(sql, contents.knowledgeItems);
        });
        // Outside the transaction and only on success, so watchers are not sent to read data that
        // was not kept.
        if (replaced) markChanged(database, session);
        return replaced;
    };
    auto replaced = co_await m_database.run(std::move(job));
    if (!replaced) co_return std::unexpected(replaced.error().message);
    // The rows are in the database by now, so a service that has gone away still means success;
    // only the announcements are skipped. The later checks return success for the same reason.
    if (!self) co_return std::expected<void, QString>();

    // Announced only once everything is in, row by row, as local writes are. The worker lists
    // the announcements and frees the rows (itself a few milliseconds at this size). Each
    // announcement reaches its listeners through the event loop, which delivers all that is posted
    // in one pass: a slice at a time, with a turn of the loop between slices, keeps passes short.
    auto listing = runInWorker([restored = std::move(contents)] { return announcementsOf(restored); });
    const QList<DbWriteEvent> announcements = co_await std::move(listing);
    if (!self) co_return std::expected<void, QString>();
    // With 1200 announcements, start takes the values 0, 500 and 1000, giving slices of 500, 500
    // and 200 with two turns of the loop between them. An empty list skips the loop.
    for (qsizetype start = 0; start < announcements.size(); start += kAnnouncementSlice) {
        // The first slice goes out at once; waiting before each later one avoids a useless turn
        // after the last.
        if (start > 0) {
            auto turn = QCoro::sleepFor(0ms);
            co_await std::move(turn);
            if (!self) co_return std::expected<void, QString>();
        }
        // Fetched again for each slice, after the lifetime check, and not held across a
        // suspension.
        DbWriteNotifier &notifier = m_database.writeNotifier();
        const qsizetype end = std::min(announcements.size(), start + kAnnouncementSlice);
        for (qsizetype i = start; i < end; ++i)
            notifier.notify(announcements[i].entityType, announcements[i].id, announcements[i].updatedAt);
    }
    co_return std::expected<void, QString>();
}

// Empties the same five tables as a restore does, but puts nothing back. Watchers of the tables
// are told, while no announcement is made for the single rows removed.
QCoro::Task<std::expected<void, QString>> BackupService::clearAllData() {
    AppDatabase &database = m_database;
    auto job = [&database](DbSession &session) -> DbResult<void> {
        auto cleared = session.sql().transaction([&] { return clearTables(database, session.sql()); });
        if (cleared) markChanged(database, session);
        return cleared;
    };
    auto cleared = co_await m_database.run(std::move(job));
    if (!cleared) co_return std::unexpected(cleared.error().message);
    co_return std::expected<void, QString>();
}
