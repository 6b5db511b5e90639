/*
 * Holds a table as a rectangular grid of texts beside a list of column widths, and edits it by row
 * and column index. Methods that take an index check or clamp it, alter the lists, then go through
 * emitChange, which hands a fresh snapshot to the callback; resizeColumn changes silently and
 * leaves the report to finishResize. Input from outside enters by setInput, which reports nothing
 * back.
 */
#include "features/knowledge_base/presentation/editor/blocks/simple_table_state.h"

#include <algorithm>

SimpleTableState::SimpleTableState(const TableBlock &block, Changed onChanged)
    : m_onChanged(std::move(onChanged)) {
    rebuildFrom(block);
}

// Rows and widths are cut or padded to the block's column count, because columnCount() here reads
// just m_widths and text() indexes without a check. With 3 columns, a row of 2 gains one empty
// cell and a row of 5 loses its last two.
void SimpleTableState::rebuildFrom(const TableBlock &block) {
    m_id = block.id();
    m_hasHeaderRow = block.hasHeaderRow();
    m_hasHeaderColumn = block.hasHeaderColumn();
    const int columns = block.columnCount();
    // Content written elsewhere may be ragged or lack widths: the first row sets the shape.
    m_cells.clear();
    for (const QStringList &row : block.cells()) {
        QStringList fitted = row.mid(0, columns);
        while (fitted.size() < columns) {
            fitted.append(QString());
        }
        m_cells.append(fitted);
    }
    m_widths = block.columnWidths().mid(0, columns);
    while (m_widths.size() < columns) {
        m_widths.append(TableBlock::kDefaultColumnWidth);
    }
}

bool SimpleTableState::setInput(const TableBlock &block) {
    // Compared before rebuildFrom overwrites the old lists. True as the answer tells the caller
    // that remembered rows and columns may no longer fit.
    const bool sameShape = block.cells().size() == m_cells.size() && block.columnCount() == columnCount();
    rebuildFrom(block);
    return !sameShape;
}

// A block with ragged rows does not match even right after setInput, since m_cells holds the
// fitted rows.
bool SimpleTableState::holds(const TableBlock &block) const {
    // A handed-back copy shares the lists, so the comparison is mostly a pointer check.
    return block.id() == m_id && block.hasHeaderRow() == m_hasHeaderRow &&
           block.hasHeaderColumn() == m_hasHeaderColumn && block.columnWidths() == m_widths &&
           block.cells() == m_cells;
}

std::shared_ptr<const TableBlock> SimpleTableState::snapshot() const {
    return TableBlock::create(m_cells, m_widths, m_id, m_hasHeaderRow, m_hasHeaderColumn);
}

void SimpleTableState::emitChange(bool structural) {
    if (m_onChanged) {
        m_onChanged(snapshot(), structural);
    }
}

std::optional<SimpleTableState::Cell> SimpleTableState::nextCell(Cell from) const {
    if (from.column + 1 < columnCount()) {
        return Cell{from.row, from.column + 1};
    }
    if (from.row + 1 < rowCount()) {
        return Cell{from.row + 1, 0};
    }
    return std::nullopt;
}

std::optional<SimpleTableState::Cell> SimpleTableState::previousCell(Cell from) const {
    if (from.column > 0) {
        return Cell{from.row, from.column - 1};
    }
    if (from.row > 0) {
        return Cell{from.row - 1, columnCount() - 1};
    }
    return std::nullopt;
}

void SimpleTableState::setCellText(int row, int column, const QString &text) {
    if (!contains({row, column}) || m_cells[row][column] == text) {
        return;
    }
    m_cells[row][column] = text;
    emitChange(false);
}

void SimpleTableState::insertRow(int index) {
    // An index out of range goes to the nearer end; rowCount() itself appends.
    index = std::clamp(index, 0, rowCount());
    QStringList row;
    for (int c = 0; c < columnCount(); ++c) {
        row.append(QString());
    }
    m_cells.insert(index, row);
    emitChange(true);
}

void SimpleTableState::duplicateRow(int index) {
    if (index < 0 || index >= rowCount()) {
        return;
    }
    m_cells.insert(index + 1, m_cells[index]);
    emitChange(true);
}

bool SimpleTableState::deleteRow(int index) {
    if (rowCount() <= 1 || index < 0 || index >= rowCount()) {
        return false;
    }
    m_cells.removeAt(index);
    emitChange(true);
    return true;
}

void SimpleTableState::toggleHeaderRow() {
    m_hasHeaderRow = !m_hasHeaderRow;
    emitChange(true);
}

void SimpleTableState::reorderRow(int from, int to) {
    if (from < 0 || from >= rowCount() || to < 0 || to > rowCount()) {
        return;
    }
    // `to` counts places before the line is taken out. Moving 0 before 2 in A B C removes A, so C
    // slides to 1; the target 1 gives B A C.
    const int target = reorderTarget(from, to);
    m_cells.move(from, std::min(target, rowCount() - 1));
    emitChange(true);
}

void SimpleTableState::insertColumn(int index) {
    index = std::clamp(index, 0, columnCount());
    // Each row and m_widths have to gain the entry at the same index: contains() checks a column
    // against m_widths alone, for all rows.
    for (QStringList &row : m_cells) {
        row.insert(index, QString());
    }
    m_widths.insert(index, TableBlock::kDefaultColumnWidth);
    emitChange(true);
}

void SimpleTableState::duplicateColumn(int index) {
    if (index < 0 || index >= columnCount()) {
        return;
    }
    for (QStringList &row : m_cells) {
        row.insert(index + 1, row[index]);
    }
    m_widths.insert(index + 1, m_widths[index]);
    emitChange(true);
}

bool SimpleTableState::deleteColumn(int index) {
    if (columnCount() <= 1 || index < 0 || index >= columnCount()) {
        return false;
    }
    for (QStringList &row : m_cells) {
        row.removeAt(index);
    }
    m_widths.removeAt(index);
    emitChange(true);
    return true;
}

void SimpleTableState::toggleHeaderColumn() {
    m_hasHeaderColumn = !m_hasHeaderColumn;
    emitChange(true);
}

void SimpleTableState::reorderColumn(int from, int to) {
    if (from < 0 || from >= columnCount() || to < 0 || to > columnCount()) {
        return;
    }
    const int target = std::min(reorderTarget(from, to), columnCount() - 1);
    for (QStringList &row : m_cells) {
        row.move(from, target);
    }
    m_widths.move(from, target);
    emitChange(true);
}

// Takes unscaled units and reports nothing, so it can run for each pointer move. A width of 590
// with a delta of 30 stops at 600.
void SimpleTableState::resizeColumn(int index, double delta) {
    if (index < 0 || index >= columnCount()) {
        return;
    }
    m_widths[index] = std::clamp(m_widths[index] + delta, kMinColumnWidth, kMaxColumnWidth);
}

void SimpleTableState::finishResize() {
    emitChange(true);
}
