#pragma once

#include "features/knowledge_base/domain/document/table_block.h"

#include <functional>
#include <memory>
#include <optional>

// The working copy a table view edits in place. Every change leaves as a fresh copy through
// `onChanged`, flagged structural or not, so the editor never shares the lists being edited.
class SimpleTableState {
public:
    static constexpr double kMinColumnWidth = 60;
    static constexpr double kMaxColumnWidth = 600;

    struct Cell {
        int row = 0;
        int column = 0;
        bool operator==(const Cell &) const = default;
    };

    using Changed = std::function<void(std::shared_ptr<const TableBlock> table, bool structural)>;

    explicit SimpleTableState(const TableBlock &block, Changed onChanged = {});

    // A new input from the editor (its own echo, an undo, a take-over). The same shape keeps the
    // working state and answers false; any other shape starts over and answers true.
    bool setInput(const TableBlock &block);
    // The input holds exactly this table: the view's own change handed back by the editor.
    bool holds(const TableBlock &block) const;

    int rowCount() const { return int(m_cells.size()); }
    int columnCount() const { return int(m_widths.size()); }
    const QString &text(int row, int column) const { return m_cells[row][column]; }
    double columnWidth(int column) const { return m_widths[column]; }
    const QList<double> &columnWidths() const { return m_widths; }
    bool hasHeaderRow() const { return m_hasHeaderRow; }
    bool hasHeaderColumn() const { return m_hasHeaderColumn; }
    bool isHeader(int row, int column) const {
        return (m_hasHeaderRow && row == 0) || (m_hasHeaderColumn && column == 0);
    }
    bool contains(Cell cell) const {
        return cell.row >= 0 && cell.row < rowCount() && cell.column >= 0 && cell.column < columnCount();
    }
    std::shared_ptr<const TableBlock> snapshot() const;

    // Tab and Shift+Tab: row-major, none past either end (Tab in the last cell adds no row).
    std::optional<Cell> nextCell(Cell from) const;
    std::optional<Cell> previousCell(Cell from) const;

    void setCellText(int row, int column, const QString &text);

    void insertRow(int index);
    void duplicateRow(int index);
    // The last row is never deleted; answers whether anything changed.
    bool deleteRow(int index);
    void toggleHeaderRow();
    // The dragged line lands just before the target line.
    void reorderRow(int from, int to);
    void insertColumn(int index);
    void duplicateColumn(int index);
    bool deleteColumn(int index);
    void toggleHeaderColumn();
    void reorderColumn(int from, int to);
    // Applied at once and kept within 60..600; stored only by `finishResize`.
    void resizeColumn(int index, double delta);
    void finishResize();

    static int reorderTarget(int from, int to) { return from < to ? to - 1 : to; }

private:
    void rebuildFrom(const TableBlock &block);
    void emitChange(bool structural);

    TableCells m_cells;
    QList<double> m_widths;
    std::optional<QString> m_id;
    bool m_hasHeaderRow = false;
    bool m_hasHeaderColumn = false;
    Changed m_onChanged;
};
