#pragma once

#include "core/database/sql/db_error.h"
#include "features/knowledge_base/data/models/knowledge_listed_page.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class SqlConnection;

// Reads "knowledge_items" as the lists show it: every column but the content, which is read only
// to work out each page's preview and let go. Rows come in the table's own order. Runs on the
// database thread; one instance serves every watch (see `TableWatchOf`).
class KnowledgeListSource {
public:
    static const KnowledgeListSource &instance();

    const char *name() const;
    QString keyOf(const KnowledgeListedPage &page) const { return page.record.id; }

    DbResult<QList<KnowledgeListedPage>> selectAll(SqlConnection &sql) const;
    // A listed row shares nothing with the one it replaces: its preview is worked out anew.
    template <typename PreviousOf>
    DbResult<QList<KnowledgeListedPage>> selectAll(SqlConnection &sql, const PreviousOf &) const {
        return selectAll(sql);
    }
    DbResult<std::optional<KnowledgeListedPage>> selectByKey(SqlConnection &sql, const QString &key,
                                                             const KnowledgeListedPage * = nullptr) const;

private:
    KnowledgeListSource();

    QByteArray m_selectAll;
    QByteArray m_selectByKey;
};
