/*
 * Reads and writes knowledge pages while keeping their content, which can be large, out of the
 * work wherever it is not needed. Simple operations go straight to AppDatabase; writing over a
 * page and copying pages build their own jobs, which read rows without content, let a callback
 * decide, and write in one transaction. Inside a job, the session is told which rows changed and
 * whether their content did; after the job, the coroutine announces each written row on the write
 * notifier.
 */
#include "core/database/daos/knowledge_dao.h"

#include "core/database/app_database.h"
#include "core/database/daos/knowledge_list_source.h"

namespace {
const QString kKnowledgeEntityType = QStringLiteral("knowledge");
// The column of a page's text, which may hold its pictures.
constexpr const char *kContent = "content";
} // namespace

QCoro::Task<DbResult<QList<KnowledgeItemModel>>> KnowledgeDao::getAll() {
    co_return co_await m_database.selectAll(m_database.knowledgeItems());
}

QCoro::Task<DbResult<std::optional<KnowledgeItemModel>>> KnowledgeDao::getById(QString id) {
    co_return co_await m_database.selectByKey(m_database.knowledgeItems(), std::move(id));
}

QCoro::Task<DbResult<std::optional<KnowledgeItemModel>>> KnowledgeDao::getByIdWithoutContent(QString id) {
    co_return co_await m_database.selectByKeyWithout(m_database.knowledgeItems(), std::move(id), kContent);
}

QCoro::Task<DbResult<void>> KnowledgeDao::put(KnowledgeItemModel model) {
    auto written = co_await m_database.upsert(m_database.knowledgeItems(), model);
    if (written) m_database.writeNotifier().notify(kKnowledgeEntityType, model.id, model.updatedAt);
    co_return written;
}

QCoro::Task<DbResult<void>> KnowledgeDao::putAll(QList<KnowledgeItemModel> models) {
    auto written = co_await m_database.upsertAll(m_database.knowledgeItems(), models);
    if (written) {
        for (const KnowledgeItemModel &model : models)
            m_database.writeNotifier().notify(kKnowledgeEntityType, model.id, model.updatedAt);
    }
    co_return written;
}

QCoro::Task<DbResult<ChangedRows<KnowledgeItemModel>>>
KnowledgeDao::change(QStringList ids, Content content,
                     std::function<std::optional<KnowledgeItemModel>(const KnowledgeItemModel &)> change) {
    // Naming the column keeps it out of the rows read; the flag decides whether the write includes
    // it.
    const UnreadColumn unread{.name = kContent, .replaced = content == Content::replaced};
    auto changing =
        m_database.changeByKeys(m_database.knowledgeItems(), std::move(ids), std::move(change), unread);
    auto changed = co_await changing;
    if (changed) {
        for (const KnowledgeItemModel &model : changed->written)
            m_database.writeNotifier().notify(kKnowledgeEntityType, model.id, model.updatedAt);
    }
    co_return changed;
}

QCoro::Task<DbResult<KnowledgeItemModel>> KnowledgeDao::putOver(
    QString id, Content content,
    std::function<KnowledgeItemModel(const std::optional<KnowledgeItemModel> &stored)> make) {
    // The job captures values only and fetches the table from knowledgeItemsTable(), so it does
    // not depend on this object while it runs.
    auto job = [id, content, make](DbSession &session) -> DbResult<KnowledgeItemModel> {
        const auto &table = knowledgeItemsTable();
        SqlConnection &sql = session.sql();
        // Declared outside the transaction because the transaction's own result carries no row; it
        // is filled inside and used after success.
        KnowledgeItemModel record;
        auto written = sql.transaction([&]() -> DbResult<void> {
            auto stored = table.selectByKeyWithout(sql, id, kContent);
            if (!stored) return std::unexpected(stored.error());
            record = make(*stored);
            // The callback must keep the id: the row is written under record.id, while the change
            // is reported under id. The check only runs in builds with Qt assertions enabled.
            Q_ASSERT(record.id == id);
            // Three cases. A replaced content is written with the whole row. A kept content on a
            // stored page needs an update that leaves the column out, since the record read here
            // has none and a full upsert would erase the stored text. A kept content on a new page
            // has nothing to keep, so the row is inserted with an empty one.
            if (content == Content::replaced) return table.upsert(sql, record);
            if (*stored) return table.updateWithout(sql, record, kContent);
            KnowledgeItemModel added = record;
            added.content.clear();
            return table.upsert(sql, added);
        });
        if (!written) return std::unexpected(written.error());
        // A written text goes to the watches too, to share it.
        if (content == Content::replaced)
            session.changed(table.name(), {id}, QList<KnowledgeItemModel>{record});
        else
            session.changed(table.name(), {id});
        return record;
    };
    auto putting = m_database.run(std::move(job));
    auto written = co_await putting;
    if (written) m_database.writeNotifier().notify(kKnowledgeEntityType, written->id, written->updatedAt);
    co_return written;
}

QCoro::Task<DbResult<QList<KnowledgeItemModel>>>
KnowledgeDao::changeAll(std::function<QList<KnowledgeItemModel>(const QList<KnowledgeItemModel> &)> change) {
    // The callback sees rows without content, so the flag stays false; writing those rows in full
    // would blank every page it answers.
    auto changing = m_database.changeAll(m_database.knowledgeItems(), std::move(change),
                                         UnreadColumn{.name = kContent, .replaced = false});
    auto written = co_await changing;
    if (written) {
        for (const KnowledgeItemModel &model : *written)
            m_database.writeNotifier().notify(kKnowledgeEntityType, model.id, model.updatedAt);
    }
    co_return written;
}

QCoro::Task<DbResult<QList<KnowledgeItemModel>>>
KnowledgeDao::copy(std::function<Copies(const QList<KnowledgeItemModel> &)> plan) {
    const SqlTable<KnowledgeItemModel> &table = m_database.knowledgeItems();
    auto job = [&table, plan](DbSession &session) -> DbResult<QList<KnowledgeItemModel>> {
        SqlConnection &sql = session.sql();
        // Reading and planning come before the transaction opens but stay in the same job as the
        // writes.
        auto rows = table.selectAllWithout(sql, kContent);
        if (!rows) return std::unexpected(rows.error());
        Copies planned = plan(*rows);
        QList<KnowledgeItemModel> copies;
        auto done = sql.transaction([&]() -> DbResult<void> {
            for (Copy &copy : planned.copies) {
                // The planning rows hold no content, so each source is read again here, this time
                // in full.
                auto source = table.selectByKey(sql, copy.from);
                if (!source) return std::unexpected(source.error());
                // A source that is not stored drops its copy: it is not written, reported,
                // announced or answered.
                if (!*source) continue;
                // Overwrites whatever content the planned row had. Without a content function the
                // copy takes the source's text unchanged.
                copy.row.content = planned.content ? planned.content((*source)->content) : (*source)->content;
                if (auto written = table.upsert(sql, copy.row); !written) return written;
                copies.append(std::move(copy.row));
            }
            // These rows came from the read without content, so they are updated around that
            // column and keep their stored text.
            for (const KnowledgeItemModel &record : planned.changed) {
                if (auto written = table.updateWithout(sql, record, kContent); !written) return written;
            }
            return {};
        });
        // An error leaves here, before either change report, so the session hears only of a
        // completed transaction.
        if (!done) return std::unexpected(done.error());
        // The copies carry their whole text, which the watches may take as it is.
        QStringList copied;
        for (const KnowledgeItemModel &record : copies)
            copied.append(record.id);
        // Copies and changed rows are reported separately because they carry different
        // information: the copies bring their full rows along, the changed ones only their ids and
        // the name of the column that was kept.
        if (!copied.isEmpty()) session.changed(table.name(), copied, copies);
        QStringList changed;
        for (const KnowledgeItemModel &record : planned.changed)
            changed.append(record.id);
        // Naming the kept column lets a reader such as KnowledgeListSource reuse a page's preview
        // and search text instead of reading the content again.
        if (!changed.isEmpty()) session.changed(table.name(), changed, {}, kContent);
        // With three planned copies, one of them without a stored source, and two changed rows,
        // this answers four rows: two copies, then the two changed ones. The notices below follow
        // the same order.
        return copies + planned.changed;
    };
    auto copying = m_database.run(std::move(job));
    auto written = co_await copying;
    if (written) {
        for (const KnowledgeItemModel &model : *written)
            m_database.writeNotifier().notify(kKnowledgeEntityType, model.id, model.updatedAt);
    }
    co_return written;
}

Stream<QList<KnowledgeItemModel>> KnowledgeDao::watchAll() {
    return m_database.watch(m_database.knowledgeItems());
}

Stream<QList<KnowledgeListedPage>> KnowledgeDao::watchListed() {
    return m_database.watchRows<KnowledgeListedPage>(KnowledgeListSource::instance());
}

QCoro::Task<DbResult<QList<KnowledgeListedPage>>> KnowledgeDao::getAllListed() {
    // The same read that the list watch uses, run once as a job of its own.
    auto job = [](DbSession &session) { return KnowledgeListSource::instance().selectAll(session.sql()); };
    co_return co_await m_database.run(std::move(job));
}

QCoro::Task<DbResult<void>> KnowledgeDao::clearAll() {
    co_return co_await m_database.deleteAll(m_database.knowledgeItems());
}
