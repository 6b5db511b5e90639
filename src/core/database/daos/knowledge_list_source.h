#pragma once

#include "core/database/sql/db_error.h"
#include "features/knowledge_base/data/models/knowledge_listed_page.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class SqlConnection;

// Reads "knowledge_items" as the lists show it: every column but the content, which is read only
// to work out each page's preview and its text for search, and let go. Rows come in the table's
// own order. Runs on the database thread; one instance serves every watch (see `TableWatchOf`).
class KnowledgeListSource {
public:
    static const KnowledgeListSource &instance();

    const char *name() const;
    QString keyOf(const KnowledgeListedPage &page) const { return page.record.id; }

    DbResult<QList<KnowledgeListedPage>> selectAll(SqlConnection &sql) const;
    template <typename PreviousOf>
    DbResult<QList<KnowledgeListedPage>> selectAll(SqlConnection &sql, const PreviousOf &) const {
        return selectAll(sql);
    }
    // After a write that kept the content of every row it wrote (`keptColumn`), a row read again
    // keeps the preview and the text of the row it replaces: the content is not read.
    template <typename PreviousOf>
    DbResult<QList<KnowledgeListedPage>> selectAll(SqlConnection &sql, const PreviousOf &previousOf,
                                                   const char *keptColumn) const {
        if (!keepsContent(keptColumn)) return selectAll(sql);
        return selectAllKeeping(sql, [&](const KnowledgeListedPage &fresh) { return previousOf(fresh); });
    }
    DbResult<std::optional<KnowledgeListedPage>> selectByKey(SqlConnection &sql, const QString &key,
                                                             const KnowledgeListedPage *previous = nullptr,
                                                             const char *keptColumn = nullptr) const;

private:
    KnowledgeListSource();
    static bool keepsContent(const char *keptColumn);
    DbResult<QList<KnowledgeListedPage>> selectAllKeeping(
        SqlConnection &sql,
        const std::function<const KnowledgeListedPage *(const KnowledgeListedPage &)> &previousOf) const;

    QByteArray m_selectAll;
    QByteArray m_selectByKey;
    QByteArray m_selectAllWithout;
    QByteArray m_selectByKeyWithout;
};
