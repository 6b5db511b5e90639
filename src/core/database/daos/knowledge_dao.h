#pragma once

#include "core/async/stream.h"
#include "core/database/sql/changed_rows.h"
#include "core/database/sql/db_error.h"
#include "features/knowledge_base/data/models/knowledge_item_model.h"
#include "features/knowledge_base/data/models/knowledge_listed_page.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <functional>
#include <optional>

class AppDatabase;

// Reads and writes all rows of "knowledge_items". Every insert or update is announced on the database's write
// notifier as "knowledge" once it has been written; clearing the table is not.
class KnowledgeDao {
public:
    explicit KnowledgeDao(AppDatabase &database) : m_database(database) {}

    // Soft-deleted rows are included.
    QCoro::Task<DbResult<QList<KnowledgeItemModel>>> getAll();
    QCoro::Task<DbResult<std::optional<KnowledgeItemModel>>> getById(QString id);
    // The row with an empty content, for a write that brings its own.
    QCoro::Task<DbResult<std::optional<KnowledgeItemModel>>> getByIdWithoutContent(QString id);
    QCoro::Task<DbResult<void>> put(KnowledgeItemModel model);
    // One transaction; announced record by record, in list order, only after it committed.
    QCoro::Task<DbResult<void>> putAll(QList<KnowledgeItemModel> models);
    // What a change does with a page's content, which may be megabytes: it is never read, so the
    // rows `change` is given hold none. A `replaced` content is written as `change` sets it; a
    // `kept` one is not written and stays as stored.
    enum class Content { replaced, kept };
    // Reads the rows of `ids` and writes what `change` makes of each in one job, so that no other
    // write comes between (`AppDatabase::changeByKeys`); announced like `putAll`.
    QCoro::Task<DbResult<ChangedRows<KnowledgeItemModel>>>
    change(QStringList ids, Content content,
           std::function<std::optional<KnowledgeItemModel>(const KnowledgeItemModel &)> change);
    // Reads the row of `id` without its content (none when it is not stored) and writes the row
    // `make` answers for it, in one job and one transaction, so that no other write comes between.
    // A `kept` content is not written: a stored page keeps its own, a new one gets an empty one.
    // `make` runs on the database thread and may hold only values. Answers the row written,
    // announced like `put`.
    QCoro::Task<DbResult<KnowledgeItemModel>>
    putOver(QString id, Content content,
            std::function<KnowledgeItemModel(const std::optional<KnowledgeItemModel> &stored)> make);
    // Reads every row and writes the rows `change` answers in one job, their content kept as
    // stored; announced like `putAll`.
    QCoro::Task<DbResult<QList<KnowledgeItemModel>>>
    changeAll(std::function<QList<KnowledgeItemModel>(const QList<KnowledgeItemModel> &)> change);
    // New rows made from stored ones (`copy`): what to write, decided from every row read without
    // its content.
    struct Copy {
        // The stored row whose content the copy takes.
        QString from;
        // The copy, its content left empty: it is made from the source's by `Copies::content`.
        KnowledgeItemModel row;
    };
    struct Copies {
        QList<Copy> copies;
        // Stored rows written again, their content kept as stored.
        QList<KnowledgeItemModel> changed;
        // The copy's content from its source's; runs on the database thread, may hold only values.
        std::function<QString(const QString &content)> content;
    };
    // Reads every row without its content, and writes what `plan` answers in the same job and one
    // transaction, so that no other write comes between; only the sources' content is read.
    // Answers the rows written, the copies first, announced like `putAll` in that order.
    QCoro::Task<DbResult<QList<KnowledgeItemModel>>>
    copy(std::function<Copies(const QList<KnowledgeItemModel> &)> plan);
    Stream<QList<KnowledgeItemModel>> watchAll();
    // Every row (soft-deleted ones included) without its content, with its preview line; again
    // after every write to the table. What lists hold, so that memory does not grow with pictures.
    Stream<QList<KnowledgeListedPage>> watchListed();
    QCoro::Task<DbResult<QList<KnowledgeListedPage>>> getAllListed();
    QCoro::Task<DbResult<void>> clearAll();

private:
    AppDatabase &m_database;
};
