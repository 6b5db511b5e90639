/*
 * Supplies short builders for database blocks in tests, and a reader that turns row order back
 * into text. Rows, columns and views are built first and handed to the block builder, which fills
 * in whatever a test leaves empty.
 */
#pragma once

#include "features/knowledge_base/domain/database/db_change.h"

#include <QStringList>

// Blocks whose rows and columns are named by their ids, so an order reads as a word.
namespace db_test {

inline DbRow row(const QString &id, std::optional<QString> pageId = std::nullopt,
                 Json values = Json::object()) {
    return DbRow(id, std::move(pageId), QString(), std::move(values));
}

inline QList<DbRow> rows(const QStringList &ids) {
    QList<DbRow> list;
    for (const auto &id : ids)
        list.append(row(id));
    return list;
}

inline DatabaseBlockPtr block(QList<DbRow> rows, QList<DbColumn> columns = {}, QList<DbView> views = {},
                              QString activeViewId = {}) {
    // An empty list means "use the default", so a block without columns or views cannot be
    // requested here.
    if (columns.isEmpty())
        columns.append(DbColumn(QStringLiteral("Name"), {.id = QStringLiteral("title"), .width = 240}));
    if (views.isEmpty()) views.append(DbView(DbViewType::table, QStringLiteral("v1")));
    // Must come after the views are filled, since the fallback is the first view's id.
    if (activeViewId.isEmpty()) activeViewId = views.first().id();
    return DatabaseBlock::create(activeViewId, std::move(columns), std::move(views),
                                 {.rows = std::move(rows)});
}

inline QString order(const DatabaseBlock &block) {
    QStringList ids;
    for (const auto &row : block.rows())
        ids.append(row.id());
    return ids.join(u' ');
}

inline DbColumn select(const QString &id, const QStringList &optionIds) {
    QList<DbOption> options;
    for (qsizetype i = 0; i < optionIds.size(); ++i)
        options.append(DbOption(optionIds[i], optionIds[i], int(i)));
    return DbColumn(id, {.id = id, .type = DbPropertyType::select, .options = options});
}

inline Json values(std::initializer_list<std::pair<const char *, Json>> entries) {
    Json object = Json::object();
    // A repeated key overwrites the earlier value.
    for (const auto &[key, value] : entries)
        object[key] = value;
    return object;
}

} // namespace db_test
