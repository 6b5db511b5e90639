#pragma once

#include "features/knowledge_base/domain/database/db_change.h"

#include <QDateTime>
#include <QSet>

// What a new row starts with. The caller has made its page already (or has none to make).
struct DbNewRow {
    std::optional<QString> pageId;
    std::optional<int> at;
    std::optional<QDateTime> date;
    std::optional<QString> groupColumnId;
    std::optional<QString> optionId;
};

// Row operations over one database block; positions are indexes into the block's rows as given.
namespace DatabaseRowOperations {

// The title field's edit; never structural.
DbChange setTitle(const DatabaseBlock &block, const QString &title);
// The new row gets a new id and an empty cached title whatever its page is called.
DbChange addRow(const DatabaseBlock &block, const DbNewRow &request);
DbOutcome setRowTitle(const DatabaseBlock &block, int rowIndex, const QString &title);
DbOutcome updateRow(const DatabaseBlock &block, int rowIndex, const DbRow &row, bool isStructural);
// Removes the row only; deleting its page is the caller's.
DbOutcome deleteRow(const DatabaseBlock &block, int rowIndex);
// `targetIndex` names the gap before the row that is there now; the row count means the end.
DbOutcome reorderRow(const DatabaseBlock &block, const QString &rowId, int targetIndex);
// The dragged row takes the target's index: after the target when it came from before it.
DbOutcome moveRowOnto(const DatabaseBlock &block, const QString &draggedId, const QString &targetId);
DbOutcome setCellValue(const DatabaseBlock &block, int rowIndex, int columnIndex,
                       const std::optional<Json> &value);
// Keeps the order of the rows that stay; nothing when no row goes.
DbOutcome dropRows(const DatabaseBlock &block, const QSet<QString> &rowIds);

std::optional<int> indexOfRow(const DatabaseBlock &block, const QString &rowId);
std::optional<int> indexOfColumn(const DatabaseBlock &block, const QString &columnId);

} // namespace DatabaseRowOperations
