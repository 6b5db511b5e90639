#pragma once

#include "features/knowledge_base/domain/database/db_change.h"

// Column, option, view and board-group operations over one database block. Every emitted change
// is structural except a resize while its drag runs.
namespace DatabaseSchemaOperations {

inline constexpr double kMinColumnWidth = 80.0;
inline constexpr double kMaxColumnWidth = 600.0;
// Widths from a peer or a backup may be anything; geometry only ever sees this.
double drawnWidth(double storedWidth);

struct AddedColumn {
    DbChange change;
    DbColumn column;
};
AddedColumn addColumn(const DatabaseBlock &block, const DbDefaultNames &names);
// The title column (index 0) is never deleted.
DbOutcome deleteColumn(const DatabaseBlock &block, int columnIndex);
DbOutcome updateColumn(const DatabaseBlock &block, int columnIndex, const DbColumn &column);
// From the drawn width, clamped even at a zero delta: a stored width out of bounds snaps in at
// the first drag step.
DbOutcome resizeColumn(const DatabaseBlock &block, int columnIndex, double delta);
DbOutcome setOptionCell(const DatabaseBlock &block, int rowIndex, int columnIndex, const DbColumn &column,
                        const std::optional<Json> &value);

DbChange addView(const DatabaseBlock &block, DbViewType type, const DbDefaultNames &names);
DbOutcome selectView(const DatabaseBlock &block, const QString &viewId);
DbChange renameView(const DatabaseBlock &block, const QString &viewId, const QString &name);
DbOutcome duplicateView(const DatabaseBlock &block, const QString &viewId);
DbOutcome deleteView(const DatabaseBlock &block, const QString &viewId);
DbChange changeViewType(const DatabaseBlock &block, const QString &viewId, DbViewType type,
                        const DbDefaultNames &names);
DbChange setCardPreview(const DatabaseBlock &block, const QString &viewId, bool showCardPreview);
DbChange setPageOpenMode(const DatabaseBlock &block, DbPageOpenMode mode);
DbChange setShowPropertiesInPage(const DatabaseBlock &block, bool show);

// The column a layout needs to group by, appended when the block has none of that type.
DatabaseBlockPtr withGroupingColumnFor(DbViewType type, const DatabaseBlock &block,
                                       const DbDefaultNames &names);
DbColumn defaultBoardColumn(const DbDefaultNames &names);
DbColumn defaultBoardColumnEmpty(const DbDefaultNames &names);

DbChange addBoardColumn(const DatabaseBlock &block, const DbDefaultNames &names);
DbOutcome renameBoardColumn(const DatabaseBlock &block, const QString &optionId, const QString &label);
DbOutcome deleteBoardColumn(const DatabaseBlock &block, const QString &optionId);
// `indexInGroup` counts the target group's cards without the moved one.
DbOutcome moveCardToGroup(const DatabaseBlock &block, const QString &rowId,
                          const std::optional<QString> &optionId, int indexInGroup);

// The board group of a row: its value in the group column when that names an option.
std::optional<QString> groupOf(const DbRow &row, const std::optional<DbColumn> &groupColumn);

} // namespace DatabaseSchemaOperations
