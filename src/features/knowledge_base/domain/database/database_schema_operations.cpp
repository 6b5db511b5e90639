/*
 * Changes the columns, views and board groups of a database block by copying the affected lists
 * and returning a new block. Cells refer to columns and options by id, so an operation that
 * removes a column or an option also clears the matching cells, and both go into one change. Board
 * operations work on the first select column, and a view switched to board or timeline gets a
 * column to group by if the block has none. Operations that cannot apply return no value; those
 * returning a plain change emit one even when no view matched.
 */
#include "features/knowledge_base/domain/database/database_schema_operations.h"

#include "features/knowledge_base/domain/database/db_group_reader.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace DatabaseSchemaOperations {

namespace {

bool validColumn(const DatabaseBlock &block, int index) {
    return index >= 0 && index < block.columns().size();
}

DbChange withColumns(const DatabaseBlock &block, QList<DbColumn> columns, bool isStructural = true) {
    return {block.copyWith({.columns = std::move(columns)}), isStructural};
}

// Runs the change on each view with this id and keeps the list's order. An unknown id leaves the
// list as it was, and the callers still return a change.
QList<DbView> viewsReplacing(const DatabaseBlock &block, const QString &viewId,
                             const std::function<DbView(const DbView &)> &change) {
    QList<DbView> views = block.views();
    for (auto &view : views) {
        if (view.id() == viewId) view = change(view);
    }
    return views;
}

// Gives the position, which is needed to replace the column in the list. It must pick the same
// column as the block's firstSelectColumn, by which moveCardToGroup groups, or options would be
// edited on one column and cards moved by another.
std::optional<int> groupColumnIndex(const DatabaseBlock &block) {
    const auto &columns = block.columns();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].type() == DbPropertyType::select) return int(i);
    }
    return std::nullopt;
}

// A missing cell, a value that is not text and a row whose values are no object all give nothing,
// so comparing the result with an option id simply fails for them.
std::optional<QString> stringValue(const Json &values, const QString &columnId) {
    if (!values.is_object()) return std::nullopt;
    const auto found = values.find(json_text::toUtf8(columnId));
    if (found == values.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

double drawnWidth(double storedWidth) {
    // Clamping alone would let NaN through, since its comparisons are all false. Infinity also
    // takes the minimum here, not the maximum.
    if (!std::isfinite(storedWidth)) return kMinColumnWidth;
    return std::clamp(storedWidth, kMinColumnWidth, kMaxColumnWidth);
}

// Returns the column beside the change so that the caller has its id without searching the new
// block for it.
AddedColumn addColumn(const DatabaseBlock &block, const DbDefaultNames &names) {
    DbColumn column(names.property);
    QList<DbColumn> columns = block.columns();
    columns.append(column);
    return {withColumns(block, std::move(columns)), column};
}

// Index 0 is refused apart from the range check because it is a valid index that must stay.
DbOutcome deleteColumn(const DatabaseBlock &block, int columnIndex) {
    if (columnIndex == 0 || !validColumn(block, columnIndex)) return std::nullopt;
    QList<DbColumn> columns = block.columns();
    const DbColumn removed = columns.takeAt(columnIndex);
    QList<DbRow> rows = block.rows();
    const std::string key = json_text::toUtf8(removed.id());
    for (auto &row : rows) {
        // Only rows that hold a value for the column are rebuilt; the others are kept as they are.
        if (row.values().is_object() && row.values().contains(key)) row = row.withValue(removed.id(), {});
    }
    return DbChange{block.copyWith({.columns = std::move(columns), .rows = std::move(rows)}), true};
}

// Replaces the column and leaves the rows alone, so cells stay attached only if the given column
// keeps the old id.
DbOutcome updateColumn(const DatabaseBlock &block, int columnIndex, const DbColumn &column) {
    if (!validColumn(block, columnIndex)) return std::nullopt;
    QList<DbColumn> columns = block.columns();
    columns[columnIndex] = column;
    return withColumns(block, std::move(columns));
}

// The width is clamped before and after adding the delta. A stored 1000 with a delta of -10
// becomes 600, then 590; adding to the raw 1000 would give 990 and clamp back to 600, so the drag
// would seem stuck.
DbOutcome resizeColumn(const DatabaseBlock &block, int columnIndex, double delta) {
    if (!validColumn(block, columnIndex)) return std::nullopt;
    QList<DbColumn> columns = block.columns();
    // From the drawn width, so an out-of-range stored width moves with the pointer at once.
    const double width = drawnWidth(drawnWidth(columns[columnIndex].width()) + delta);
    columns[columnIndex] = columns[columnIndex].copyWith({.width = width});
    return withColumns(block, std::move(columns), false);
}

// Stores a changed column and one row's cell in a single change, so undo takes back a new option
// together with the cell that uses it. The cell is written under the given column's id, which
// should therefore be the id of the column it replaces.
DbOutcome setOptionCell(const DatabaseBlock &block, int rowIndex, int columnIndex, const DbColumn &column,
                        const std::optional<Json> &value) {
    if (!validColumn(block, columnIndex) || rowIndex < 0 || rowIndex >= block.rows().size()) {
        return std::nullopt;
    }
    QList<DbColumn> columns = block.columns();
    columns[columnIndex] = column;
    QList<DbRow> rows = block.rows();
    rows[rowIndex] = rows[rowIndex].withValue(column.id(), value);
    return DbChange{block.copyWith({.columns = std::move(columns), .rows = std::move(rows)}), true};
}

DbChange addView(const DatabaseBlock &block, DbViewType type, const DbDefaultNames &names) {
    const DbView view(type);
    QList<DbView> views = block.views();
    views.append(view);
    // The new view becomes active in the same change. The grouping column is then added to this
    // new block, not to the original, or the view would be lost.
    const auto withView = block.copyWith({.views = std::move(views), .activeViewId = view.id()});
    return {withGroupingColumnFor(type, *withView, names), true};
}

// Selecting the active view again emits nothing. Any other id is stored without a search among the
// views, so the caller must pass one that exists.
DbOutcome selectView(const DatabaseBlock &block, const QString &viewId) {
    if (viewId == block.activeViewId()) return std::nullopt;
    return DbChange{block.copyWith({.activeViewId = viewId}), true};
}

DbChange renameView(const DatabaseBlock &block, const QString &viewId, const QString &name) {
    auto views = viewsReplacing(block, viewId, [&](const DbView &view) {
        // The view is rebuilt with its own id, so an active view stays active under its new name.
        return DbView(view.type(), view.id(), name, view.showCardPreview());
    });
    return {block.copyWith({.views = std::move(views)}), true};
}

DbOutcome duplicateView(const DatabaseBlock &block, const QString &viewId) {
    const auto &views = block.views();
    const auto source =
        std::find_if(views.begin(), views.end(), [&](const DbView &view) { return view.id() == viewId; });
    if (source == views.end()) return std::nullopt;
    // No id is passed, so the copy does not take the source's; its own id is read back below to
    // make it active.
    const DbView copy(source->type(), std::nullopt, source->name(), true);
    QList<DbView> next = views;
    next.append(copy);
    return DbChange{block.copyWith({.views = std::move(next), .activeViewId = copy.id()}), true};
}

// A block keeps at least one view, so deleting the last one is refused.
DbOutcome deleteView(const DatabaseBlock &block, const QString &viewId) {
    if (block.views().size() < 2) return std::nullopt;
    QList<DbView> views = block.views();
    views.removeIf([&](const DbView &view) { return view.id() == viewId; });
    // Views that share an id are all removed together, which can empty a list of two; first()
    // below needs a view to be left.
    if (views.isEmpty()) return std::nullopt;
    // Deleting the active view activates the first one left: with A, B, C and A active, deleting A
    // selects B. This is read before the list is moved into the new block.
    const QString active = block.activeViewId() == viewId ? views.first().id() : block.activeViewId();
    return DbChange{block.copyWith({.views = std::move(views), .activeViewId = active}), true};
}

// Changes the type in place, keeping id, name and card preview, and then adds a grouping column to
// the changed block. Going back to the former type does not remove that column.
DbChange changeViewType(const DatabaseBlock &block, const QString &viewId, DbViewType type,
                        const DbDefaultNames &names) {
    auto views = viewsReplacing(block, viewId, [&](const DbView &view) {
        return DbView(type, view.id(), view.name(), view.showCardPreview());
    });
    const auto changed = block.copyWith({.views = std::move(views)});
    return {withGroupingColumnFor(type, *changed, names), true};
}

DbChange setCardPreview(const DatabaseBlock &block, const QString &viewId, bool showCardPreview) {
    auto views = viewsReplacing(block, viewId, [&](const DbView &view) {
        return DbView(view.type(), view.id(), view.name(), showCardPreview);
    });
    return {block.copyWith({.views = std::move(views)}), true};
}

DbChange setPageOpenMode(const DatabaseBlock &block, DbPageOpenMode mode) {
    return {block.copyWith({.pageOpenMode = mode}), true};
}

DbChange setShowPropertiesInPage(const DatabaseBlock &block, bool show) {
    return {block.copyWith({.showPropertiesInPage = show}), true};
}

// Appends at most one column, and at the end, so existing column indexes stay valid. A block that
// needs none still comes back as a new block, because the caller holds only a reference and needs
// a shared pointer.
DatabaseBlockPtr withGroupingColumnFor(DbViewType type, const DatabaseBlock &block,
                                       const DbDefaultNames &names) {
    QList<DbColumn> columns = block.columns();
    if (type == DbViewType::timeline && !block.firstDateColumn()) {
        columns.append(DbColumn(names.date, {.type = DbPropertyType::date}));
    } else if (type == DbViewType::board && !block.firstSelectColumn()) {
        columns.append(defaultBoardColumn(names));
    } else {
        return block.copyWith({});
    }
    return block.copyWith({.columns = std::move(columns)});
}

DbColumn defaultBoardColumn(const DbDefaultNames &names) {
    return DbColumn(names.status, {.type = DbPropertyType::select,
                                   .options = {DbOption(names.toDo, std::nullopt, 0),
                                               DbOption(names.inProgress, std::nullopt, 1),
                                               DbOption(names.done, std::nullopt, 2)}});
}

// Used by addBoardColumn, so that asking for one group on a block without a select column gives
// just that group and not the three default ones as well.
DbColumn defaultBoardColumnEmpty(const DbDefaultNames &names) {
    return DbColumn(names.status, {.type = DbPropertyType::select});
}

DbChange addBoardColumn(const DatabaseBlock &block, const DbDefaultNames &names) {
    const auto index = groupColumnIndex(block);
    const DbColumn column = index ? block.columns()[*index] : defaultBoardColumnEmpty(names);
    QList<DbOption> options = column.options();
    // The colour index is the option count before the append: a column with options 0, 1 and 2
    // gets 3, and an empty one gets 0.
    options.append(DbOption(names.newGroup, std::nullopt, int(options.size())));
    QList<DbColumn> columns = block.columns();
    const DbColumn changed = column.copyWith({.options = std::move(options)});
    if (index) {
        columns[*index] = changed;
    } else {
        columns.append(changed);
    }
    return withColumns(block, std::move(columns));
}

DbOutcome renameBoardColumn(const DatabaseBlock &block, const QString &optionId, const QString &label) {
    const auto index = groupColumnIndex(block);
    if (!index) return std::nullopt;
    QList<DbColumn> columns = block.columns();
    QList<DbOption> options = columns[*index].options();
    for (auto &option : options) {
        // Rows store the option's id, so keeping it leaves the cards in their group; only the
        // label changes.
        if (option.id() == optionId) option = DbOption(label, option.id(), option.colorIndex());
    }
    columns[*index] = columns[*index].copyWith({.options = std::move(options)});
    return withColumns(block, std::move(columns));
}

DbOutcome deleteBoardColumn(const DatabaseBlock &block, const QString &optionId) {
    const auto index = groupColumnIndex(block);
    if (!index) return std::nullopt;
    QList<DbColumn> columns = block.columns();
    QList<DbOption> options = columns[*index].options();
    options.removeIf([&](const DbOption &option) { return option.id() == optionId; });
    const QString columnId = columns[*index].id();
    columns[*index] = columns[*index].copyWith({.options = std::move(options)});
    QList<DbRow> rows = block.rows();
    for (auto &row : rows) {
        // The cards themselves stay. With the cell cleared they fall into the group without a
        // value.
        if (stringValue(row.values(), columnId) == optionId) row = row.withValue(columnId, {});
    }
    return DbChange{block.copyWith({.columns = std::move(columns), .rows = std::move(rows)}), true};
}

std::optional<QString> groupOf(const DbRow &row, const std::optional<DbColumn> &groupColumn) {
    const auto option = DbGroupReader(groupColumn).optionIndexOf(row);
    if (!option) return std::nullopt;
    // Reading the column here is sound because the reader finds no option when there is no column.
    return groupColumn->options()[*option].id();
}

// Moves a card by changing its cell and its place in the block's row list, since a group's order
// is the order of its rows in that list. With rows a(X) b(Y) c(X) d(Y), moving a to index 1 of Y
// leaves b c d, where Y is at 0 and 2, so a goes in at 2: b c a d. An index of 2 is past the
// group's end and gives b c d a.
DbOutcome moveCardToGroup(const DatabaseBlock &block, const QString &rowId,
                          const std::optional<QString> &optionId, int indexInGroup) {
    const auto groupColumn = block.firstSelectColumn();
    QList<DbRow> rows = block.rows();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const DbRow &row) { return row.id() == rowId; });
    if (found == rows.end()) return std::nullopt;
    // Copied before the erase, which invalidates the iterator. The erase must also come before
    // positions are collected, so that they refer to the list the card is inserted into.
    DbRow row = *found;
    rows.erase(found);
    if (groupColumn) {
        row = row.withValue(groupColumn->id(),
                            optionId ? std::optional<Json>(json_text::string(*optionId)) : std::nullopt);
    }
    // The target group by option index; an option id that names no option has no cards.
    std::optional<qsizetype> target;
    if (groupColumn && optionId) {
        const auto &options = groupColumn->options();
        // Stops at the first match, as DbGroupReader does. With a repeated id, a later index would
        // never equal what the reader returns for a row.
        for (qsizetype k = 0; k < options.size() && !target; ++k) {
            if (options[k].id() == *optionId) target = k;
        }
    }
    // An unknown option and the group without a value both leave the target empty. Without this
    // flag a card sent to an unknown option would be placed among the cards that have no value.
    const bool targetHasNoCards = optionId && !target;
    const DbGroupReader reader(groupColumn);
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < rows.size() && !targetHasNoCards; ++i) {
        // Two empty optionals compare equal, so with no option requested this collects the rows
        // without a group.
        if (reader.optionIndexOf(rows[i]) == target) positions.append(i);
    }
    // A group without cards sends the row to the end of the list. Otherwise an index outside the
    // group, negative ones included, puts it just after the group's last card.
    qsizetype at = rows.size();
    if (indexInGroup >= 0 && indexInGroup < positions.size()) {
        at = positions[indexInGroup];
    } else if (!positions.isEmpty()) {
        at = positions.last() + 1;
    }
    rows.insert(std::clamp<qsizetype>(at, 0, rows.size()), std::move(row));
    return DbChange{block.copyWith({.rows = std::move(rows)}), true};
}

} // namespace DatabaseSchemaOperations
