/*
 * Edits the title and rows of a database block without touching the block passed in: a row edit
 * changes a copy of the row list and returns a new block built from it. For operations on existing
 * rows, a bad index, an unknown id or a move to the row's own place returns no value. Adding,
 * removing and moving rows is structural; title and cell edits are not.
 */
#include "features/knowledge_base/domain/database/database_row_operations.h"

#include "features/knowledge_base/domain/database/db_date_value.h"

#include <algorithm>

namespace DatabaseRowOperations {

namespace {

DbChange withRows(const DatabaseBlock &block, QList<DbRow> rows, bool isStructural) {
    return {block.copyWith({.rows = std::move(rows)}), isStructural};
}

bool validRow(const DatabaseBlock &block, int index) {
    return index >= 0 && index < block.rows().size();
}

} // namespace

DbChange setTitle(const DatabaseBlock &block, const QString &title) {
    return {block.copyWith({.title = title}), false};
}

// A date is stored only when the block has a date column, and a group only when both column and
// option ids are given; otherwise that part of the request is dropped.
DbChange addRow(const DatabaseBlock &block, const DbNewRow &request) {
    DbRow row(std::nullopt, request.pageId);
    if (request.date) {
        if (const auto dateColumn = block.firstDateColumn()) {
            row = row.withValue(dateColumn->id(), json_text::string(DbDateValue::toIsoText(*request.date)));
        }
    }
    if (request.groupColumnId && request.optionId) {
        row = row.withValue(*request.groupColumnId, json_text::string(*request.optionId));
    }
    QList<DbRow> rows = block.rows();
    if (request.at) {
        // Clamping makes a position past the end an append: with 3 rows, 9 becomes 3, and -1
        // becomes 0.
        rows.insert(std::clamp<qsizetype>(*request.at, 0, rows.size()), row);
    } else {
        rows.append(row);
    }
    return withRows(block, std::move(rows), true);
}

DbOutcome setRowTitle(const DatabaseBlock &block, int rowIndex, const QString &title) {
    if (!validRow(block, rowIndex)) return std::nullopt;
    QList<DbRow> rows = block.rows();
    rows[rowIndex] = rows[rowIndex].copyWith({.cachedTitle = title});
    return withRows(block, std::move(rows), false);
}

DbOutcome updateRow(const DatabaseBlock &block, int rowIndex, const DbRow &row, bool isStructural) {
    if (!validRow(block, rowIndex)) return std::nullopt;
    QList<DbRow> rows = block.rows();
    rows[rowIndex] = row;
    return withRows(block, std::move(rows), isStructural);
}

DbOutcome deleteRow(const DatabaseBlock &block, int rowIndex) {
    if (!validRow(block, rowIndex)) return std::nullopt;
    QList<DbRow> rows = block.rows();
    rows.removeAt(rowIndex);
    return withRows(block, std::move(rows), true);
}

DbOutcome reorderRow(const DatabaseBlock &block, const QString &rowId, int targetIndex) {
    const auto from = indexOfRow(block, rowId);
    if (!from) return std::nullopt;
    // Taking the row out shifts later rows up by one, so a gap below it loses one. Row 1 dropped
    // at gap 3 goes to index 2; gaps 1 and 2 both leave it where it is and emit nothing.
    const int to = *from < targetIndex ? targetIndex - 1 : targetIndex;
    if (*from == to) return std::nullopt;
    QList<DbRow> rows = block.rows();
    DbRow row = rows.takeAt(*from);
    rows.insert(std::clamp<qsizetype>(to, 0, rows.size()), std::move(row));
    return withRows(block, std::move(rows), true);
}

DbOutcome moveRowOnto(const DatabaseBlock &block, const QString &draggedId, const QString &targetId) {
    const auto from = indexOfRow(block, draggedId);
    const auto to = indexOfRow(block, targetId);
    if (!from || !to || *from == *to) return std::nullopt;
    QList<DbRow> rows = block.rows();
    DbRow row = rows.takeAt(*from);
    // The index is the target's from before the removal, which gives the side. In A B C D, A onto
    // C gives B C A D, and D onto B gives A D B C. It is at most the shortened list's size, so it
    // needs no clamp.
    rows.insert(*to, std::move(row));
    return withRows(block, std::move(rows), true);
}

DbOutcome setCellValue(const DatabaseBlock &block, int rowIndex, int columnIndex,
                       const std::optional<Json> &value) {
    if (!validRow(block, rowIndex) || columnIndex < 0 || columnIndex >= block.columns().size()) {
        return std::nullopt;
    }
    // Cells are keyed by column id, not position, so the column index is needed only to find the
    // id.
    const DbRow row = block.rows()[rowIndex].withValue(block.columns()[columnIndex].id(), value);
    return updateRow(block, rowIndex, row, false);
}

DbOutcome dropRows(const DatabaseBlock &block, const QSet<QString> &rowIds) {
    if (rowIds.isEmpty()) return std::nullopt;
    QList<DbRow> rows;
    rows.reserve(block.rows().size());
    for (const auto &row : block.rows()) {
        if (!rowIds.contains(row.id())) rows.append(row);
    }
    // Rows are only ever left out here, so an equal count means that no id matched a row.
    if (rows.size() == block.rows().size()) return std::nullopt;
    return withRows(block, std::move(rows), true);
}

std::optional<int> indexOfRow(const DatabaseBlock &block, const QString &rowId) {
    const auto &rows = block.rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].id() == rowId) return int(i);
    }
    return std::nullopt;
}

std::optional<int> indexOfColumn(const DatabaseBlock &block, const QString &columnId) {
    const auto &columns = block.columns();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].id() == columnId) return int(i);
    }
    return std::nullopt;
}

} // namespace DatabaseRowOperations
