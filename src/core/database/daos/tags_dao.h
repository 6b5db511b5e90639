#pragma once

#include "core/async/stream.h"
#include "core/database/sql/changed_rows.h"
#include "core/database/sql/db_error.h"
#include "core/tags/data/models/tag_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class AppDatabase;

// Reads and writes all rows of "tags". Every insert or update is announced on the database's write
// notifier as "tag" once it has been written; clearing the table is not.
class TagsDao {
public:
    explicit TagsDao(AppDatabase &database) : m_database(database) {}

    // Soft-deleted rows are included.
    QCoro::Task<DbResult<QList<TagModel>>> getAll();
    QCoro::Task<DbResult<std::optional<TagModel>>> getById(QString id);
    QCoro::Task<DbResult<void>> put(TagModel model);
    // Reads the row of `id` (none when it is not stored) and writes what `change` makes of it in
    // one job (`AppDatabase::changeOrAddByKey`), so that no other write comes between; announced
    // once written. Answers the row written, none when `change` wrote nothing.
    QCoro::Task<DbResult<std::optional<TagModel>>>
    change(QString id,
           std::function<DbResult<std::optional<TagModel>>(const std::optional<TagModel> &)> change);
    // Reads the rows of `ids` and writes what `change` makes of each (none leaves a row as it is),
    // in one job and one transaction; each row written is announced once it committed.
    QCoro::Task<DbResult<ChangedRows<TagModel>>>
    changeTags(QStringList ids, std::function<std::optional<TagModel>(const TagModel &)> change);
    // One transaction; announced record by record, in list order, only after it committed.
    QCoro::Task<DbResult<void>> putAll(QList<TagModel> models);
    Stream<QList<TagModel>> watchAll();
    QCoro::Task<DbResult<void>> clearAll();

private:
    AppDatabase &m_database;
};
