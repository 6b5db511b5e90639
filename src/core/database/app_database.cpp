/*
 * Sets up access to one SQLite file and hands out the data-access objects bound to it. Both public
 * constructors reduce to a path resolver for the private one, which wraps it in an opener for the
 * worker thread. The opener resolves the path, checks the file, connects and upgrades the schema,
 * and stops at the first failure. Later calls become jobs on that worker, while the link object
 * lets watch streams notice that the database has gone.
 */
#include "core/database/app_database.h"

#include "core/database/daos/activities_dao.h"
#include "core/database/daos/activity_templates_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/settings_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/database_file_check.h"
#include "core/database/database_location.h"
#include "core/database/migration/schema_migration.h"

#include <QDir>

#include <sqlite3.h>

#include <mutex>

// Slots start empty and are filled by `made`. The header only forward-declares these classes, and
// a unique_ptr needs the full type to destroy its object, so this struct and the destructor both
// sit where the types are complete.
struct AppDatabase::Daos {
    std::unique_ptr<ActivitiesDao> activities;
    std::unique_ptr<ActivityTemplatesDao> activityTemplates;
    std::unique_ptr<TagsDao> tags;
    std::unique_ptr<KnowledgeDao> knowledge;
    std::unique_ptr<SettingsDao> settings;
    std::unique_ptr<SyncQueueDao> syncQueue;
};

namespace {

// SQLite's own temporary files go to the platform's temporary folder.
void setSqliteTemporaryDirectory() {
    // The variable is global to the process, so it is set once however many databases are opened,
    // and before this opener makes its connection.
    static std::once_flag once;
    std::call_once(once, [] {
        const QByteArray path = QDir::tempPath().toUtf8();
        // SQLite expects this pointer to come from its own allocator, hence sqlite3_mprintf.
        if (!path.isEmpty()) sqlite3_temp_directory = sqlite3_mprintf("%s", path.constData());
    });
}

// Builds the object on first request and returns the same one afterwards. No lock guards the slot,
// so requests must stay on one thread.
template <typename Dao>
Dao &made(std::unique_ptr<Dao> &slot, AppDatabase &database) {
    if (!slot) slot = std::make_unique<Dao>(database);
    return *slot;
}

} // namespace

// The resolver is passed on uncalled, so a failure to find the path comes from opening, not from
// construction.
AppDatabase::AppDatabase() : AppDatabase(std::function<DbResult<QString>()>(resolveDatabaseFilePath)) {}

AppDatabase::AppDatabase(QString filePath)
    : AppDatabase(std::function<DbResult<QString>()>([filePath]() -> DbResult<QString> {
          // SQLite would open an empty path as a private temporary file and lose every write.
          if (filePath.isEmpty())
              return dbOpenFail(QStringLiteral("No database file given"), DbOpenProblem::unreadable, {});
          return filePath;
      })) {}

AppDatabase::AppDatabase(std::function<DbResult<QString>()> resolveFilePath)
    : m_daos(std::make_unique<Daos>()) {
    // Captured by value, because the opener outlives this constructor.
    auto opener = [resolveFilePath]() -> DbResult<std::unique_ptr<SqlConnection>> {
        setSqliteTemporaryDirectory();
        auto path = resolveFilePath();
        if (!path) return std::unexpected(path.error());
        // Nothing may write to a file that is refused, so the check comes before the writing
        // connection, the upgrade and the journal mode.
        if (auto checked = DatabaseFileCheck::run(*path, kSchemaVersion); !checked)
            return std::unexpected(checked.error());
        // Completes an error so that it names a problem and a file: a missing reason becomes
        // `unreadable`, a missing path becomes the one just tried. Details already present are
        // kept.
        const auto failedOpen = [&path](DbError error) {
            if (!error.open) error.open = DbOpenFailure{DbOpenProblem::unreadable, {}};
            if (error.open->filePath.isEmpty()) error.open->filePath = *path;
            return std::unexpected(std::move(error));
        };
        auto connection = SqlConnection::open(*path);
        if (!connection) return failedOpen(connection.error());
        // The upgrade runs before the connection is handed over, so no job meets an older schema.
        if (auto migrated = buildSchemaMigration().run(**connection); !migrated)
            return failedOpen(migrated.error());
        return connection;
    };
    m_worker = std::make_unique<DatabaseWorker>(std::move(opener));
    // This is the only lasting owner; streams hold weak pointers. The link keeps a raw worker
    // pointer, so it must be dropped before the worker.
    m_link = std::make_shared<Link>(Link{m_worker.get()});
}

AppDatabase::~AppDatabase() {
    // Streams still held elsewhere find the database gone; jobs already posted still run.
    m_link.reset();
    m_worker.reset();
}

// The `::` picks the free function: inside the class the bare name means the non-static member,
// which a static method cannot call.
QList<const char *> AppDatabase::allSchemaEntities() {
    return {activitiesTable().name(),        activityExceptionsTable().name(),
            activityTemplatesTable().name(), tagsTable().name(),
            knowledgeItemsTable().name(),    ::settingsTable().name(),
            syncQueueTable().name(),         appMetaTable().name()};
}

ActivitiesDao &AppDatabase::activitiesDao() {
    return made(m_daos->activities, *this);
}
ActivityTemplatesDao &AppDatabase::activityTemplatesDao() {
    return made(m_daos->activityTemplates, *this);
}
TagsDao &AppDatabase::tagsDao() {
    return made(m_daos->tags, *this);
}
KnowledgeDao &AppDatabase::knowledgeDao() {
    return made(m_daos->knowledge, *this);
}
SettingsDao &AppDatabase::settingsDao() {
    return made(m_daos->settings, *this);
}
SyncQueueDao &AppDatabase::syncQueueDao() {
    return made(m_daos->syncQueue, *this);
}

// The job does nothing itself; queueing it makes the worker open the file, and a failed opening
// comes back as the result.
QCoro::Task<DbResult<void>> AppDatabase::open() {
    auto nothing = [](DbSession &) { return DbResult<void>(); };
    co_return co_await run(std::move(nothing));
}

QCoro::Task<DbResult<void>> AppDatabase::setMeta(QString key, QString value) {
    // Named, not a temporary in the co_await expression: g++ 12 destroys such a temporary twice.
    AppMetaRow row{std::move(key), std::move(value)};
    co_return co_await upsert(appMeta(), std::move(row));
}

// Keeps three outcomes apart: an error when the read failed, none when the key is not stored, and
// otherwise the value, even an empty one.
QCoro::Task<DbResult<std::optional<QString>>> AppDatabase::getMeta(QString key) {
    auto row = co_await selectByKey(appMeta(), std::move(key));
    if (!row) co_return std::unexpected(row.error());
    if (!*row) co_return std::nullopt;
    co_return (*row)->value;
}
