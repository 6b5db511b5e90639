/*
 * Turns stored pages into list entries made of the record without its content, a preview and a
 * search text. There are two ways to read: the full one fetches the content and derives both texts
 * from it, while the keeping one leaves the content out and carries the texts over from the entry
 * being replaced. The keeping way is used only when the caller names the content as the kept
 * column, and it falls back to a full read for a page that has no earlier entry.
 */
#include "core/database/daos/knowledge_list_source.h"

#include "core/database/sql/sql_connection.h"
#include "core/database/tables/knowledge_items_table.h"
#include "features/knowledge_base/domain/document/content_preview.h"

namespace {

constexpr const char *kContent = "content";

const SqlTable<KnowledgeItemModel> &table() {
    return knowledgeItemsTable();
}

// The content follows the table's columns, read as the bytes SQLite holds.
int contentIndex() {
    // Column indexes start at zero, so for a table of 12 columns the record takes 0 to 11 and the
    // extra content column is 12.
    return int(table().columns().size());
}

// Works only on a row from one of the two statements that append the content. The content serves
// to derive the texts and is not stored in the page.
DbResult<KnowledgeListedPage> readListed(const SqlStatement &statement) {
    auto record = table().readRow(statement);
    if (!record) return std::unexpected(record.error());
    auto texts = KnowledgeContentUtils::listedTextsOfStoredContent(statement.utf8At(contentIndex()));
    // Unreadable content shows no preview.
    return KnowledgeListedPage{.record = std::move(*record),
                               .preview = texts.preview ? std::move(*texts.preview) : QString(),
                               .searchText = std::move(texts.searchText)};
}

// What a write that kept the content keeps of the page it wrote.
KnowledgeListedPage keepingTexts(KnowledgeItemModel record, const KnowledgeListedPage &previous) {
    return {.record = std::move(record), .preview = previous.preview, .searchText = previous.searchText};
}

} // namespace

// Built on first use and constant from then on, so all callers share the same prepared SQL texts.
const KnowledgeListSource &KnowledgeListSource::instance() {
    static const KnowledgeListSource source;
    return source;
}

// Each statement by key extends the text of the one before it, so the members must stay declared
// in this order: C++ initialises them in declaration order, whatever the order written here.
KnowledgeListSource::KnowledgeListSource()
    : m_selectAll(table().selectWithoutThen(kContent, SqlTable<KnowledgeItemModel>::quoted(kContent))),
      m_selectByKey(m_selectAll + " WHERE " + table().keyColumnSql() + " = ?"),
      m_selectAllWithout(table().selectWithoutThen(kContent, {})),
      m_selectByKeyWithout(m_selectAllWithout + " WHERE " + table().keyColumnSql() + " = ?") {}

// Compares the characters, not the pointers, because callers pass their own constant for the
// column. Null means no column is known to be kept and calls for a full read.
bool KnowledgeListSource::keepsContent(const char *keptColumn) {
    return keptColumn && qstrcmp(keptColumn, kContent) == 0;
}

const char *KnowledgeListSource::name() const {
    return table().name();
}

DbResult<QList<KnowledgeListedPage>> KnowledgeListSource::selectAll(SqlConnection &sql) const {
    auto statement = sql.prepare(m_selectAll);
    if (!statement) return std::unexpected(statement.error());
    QList<KnowledgeListedPage> pages;
    while (statement->next()) {
        auto page = readListed(*statement);
        if (!page) return std::unexpected(page.error());
        pages.append(std::move(*page));
    }
    // The loop ends both after the last row and on an error; without this check a broken read
    // would pass for a complete, shorter list.
    if (statement->hasError()) return std::unexpected(statement->error());
    return pages;
}

DbResult<QList<KnowledgeListedPage>> KnowledgeListSource::selectAllKeeping(
    SqlConnection &sql,
    const std::function<const KnowledgeListedPage *(const KnowledgeListedPage &)> &previousOf) const {
    auto statement = sql.prepare(m_selectAllWithout);
    if (!statement) return std::unexpected(statement.error());
    QList<KnowledgeListedPage> pages;
    while (statement->next()) {
        auto record = table().readRow(*statement);
        if (!record) return std::unexpected(record.error());
        KnowledgeListedPage page{.record = std::move(*record)};
        // At this point the page holds only its record, so the lookup can go by the record alone;
        // preview and search text are still empty.
        if (const KnowledgeListedPage *previous = previousOf(page)) {
            page = keepingTexts(std::move(page.record), *previous);
        } else {
            // Not listed before: its content is read after all.
            auto read = selectByKey(sql, page.record.id);
            if (!read) return std::unexpected(read.error());
            // If the second read finds no row, the page stays in the list with its record and
            // empty texts.
            if (*read) page = std::move(**read);
        }
        pages.append(std::move(page));
    }
    if (statement->hasError()) return std::unexpected(statement->error());
    return pages;
}

DbResult<std::optional<KnowledgeListedPage>>
KnowledgeListSource::selectByKey(SqlConnection &sql, const QString &key, const KnowledgeListedPage *previous,
                                 const char *keptColumn) const {
    // Both conditions are needed: without an earlier entry there are no texts to carry over, and
    // without the kept column the old texts may no longer match the content.
    if (previous && keepsContent(keptColumn)) {
        auto statement = sql.prepare(m_selectByKeyWithout);
        if (!statement) return std::unexpected(statement.error());
        statement->bindText(1, key);
        // Stays empty when no row has this key, which is a successful answer and distinct from an
        // error.
        std::optional<KnowledgeListedPage> found;
        if (statement->next()) {
            auto record = table().readRow(*statement);
            if (!record) return std::unexpected(record.error());
            found = keepingTexts(std::move(*record), *previous);
        }
        if (statement->hasError()) return std::unexpected(statement->error());
        return found;
    }
    // The full read, also used by selectAllKeeping, which passes neither an earlier entry nor a
    // kept column and therefore always ends up here.
    auto statement = sql.prepare(m_selectByKey);
    if (!statement) return std::unexpected(statement.error());
    statement->bindText(1, key);
    std::optional<KnowledgeListedPage> found;
    if (statement->next()) {
        auto page = readListed(*statement);
        if (!page) return std::unexpected(page.error());
        found = std::move(*page);
    }
    if (statement->hasError()) return std::unexpected(statement->error());
    return found;
}
