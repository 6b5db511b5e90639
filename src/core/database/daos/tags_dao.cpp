/*
 * Passes tag reads and writes to the database and sends an event for each row that was written.
 * The writing methods share one pattern: await the database, look at the result, then notify, so a
 * failed write produces no event. The notifier belongs to the UI thread, so these coroutines have
 * to resume there.
 */
#include "core/database/daos/tags_dao.h"

#include "core/database/app_database.h"

namespace {
const QString kTagEntityType = QStringLiteral("tag");
} // namespace

QCoro::Task<DbResult<QList<TagModel>>> TagsDao::getAll() {
    co_return co_await m_database.selectAll(m_database.tags());
}

QCoro::Task<DbResult<std::optional<TagModel>>> TagsDao::getById(QString id) {
    co_return co_await m_database.selectByKey(m_database.tags(), std::move(id));
}

QCoro::Task<DbResult<void>> TagsDao::put(TagModel model) {
    // The model is not moved, because its id and time are still needed for the event.
    auto written = co_await m_database.upsert(m_database.tags(), model);
    if (written) m_database.writeNotifier().notify(kTagEntityType, model.id, model.updatedAt);
    co_return written;
}

QCoro::Task<DbResult<std::optional<TagModel>>>
TagsDao::change(QString id,
                std::function<DbResult<std::optional<TagModel>>(const std::optional<TagModel> &)> change) {
    auto changing = m_database.changeOrAddByKey(m_database.tags(), std::move(id), std::move(change));
    auto changed = co_await changing;
    // An error and a success without a written row both stay silent; only a stored row has an id
    // and time to announce.
    if (changed && *changed)
        m_database.writeNotifier().notify(kTagEntityType, (*changed)->id, (*changed)->updatedAt);
    co_return changed;
}

QCoro::Task<DbResult<ChangedRows<TagModel>>>
TagsDao::changeTags(QStringList ids, std::function<std::optional<TagModel>(const TagModel &)> change) {
    auto changing = m_database.changeByKeys(m_database.tags(), std::move(ids), std::move(change));
    auto changed = co_await changing;
    if (changed) {
        // Goes through the rows written, not the ids asked for: with three ids and one row left as
        // it is, two events go out.
        for (const TagModel &model : changed->written)
            m_database.writeNotifier().notify(kTagEntityType, model.id, model.updatedAt);
    }
    co_return changed;
}

QCoro::Task<DbResult<void>> TagsDao::putAll(QList<TagModel> models) {
    auto written = co_await m_database.upsertAll(m_database.tags(), models);
    if (written) {
        // One event per list element, so an empty list sends none.
        for (const TagModel &model : models)
            m_database.writeNotifier().notify(kTagEntityType, model.id, model.updatedAt);
    }
    co_return written;
}

Stream<QList<TagModel>> TagsDao::watchAll() {
    return m_database.watch(m_database.tags());
}

QCoro::Task<DbResult<void>> TagsDao::clearAll() {
    co_return co_await m_database.deleteAll(m_database.tags());
}
